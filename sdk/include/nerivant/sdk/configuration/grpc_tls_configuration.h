#pragma once

#include <string>

namespace nerivant::inline v1::sdk::configuration
{
// TLS settings of a gRPC exporter; an empty path is not set.
class GrpcTlsConfiguration
{
public:
  std::string ca_file;
  std::string key_file;
  std::string cert_file;
  bool insecure{false};
};
}  // namespace nerivant::inline v1::sdk::configuration
