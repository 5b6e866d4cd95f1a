/*
 * Declares one visit operation per log record processor kind; a record's Accept picks the matching
 * operation.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class BatchLogRecordProcessorConfiguration;
class SimpleLogRecordProcessorConfiguration;
class ExtensionLogRecordProcessorConfiguration;

// Receives each kind of log record processor.
class LogRecordProcessorConfigurationVisitor
{
public:
  virtual ~LogRecordProcessorConfigurationVisitor() = default;

  // All three are pure, so adding a processor kind forces every visitor to add its operation
  // before it compiles again.
  virtual void VisitBatch(const BatchLogRecordProcessorConfiguration *model)         = 0;
  virtual void VisitSimple(const SimpleLogRecordProcessorConfiguration *model)       = 0;
  virtual void VisitExtension(const ExtensionLogRecordProcessorConfiguration *model) = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
