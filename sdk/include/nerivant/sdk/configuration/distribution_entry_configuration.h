#pragma once

#include <memory>
#include <string>

#include "nerivant/sdk/configuration/document_node.h"

namespace nerivant::inline v1::sdk::configuration
{
// One section of a particular distribution, retained like an extension's value.
class DistributionEntryConfiguration
{
public:
  std::string name;                    // the key of the section
  std::unique_ptr<DocumentNode> node;  // its unparsed value; valid while the Configuration lives
};
}  // namespace nerivant::inline v1::sdk::configuration
