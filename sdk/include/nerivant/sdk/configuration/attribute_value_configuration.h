#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class AttributeValueConfigurationVisitor;

// The typed value of one configured attribute.
// Each concrete kind's Accept calls the visit operation of its own class.
class AttributeValueConfiguration
{
public:
  virtual ~AttributeValueConfiguration();

  virtual void Accept(AttributeValueConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
