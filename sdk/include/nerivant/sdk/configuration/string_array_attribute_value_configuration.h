#pragma once

#include <string>
#include <vector>

#include "nerivant/sdk/configuration/attribute_value_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A string array attribute, in file order.
class StringArrayAttributeValueConfiguration : public AttributeValueConfiguration
{
public:
  void Accept(AttributeValueConfigurationVisitor *visitor) const override;

  std::vector<std::string> value;
};
}  // namespace nerivant::inline v1::sdk::configuration
