#pragma once

#include <memory>
#include <vector>

#include "nerivant/sdk/configuration/exemplar_filter.h"
#include "nerivant/sdk/configuration/meter_configurator_configuration.h"
#include "nerivant/sdk/configuration/metric_reader_configuration.h"
#include "nerivant/sdk/configuration/view_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// The meter provider.
class MeterProviderConfiguration
{
public:
  // In file order; never empty once parsed.
  std::vector<std::unique_ptr<MetricReaderConfiguration>> readers;
  std::vector<std::unique_ptr<ViewConfiguration>> views;  // in file order
  ExemplarFilter exemplar_filter{ExemplarFilter::trace_based};
  std::unique_ptr<MeterConfiguratorConfiguration> meter_configurator;
};
}  // namespace nerivant::inline v1::sdk::configuration
