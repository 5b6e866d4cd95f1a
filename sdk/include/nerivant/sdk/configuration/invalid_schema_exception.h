#pragma once

#include <stdexcept>
#include <string>

#include "nerivant/sdk/configuration/document_node_location.h"

namespace nerivant::inline v1::sdk::configuration
{
// A configuration that breaks the schema. what() is the message alone;
// `location` tells where, so a reader can print "location: message".
class InvalidSchemaException : public std::runtime_error
{
public:
  InvalidSchemaException(const DocumentNodeLocation &location, const std::string &message)
      : std::runtime_error(message), location(location)
  {
  }

  DocumentNodeLocation location;
};
}  // namespace nerivant::inline v1::sdk::configuration
