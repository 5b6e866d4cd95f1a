#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/headers_configuration.h"
#include "nerivant/sdk/configuration/http_tls_configuration.h"
#include "nerivant/sdk/configuration/log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_http_encoding.h"

namespace nerivant::inline v1::sdk::configuration
{
// Sends log records over nwp/HTTP.
class NwpHttpLogRecordExporterConfiguration : public LogRecordExporterConfiguration
{
public:
  void Accept(LogRecordExporterConfigurationVisitor *visitor) const override;

  std::string endpoint;  // required, never empty once parsed
  std::unique_ptr<HttpTlsConfiguration> tls;
  std::unique_ptr<HeadersConfiguration> headers;
  std::string headers_list;  // "name=value" pairs, comma-separated, as written
  std::string compression;
  std::size_t timeout{10000};  // milliseconds
  NwpHttpEncoding encoding{NwpHttpEncoding::protobuf};
};
}  // namespace nerivant::inline v1::sdk::configuration
