#include "nerivant/sdk/common/env_variables.h"

#include <cstdlib>

namespace nerivant::inline v1::sdk::common
{
bool GetStringEnvironmentVariable(const char *name, std::string &value)
{
  const char *raw = std::getenv(name);
  if (raw == nullptr || *raw == '\0')
  {
    return false;
  }
  value = raw;
  return true;
}
}  // namespace nerivant::inline v1::sdk::common
