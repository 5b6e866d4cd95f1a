// The message of an UnsupportedException, for tests of what cannot be built.
#pragma once

#include <string>

#include "nerivant/sdk/configuration/unsupported_exception.h"

namespace nerivant::sdk::configuration::testing
{
// What `build()` throws as an UnsupportedException; empty when it throws
// nothing.
template <class Build>
std::string UnsupportedMessage(Build &&build)
{
  try
  {
    build();
  }
  catch (const UnsupportedException &e)
  {
    return e.what();
  }
  return "";
}
}  // namespace nerivant::sdk::configuration::testing
