/*
 * Declares one visit operation per log record exporter kind. A caller passes itself to a record's
 * Accept, which calls the operation that matches the record's class.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
// Forward declarations are enough because each operation takes only a pointer.
class NwpHttpLogRecordExporterConfiguration;
class NwpGrpcLogRecordExporterConfiguration;
class NwpFileLogRecordExporterConfiguration;
class ConsoleLogRecordExporterConfiguration;
class ExtensionLogRecordExporterConfiguration;

// Receives each kind of log record exporter.
class LogRecordExporterConfigurationVisitor
{
public:
  virtual ~LogRecordExporterConfigurationVisitor() = default;

  // Every operation is pure, so each visitor must handle all five kinds.
  virtual void VisitNwpHttp(const NwpHttpLogRecordExporterConfiguration *model)     = 0;
  virtual void VisitNwpGrpc(const NwpGrpcLogRecordExporterConfiguration *model)     = 0;
  virtual void VisitNwpFile(const NwpFileLogRecordExporterConfiguration *model)     = 0;
  virtual void VisitConsole(const ConsoleLogRecordExporterConfiguration *model)     = 0;
  // The model stays owned by the configuration and is valid only during the call.
  virtual void VisitExtension(const ExtensionLogRecordExporterConfiguration *model) = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
