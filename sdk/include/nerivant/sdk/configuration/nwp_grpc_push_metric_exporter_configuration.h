/*
 * Holds the settings of one push metric exporter entry sent over gRPC.
 * NwpGrpcPushMetricExporterBuilder reads it, and Accept hands it to a visitor's VisitNwpGrpc.
 */
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/default_histogram_aggregation.h"
#include "nerivant/sdk/configuration/grpc_tls_configuration.h"
#include "nerivant/sdk/configuration/headers_configuration.h"
#include "nerivant/sdk/configuration/push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/temporality_preference.h"

namespace nerivant::inline v1::sdk::configuration
{
// Sends metrics over nwp/gRPC.
class NwpGrpcPushMetricExporterConfiguration : public PushMetricExporterConfiguration
{
public:
  void Accept(PushMetricExporterConfigurationVisitor *visitor) const override;

  std::string endpoint;  // required
  // Null unless the entry sets a TLS section.
  std::unique_ptr<GrpcTlsConfiguration> tls;
  std::unique_ptr<HeadersConfiguration> headers;
  std::string headers_list;  // "name=value" pairs, comma-separated, as written
  std::string compression;
  std::size_t timeout{10000};  // milliseconds
  // This field and the next one go through MetricsBuilderUtils::CreateExporterPreferences, which
  // every metric exporter builder uses so that they all read them the same way.
  TemporalityPreference temporality_preference{TemporalityPreference::cumulative};
  DefaultHistogramAggregation default_histogram_aggregation{
      DefaultHistogramAggregation::explicit_bucket_histogram};
};
}  // namespace nerivant::inline v1::sdk::configuration
