/*
 * Lets code act on each concrete attribute value kind without casting: a visitor implements all
 * eight pure operations here, and each value's Accept calls the one for its own class.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
// Forward declarations are enough, since every visit operation takes only a pointer.
class StringAttributeValueConfiguration;
class IntegerAttributeValueConfiguration;
class DoubleAttributeValueConfiguration;
class BooleanAttributeValueConfiguration;
class StringArrayAttributeValueConfiguration;
class IntegerArrayAttributeValueConfiguration;
class DoubleArrayAttributeValueConfiguration;
class BooleanArrayAttributeValueConfiguration;

// Receives each kind of attribute value.
class AttributeValueConfigurationVisitor
{
public:
  // Virtual, so a visitor can be destroyed through a pointer to this base.
  virtual ~AttributeValueConfigurationVisitor() = default;

  // `model` is a const pointer, so a visit can read the value but never change it.
  virtual void VisitString(const StringAttributeValueConfiguration *model)             = 0;
  virtual void VisitInteger(const IntegerAttributeValueConfiguration *model)           = 0;
  virtual void VisitDouble(const DoubleAttributeValueConfiguration *model)             = 0;
  virtual void VisitBoolean(const BooleanAttributeValueConfiguration *model)           = 0;
  virtual void VisitStringArray(const StringArrayAttributeValueConfiguration *model)   = 0;
  virtual void VisitIntegerArray(const IntegerArrayAttributeValueConfiguration *model) = 0;
  virtual void VisitDoubleArray(const DoubleArrayAttributeValueConfiguration *model)   = 0;
  virtual void VisitBooleanArray(const BooleanArrayAttributeValueConfiguration *model) = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
