#pragma once

#include <cstddef>
#include <vector>

#include "nerivant/sdk/configuration/attribute_value_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// An integer array attribute, in file order.
class IntegerArrayAttributeValueConfiguration : public AttributeValueConfiguration
{
public:
  void Accept(AttributeValueConfigurationVisitor *visitor) const override;

  std::vector<std::size_t> value;
};
}  // namespace nerivant::inline v1::sdk::configuration
