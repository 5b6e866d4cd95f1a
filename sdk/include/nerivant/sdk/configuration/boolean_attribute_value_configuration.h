/*
 * Attribute value kind holding a single bool that is false until set, reached through the
 * visitor's VisitBoolean operation.
 */
#pragma once

#include "nerivant/sdk/configuration/attribute_value_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A boolean attribute.
class BooleanAttributeValueConfiguration : public AttributeValueConfiguration
{
public:
  void Accept(AttributeValueConfigurationVisitor *visitor) const override;

  bool value{false};
};
}  // namespace nerivant::inline v1::sdk::configuration
