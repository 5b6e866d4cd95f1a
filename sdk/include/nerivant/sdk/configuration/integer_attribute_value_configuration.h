/*
 * Holds one signed 64-bit integer attribute value; its Accept hands the record to an attribute
 * value visitor.
 */
#pragma once

#include <cstdint>

#include "nerivant/sdk/configuration/attribute_value_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A signed integer attribute.
class IntegerAttributeValueConfiguration : public AttributeValueConfiguration
{
public:
  void Accept(AttributeValueConfigurationVisitor *visitor) const override;

  // Stays 0 until the parser sets it.
  std::int64_t value{0};
};
}  // namespace nerivant::inline v1::sdk::configuration
