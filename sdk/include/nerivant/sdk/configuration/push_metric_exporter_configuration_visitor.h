/*
 * Declares the double dispatch over push metric exporter records, with one pure Visit operation
 * per concrete kind. Every visitor must handle all five kinds, and a record's Accept picks the
 * operation for its own class.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class NwpHttpPushMetricExporterConfiguration;
class NwpGrpcPushMetricExporterConfiguration;
class NwpFilePushMetricExporterConfiguration;
class ConsolePushMetricExporterConfiguration;
class ExtensionPushMetricExporterConfiguration;

// Receives each kind of push metric exporter.
class PushMetricExporterConfigurationVisitor
{
public:
  virtual ~PushMetricExporterConfigurationVisitor() = default;

  // A new push exporter kind needs a new operation here, and every visitor must then implement it.
  virtual void VisitNwpHttp(const NwpHttpPushMetricExporterConfiguration *model)     = 0;
  virtual void VisitNwpGrpc(const NwpGrpcPushMetricExporterConfiguration *model)     = 0;
  virtual void VisitNwpFile(const NwpFilePushMetricExporterConfiguration *model)     = 0;
  virtual void VisitConsole(const ConsolePushMetricExporterConfiguration *model)     = 0;
  virtual void VisitExtension(const ExtensionPushMetricExporterConfiguration *model) = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
