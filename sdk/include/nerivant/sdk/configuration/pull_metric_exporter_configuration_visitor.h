/*
 * Declares the double dispatch over pull metric exporter records. A record's Accept calls the one
 * Visit operation for its own class, so a visitor learns the concrete kind without casts.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class PrometheusPullMetricExporterConfiguration;
class ExtensionPullMetricExporterConfiguration;

// Receives each kind of pull metric exporter.
class PullMetricExporterConfigurationVisitor
{
public:
  virtual ~PullMetricExporterConfigurationVisitor() = default;

  virtual void VisitPrometheus(const PrometheusPullMetricExporterConfiguration *model) = 0;
  virtual void VisitExtension(const ExtensionPullMetricExporterConfiguration *model)   = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
