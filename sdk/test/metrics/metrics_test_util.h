// A reader that collects on demand and helpers to find metrics and points,
// shared by the metrics SDK tests.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "nerivant/metrics/meter_provider.h"
#include "nerivant/sdk/metrics/meter_context.h"
#include "nerivant/sdk/metrics/meter_provider.h"
#include "nerivant/sdk/metrics/metric_exporter_preferences.h"
#include "nerivant/sdk/metrics/metric_reader.h"
#include "nerivant/sdk/metrics/view_registry.h"

namespace nerivant::sdk::metrics::testing
{
// Collects when asked, with the temporality and histogram choice of the
// exporter preferences it is given.
class TestReader final : public MetricReader
{
public:
  explicit TestReader(MetricExporterPreferences preferences = {}) : preferences_(preferences) {}
  // The same temporality for every kind.
  explicit TestReader(AggregationTemporality every_kind) : every_kind_(every_kind) {}

  AggregationTemporality GetAggregationTemporality(InstrumentType type) const noexcept override
  {
    return every_kind_ != AggregationTemporality::kUnspecified
               ? every_kind_
               : preferences_.GetAggregationTemporality(type);
  }
  AggregationType GetDefaultAggregationType(InstrumentType type) const noexcept override
  {
    return preferences_.GetDefaultAggregationType(type);
  }

  // Every metric of one collection, whatever its scope.
  std::vector<MetricData> Take()
  {
    std::vector<MetricData> metrics;
    Collect(
        [&metrics](ResourceMetrics &collected)
        {
          for (auto &scope : collected.scope_metrics)
          {
            for (auto &metric : scope.metric_data)
            {
              metrics.push_back(std::move(metric));
            }
          }
          return true;
        });
    return metrics;
  }

private:
  bool OnForceFlush(Timeout) noexcept override { return true; }
  bool OnShutdown(Timeout) noexcept override { return true; }

  MetricExporterPreferences preferences_;
  AggregationTemporality every_kind_{AggregationTemporality::kUnspecified};
};

inline MetricExporterPreferences Delta()
{
  return MetricExporterPreferences{TemporalityPreference::kDelta, AggregationType::kHistogram};
}

// A provider over `views` with the given readers registered.
inline std::shared_ptr<MeterProvider> MakeProvider(
    const std::vector<std::shared_ptr<MetricReader>> &readers,
    std::unique_ptr<ViewRegistry> views = nullptr)
{
  auto context =
      MeterContextFactory::Create(std::move(views), resource::Resource::GetEmpty(), nullptr);
  for (const auto &reader : readers)
  {
    context->AddMetricReader(reader);
  }
  return MeterProviderFactory::Create(std::move(context));
}

inline const MetricData *FindMetric(const std::vector<MetricData> &metrics, const std::string &name)
{
  for (const auto &metric : metrics)
  {
    if (metric.instrument_descriptor.name == name)
    {
      return &metric;
    }
  }
  return nullptr;
}

// The point of `metric` whose attributes are exactly `attributes`.
template <class Point>
const Point *FindPoint(const MetricData &metric, const common::AttributeMap &attributes = {})
{
  for (const auto &point : metric.point_data_attributes)
  {
    if (point.attributes == attributes)
    {
      return nostd::get_if<Point>(&point.point_data);
    }
  }
  return nullptr;
}

template <class T>
T ValueOf(const ValueType &value)
{
  return nostd::get<T>(value);
}
}  // namespace nerivant::sdk::metrics::testing
