#pragma once

// The texts with which the trace builders refuse a builder's null product:
// "<BuilderInterface> returned a null <product>", naming the registry slot
// whose builder makes the record ("ConsoleSpanExporterBuilder returned a null
// exporter"); for an extension record " for <name>" follows.

#include <string>

#include "nerivant/sdk/configuration/composable_sampler_configuration.h"
#include "nerivant/sdk/configuration/sampler_configuration.h"
#include "nerivant/sdk/configuration/span_exporter_configuration.h"
#include "nerivant/sdk/configuration/span_processor_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
std::string NullProductMessage(const SamplerConfiguration &model);
std::string NullProductMessage(const ComposableSamplerConfiguration &model);
std::string NullProductMessage(const SpanExporterConfiguration &model);
std::string NullProductMessage(const SpanProcessorConfiguration &model);
}  // namespace nerivant::inline v1::sdk::configuration
