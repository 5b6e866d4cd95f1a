#pragma once

// The telemetry the end-to-end tests of every nwp transport send through a
// configured SDK, and what a receiver must get from it: one span and two
// metrics (a delta counter and an exponential histogram).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "nerivant/nwp/v1/metrics.pb.h"
#include "nerivant/nwp/v1/trace.pb.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/metrics/meter_provider.h"
#include "nerivant/sdk/trace/tracer_provider.h"

namespace nerivant::inline v1::exporters::nwp::testing
{
// Records the span and the metrics, then flushes both providers.
inline void SendEndToEndTelemetry(const sdk::configuration::ConfiguredSdk &sdk)
{
  sdk.tracer_provider->GetTracer("e2e.tracer")->StartSpan("checkout")->End();
  auto meter   = sdk.meter_provider->GetMeter("e2e.meter");
  auto counter = meter->CreateUInt64Counter("orders");
  counter->Add(3);
  auto histogram = meter->CreateDoubleHistogram("latency");
  histogram->Record(2.5);
  ASSERT_TRUE(sdk.tracer_provider->ForceFlush());
  ASSERT_TRUE(sdk.meter_provider->ForceFlush());
}

// `spans` and `metrics`, as received, are what SendEndToEndTelemetry sent
// with the resource attribute service.name=e2e.
inline void ExpectEndToEndTelemetry(
    const std::vector<::nerivant::nwp::v1::ExportSpansRequest> &spans,
    const std::vector<::nerivant::nwp::v1::ExportMetricsRequest> &metrics)
{
  namespace wire = ::nerivant::nwp::v1;
  ASSERT_EQ(spans.size(), 1u);
  const wire::ResourceSpans &resource_spans = spans[0].resource_spans(0);
  EXPECT_THAT(resource_spans.resource().ShortDebugString(),
              ::testing::HasSubstr("string_value: \"e2e\""));
  EXPECT_EQ(resource_spans.scope_spans(0).scope().name(), "e2e.tracer");
  EXPECT_EQ(resource_spans.scope_spans(0).spans(0).name(), "checkout");

  ASSERT_EQ(metrics.size(), 1u);
  const wire::ScopeMetrics &scope_metrics = metrics[0].resource_metrics(0).scope_metrics(0);
  EXPECT_EQ(scope_metrics.scope().name(), "e2e.meter");
  ASSERT_EQ(scope_metrics.metrics_size(), 2);
  for (const wire::Metric &metric : scope_metrics.metrics())
  {
    if (metric.name() == "orders")
    {
      EXPECT_EQ(metric.sum().aggregation_temporality(), wire::AGGREGATION_TEMPORALITY_DELTA);
      EXPECT_EQ(metric.sum().data_points(0).value().as_int(), 3);
    }
    else
    {
      EXPECT_EQ(metric.name(), "latency");
      EXPECT_EQ(metric.exponential_histogram().data_points(0).count(), 1u);
    }
  }
}
}  // namespace nerivant::inline v1::exporters::nwp::testing
