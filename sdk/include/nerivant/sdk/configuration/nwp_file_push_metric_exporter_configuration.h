/*
 * Holds the settings of one push metric exporter entry that writes metrics to a file or stream.
 * NwpFilePushMetricExporterBuilder reads it, and Accept hands it to a visitor's VisitNwpFile.
 */
#pragma once

#include <string>

#include "nerivant/sdk/configuration/default_histogram_aggregation.h"
#include "nerivant/sdk/configuration/push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/temporality_preference.h"

namespace nerivant::inline v1::sdk::configuration
{
// Writes metrics as nwp to a file or stream.
class NwpFilePushMetricExporterConfiguration : public PushMetricExporterConfiguration
{
public:
  void Accept(PushMetricExporterConfigurationVisitor *visitor) const override;

  std::string output_stream;
  // Cumulative unless the entry says otherwise. MetricsBuilderUtils::CreateExporterPreferences
  // turns this field and the next one into the SDK's exporter preferences.
  TemporalityPreference temporality_preference{TemporalityPreference::cumulative};
  DefaultHistogramAggregation default_histogram_aggregation{
      DefaultHistogramAggregation::explicit_bucket_histogram};
};
}  // namespace nerivant::inline v1::sdk::configuration
