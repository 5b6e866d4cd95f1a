#pragma once

#include <string>

namespace nerivant::inline v1::sdk::configuration
{
// TLS files of an HTTP exporter; an empty path is not set.
class HttpTlsConfiguration
{
public:
  std::string ca_file;
  std::string key_file;
  std::string cert_file;
};
}  // namespace nerivant::inline v1::sdk::configuration
