#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class LogRecordProcessorConfigurationVisitor;

// One log record processor of the logger provider.
// Each concrete kind's Accept calls the visit operation of its own class.
class LogRecordProcessorConfiguration
{
public:
  virtual ~LogRecordProcessorConfiguration();

  virtual void Accept(LogRecordProcessorConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
