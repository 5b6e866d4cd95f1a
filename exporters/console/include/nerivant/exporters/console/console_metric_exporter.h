// A push metric exporter that prints metrics readably, its factory, and the
// registration of its builder for "console" entries of a configuration.
#pragma once

#include <iostream>
#include <memory>
#include <mutex>
#include <ostream>

#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/metrics/metric_exporter_preferences.h"
#include "nerivant/sdk/metrics/push_metric_exporter.h"

namespace nerivant::inline v1::exporter::console
{
// Writes each export as text: the resource, then each scope with its
// metrics, one line per point. Meant for people reading a terminal or a log,
// not for machines; the layout may change. Safe to call from any thread;
// exports are written whole, one after the other.
class ConsoleMetricExporter final : public sdk::metrics::PreferencesPushMetricExporter
{
public:
  // `out` must outlive the exporter.
  explicit ConsoleMetricExporter(std::ostream &out                                   = std::cout,
                                 sdk::metrics::MetricExporterPreferences preferences = {});

  sdk::common::ExportResult Export(const sdk::metrics::ResourceMetrics &data) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

private:
  std::ostream &out_;
  std::mutex mutex_;
  bool shutdown_{false};
};

class ConsoleMetricExporterFactory
{
public:
  static std::unique_ptr<sdk::metrics::PushMetricExporter> Create(
      std::ostream &out                                   = std::cout,
      sdk::metrics::MetricExporterPreferences preferences = {});
};

// Fills the registry's console push metric exporter slot: each "console"
// entry gets an exporter on standard output with the entry's temporality
// preference and default histogram aggregation.
void RegisterConsolePushMetricExporterBuilder(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporter::console
