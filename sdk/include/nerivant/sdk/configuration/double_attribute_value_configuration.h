/*
 * Carries one floating-point attribute value from configuration; Accept hands it to an
 * AttributeValueConfigurationVisitor for kind-specific handling.
 */
#pragma once

#include "nerivant/sdk/configuration/attribute_value_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A floating-point attribute.
class DoubleAttributeValueConfiguration : public AttributeValueConfiguration
{
public:
  void Accept(AttributeValueConfigurationVisitor *visitor) const override;

  double value{0.0};
};
}  // namespace nerivant::inline v1::sdk::configuration
