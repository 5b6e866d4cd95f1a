#pragma once

#include <string>

#include "nerivant/sdk/configuration/span_exporter_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Writes spans as nwp to a file or stream.
class NwpFileSpanExporterConfiguration : public SpanExporterConfiguration
{
public:
  void Accept(SpanExporterConfigurationVisitor *visitor) const override;

  std::string output_stream;
};
}  // namespace nerivant::inline v1::sdk::configuration
