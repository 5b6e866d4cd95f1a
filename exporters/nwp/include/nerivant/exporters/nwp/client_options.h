#pragma once

// The settings of one nwp exporter's connection, checked and made once when
// the exporter is built, and shared by every transport (HTTP, gRPC).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nerivant/exporters/nwp/retry.h"
#include "nerivant/sdk/configuration/headers_configuration.h"

namespace nerivant::inline v1::exporters::nwp
{
enum class Compression : std::uint8_t
{
  kNone,
  kGzip,
};

struct Header
{
  std::string name;
  std::string value;
};

// PEM texts read from the configured files; an empty text was not configured.
struct TlsCredentials
{
  std::string ca_pem;    // trust anchors for the server; empty: the system's
  std::string cert_pem;  // client certificate (chain), with key_pem
  std::string key_pem;
};

struct ClientOptions
{
  std::string endpoint;  // as configured; each transport checks its form
  std::vector<Header> headers;
  Compression compression{Compression::kNone};
  std::chrono::milliseconds timeout{10000};  // one export, retries included
  TlsCredentials tls;
  RetryPolicy retry;
};

// The functions below check one field each. A value that cannot be honoured
// throws sdk::configuration::UnsupportedException with a message naming the
// value (or path), so the exporter fails to build instead of failing at
// every export.

// "" and "none" send bodies as they are, "gzip" compresses them.
Compression ParseCompression(const std::string &value);

// The headers from `headers` (may be null) followed by those of
// `headers_list`, comma-separated name=value entries, each name and value
// trimmed of blanks and the value percent-decoded. An entry without "=" is
// skipped with one Warning line; a name given again (in either source,
// ignoring case) is skipped with a Warning line, so `headers` wins over
// `headers_list`. A name that is not an HTTP token, or a value holding a
// line break or NUL, throws: either would corrupt the request. Log lines and
// messages name headers, never their values.
std::vector<Header> ParseHeaders(const sdk::configuration::HeadersConfiguration *headers,
                                 const std::string &headers_list);

// Milliseconds as configured. 0 throws: no export could ever finish.
// Absurdly large values are capped at 100 days so deadlines never overflow.
std::chrono::milliseconds ParseTimeout(std::size_t milliseconds);

// Reads the three files; empty paths are skipped. An unreadable or empty
// file, or a certificate without its key (or the reverse), throws naming the
// path or the missing field.
TlsCredentials ReadTlsCredentials(const std::string &ca_file,
                                  const std::string &cert_file,
                                  const std::string &key_file);

// The options of any nwp exporter record (HTTP or gRPC, any signal) but its
// TLS files, which are left unread: they all carry endpoint, tls, headers,
// headers_list, compression and timeout.
template <class ExporterConfiguration>
ClientOptions MakeClientOptionsWithoutTls(const ExporterConfiguration &model)
{
  ClientOptions options;
  options.endpoint    = model.endpoint;
  options.headers     = ParseHeaders(model.headers.get(), model.headers_list);
  options.compression = ParseCompression(model.compression);
  options.timeout     = ParseTimeout(model.timeout);
  return options;
}

// The options of any nwp exporter record, TLS files read.
template <class ExporterConfiguration>
ClientOptions MakeClientOptions(const ExporterConfiguration &model)
{
  ClientOptions options = MakeClientOptionsWithoutTls(model);
  if (model.tls != nullptr)
  {
    options.tls = ReadTlsCredentials(model.tls->ca_file, model.tls->cert_file, model.tls->key_file);
  }
  return options;
}
}  // namespace nerivant::inline v1::exporters::nwp
