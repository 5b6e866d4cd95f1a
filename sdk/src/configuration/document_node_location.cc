#include "nerivant/sdk/configuration/document_node_location.h"

namespace nerivant::inline v1::sdk::configuration
{
std::string DocumentNodeLocation::ToString() const
{
  std::string text;
  text.reserve(filename.size() + 40);
  text.append("<").append(filename).append(">:").append(std::to_string(line));
  text.append("[").append(std::to_string(col)).append("](").append(std::to_string(offset));
  text.append(")");
  return text;
}
}  // namespace nerivant::inline v1::sdk::configuration
