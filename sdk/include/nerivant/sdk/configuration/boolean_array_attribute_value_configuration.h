#pragma once

#include <vector>

#include "nerivant/sdk/configuration/attribute_value_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A boolean array attribute, in file order.
class BooleanArrayAttributeValueConfiguration : public AttributeValueConfiguration
{
public:
  void Accept(AttributeValueConfigurationVisitor *visitor) const override;

  std::vector<bool> value;
};
}  // namespace nerivant::inline v1::sdk::configuration
