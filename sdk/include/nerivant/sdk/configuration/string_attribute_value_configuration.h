#pragma once

#include <string>

#include "nerivant/sdk/configuration/attribute_value_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A string attribute; never empty (an empty value makes no attribute).
class StringAttributeValueConfiguration : public AttributeValueConfiguration
{
public:
  void Accept(AttributeValueConfigurationVisitor *visitor) const override;

  std::string value;
};
}  // namespace nerivant::inline v1::sdk::configuration
