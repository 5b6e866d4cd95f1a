// Turns the records of a meter provider configuration into metrics SDK
// objects: readers with their exporters (through the registry's builders),
// views with their selectors, aggregations and attribute filters, and the
// meter configurator.
#pragma once

#include <memory>

#include "nerivant/sdk/configuration/cardinality_limits_configuration.h"
#include "nerivant/sdk/configuration/default_histogram_aggregation.h"
#include "nerivant/sdk/configuration/include_exclude_configuration.h"
#include "nerivant/sdk/configuration/meter_configurator_configuration.h"
#include "nerivant/sdk/configuration/metric_reader_configuration.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/configuration/temporality_preference.h"
#include "nerivant/sdk/configuration/view_configuration.h"
#include "nerivant/sdk/instrumentationscope/scope_configurator.h"
#include "nerivant/sdk/metrics/attributes_processor.h"
#include "nerivant/sdk/metrics/cardinality_limits.h"
#include "nerivant/sdk/metrics/meter_config.h"
#include "nerivant/sdk/metrics/metric_exporter_preferences.h"
#include "nerivant/sdk/metrics/metric_reader.h"
#include "nerivant/sdk/metrics/push_metric_exporter.h"
#include "nerivant/sdk/metrics/view_registry.h"

namespace nerivant::inline v1::sdk::configuration
{
class PeriodicMetricReaderConfiguration;
class PullMetricReaderConfiguration;
class NwpHttpPushMetricExporterConfiguration;
class NwpGrpcPushMetricExporterConfiguration;
class NwpFilePushMetricExporterConfiguration;
class ConsolePushMetricExporterConfiguration;
class ExtensionPushMetricExporterConfiguration;
class PrometheusPullMetricExporterConfiguration;
class ExtensionPullMetricExporterConfiguration;

// Static operations only. Readers, exporters and the meter configurator are
// made by the builders registered in the registry: a component without one
// is an UnsupportedException naming it ("No builder for ..."), and so is a
// builder that returns nothing or a record missing a required part. Views
// and aggregations are made here from SDK classes. Everything else a builder
// or the SDK throws passes through unchanged.
class MetricsBuilderUtils
{
public:
  // REQUIRES: registry non-null.
  static std::unique_ptr<sdk::metrics::MetricReader> CreateMetricReader(
      const Registry *registry,
      const std::unique_ptr<MetricReaderConfiguration> &model);

  static std::unique_ptr<sdk::instrumentationscope::ScopeConfigurator<sdk::metrics::MeterConfig>>
  CreateMeterConfigurator(const Registry *registry,
                          const std::unique_ptr<MeterConfiguratorConfiguration> &model);

  // No lists: keeps every attribute; otherwise keeps the included keys (all
  // when the include list is absent or empty) that are not excluded.
  static std::unique_ptr<sdk::metrics::AttributesProcessor> CreateAttributesProcessor(
      const std::unique_ptr<IncludeExcludeConfiguration> &model);

  // Registers the view for the SDK instrument type its selector names, or
  // for each of the six types but gauge when it names none. A selector of
  // gauges throws "Runtime does not support instrument_type: gauge with ABI
  // version 1" before anything is registered.
  static void AddView(sdk::metrics::ViewRegistry *view_registry,
                      const std::unique_ptr<ViewConfiguration> &model);

  // The limits of a reader: a default of 0 means 2000, any other limit of 0
  // means the default.
  static sdk::metrics::CardinalityLimits CreateCardinalityLimits(
      const CardinalityLimitsConfiguration &model);

  // What a push exporter entry's temporality_preference and
  // default_histogram_aggregation ask of the SDK. Every metric exporter
  // builder uses this, so that they all agree.
  static sdk::metrics::MetricExporterPreferences CreateExporterPreferences(
      TemporalityPreference temporality,
      DefaultHistogramAggregation histogram_aggregation);

private:
  class MetricReaderDispatcher;
  class PushMetricExporterDispatcher;
  class PullMetricExporterDispatcher;
  class AggregationConfigDispatcher;

  static std::unique_ptr<sdk::metrics::MetricReader> CreatePeriodicMetricReader(
      const Registry *registry,
      const PeriodicMetricReaderConfiguration *model);
  static std::unique_ptr<sdk::metrics::MetricReader> CreatePullMetricReader(
      const Registry *registry,
      const PullMetricReaderConfiguration *model);
  static std::unique_ptr<sdk::metrics::PushMetricExporter> CreateNwpHttpPushMetricExporter(
      const Registry *registry,
      const NwpHttpPushMetricExporterConfiguration *model);
  static std::unique_ptr<sdk::metrics::PushMetricExporter> CreateNwpGrpcPushMetricExporter(
      const Registry *registry,
      const NwpGrpcPushMetricExporterConfiguration *model);
  static std::unique_ptr<sdk::metrics::PushMetricExporter> CreateNwpFilePushMetricExporter(
      const Registry *registry,
      const NwpFilePushMetricExporterConfiguration *model);
  static std::unique_ptr<sdk::metrics::PushMetricExporter> CreateConsolePushMetricExporter(
      const Registry *registry,
      const ConsolePushMetricExporterConfiguration *model);
  static std::unique_ptr<sdk::metrics::PushMetricExporter> CreateExtensionPushMetricExporter(
      const Registry *registry,
      const ExtensionPushMetricExporterConfiguration *model);
  static std::unique_ptr<sdk::metrics::MetricReader> CreatePrometheusPullMetricExporter(
      const Registry *registry,
      const PrometheusPullMetricExporterConfiguration *model);
  static std::unique_ptr<sdk::metrics::MetricReader> CreateExtensionPullMetricExporter(
      const Registry *registry,
      const ExtensionPullMetricExporterConfiguration *model);
};
}  // namespace nerivant::inline v1::sdk::configuration
