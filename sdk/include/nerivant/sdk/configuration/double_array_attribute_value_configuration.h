#pragma once

#include <vector>

#include "nerivant/sdk/configuration/attribute_value_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A floating-point array attribute, in file order.
class DoubleArrayAttributeValueConfiguration : public AttributeValueConfiguration
{
public:
  void Accept(AttributeValueConfigurationVisitor *visitor) const override;

  std::vector<double> value;
};
}  // namespace nerivant::inline v1::sdk::configuration
