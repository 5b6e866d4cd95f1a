#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/grpc_tls_configuration.h"
#include "nerivant/sdk/configuration/headers_configuration.h"
#include "nerivant/sdk/configuration/span_exporter_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Sends spans over nwp/gRPC.
class NwpGrpcSpanExporterConfiguration : public SpanExporterConfiguration
{
public:
  void Accept(SpanExporterConfigurationVisitor *visitor) const override;

  std::string endpoint;  // required, never empty once parsed
  std::unique_ptr<GrpcTlsConfiguration> tls;
  std::unique_ptr<HeadersConfiguration> headers;
  std::string headers_list;  // "name=value" pairs, comma-separated, as written
  std::string compression;
  std::size_t timeout{10000};  // milliseconds
};
}  // namespace nerivant::inline v1::sdk::configuration
