#pragma once

#include <cstddef>
#include <memory>

#include "nerivant/sdk/configuration/span_exporter_configuration.h"
#include "nerivant/sdk/configuration/span_processor_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Exports spans in batches. The two durations are plain counts in the unit
// of the SDK's batch span processor options (milliseconds).
class BatchSpanProcessorConfiguration : public SpanProcessorConfiguration
{
public:
  void Accept(SpanProcessorConfigurationVisitor *visitor) const override;

  std::size_t schedule_delay{5000};
  std::size_t export_timeout{30000};
  std::size_t max_queue_size{2048};
  std::size_t max_export_batch_size{512};
  std::unique_ptr<SpanExporterConfiguration> exporter;
};
}  // namespace nerivant::inline v1::sdk::configuration
