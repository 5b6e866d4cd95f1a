#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class LogRecordExporterConfigurationVisitor;

// Where a log record processor sends its records.
// Each concrete kind's Accept calls the visit operation of its own class.
class LogRecordExporterConfiguration
{
public:
  virtual ~LogRecordExporterConfiguration();

  virtual void Accept(LogRecordExporterConfigurationVisitor *visitor) const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
