#pragma once

#include <cstdint>
#include <vector>

#include "nerivant/sdk/configuration/attribute_value_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A signed 64-bit integer array attribute, in file order.
class IntegerArrayAttributeValueConfiguration : public AttributeValueConfiguration
{
public:
  void Accept(AttributeValueConfigurationVisitor *visitor) const override;

  std::vector<std::int64_t> value;
};
}  // namespace nerivant::inline v1::sdk::configuration
