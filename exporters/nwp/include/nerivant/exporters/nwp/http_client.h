#pragma once

// The HTTP transport of the nwp exporters: one client per exporter, made when
// the exporter is built, that posts already encoded request bodies with
// retries, compression, headers and TLS.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "nerivant/exporters/nwp/client_options.h"
#include "nerivant/exporters/nwp/message_transport.h"
#include "nerivant/exporters/nwp/retry.h"
#include "nerivant/exporters/nwp/transport_stats.h"
#include "nerivant/sdk/common/export_result.h"
#include "nerivant/sdk/configuration/nwp_http_encoding.h"

namespace nerivant::inline v1::exporters::nwp
{
// "application/x-protobuf" or "application/json".
const char *ContentType(sdk::configuration::NwpHttpEncoding encoding) noexcept;

// What became of one request.
struct HttpSendResult
{
  RetryOutcome outcome;
  long status{0};     // HTTP status of the last response; 0 when none came
  std::string body;   // body of the last response, cut at 1 MiB
  std::string error;  // why the request was given up; empty when delivered

  bool delivered() const noexcept { return outcome.stop == RetryStop::kSucceeded; }
  sdk::common::ExportResult ToExportResult() const noexcept
  {
    return delivered() ? sdk::common::ExportResult::kSuccess : sdk::common::ExportResult::kFailure;
  }
};

class HttpClient
{
public:
  // Sets the connection up without connecting. Throws
  // sdk::configuration::UnsupportedException when the endpoint is not an
  // http:// or https:// URL or libcurl cannot take the TLS credentials.
  // Headers that frame the body (Content-Type, Content-Encoding,
  // Content-Length, Transfer-Encoding) belong to the client: configured
  // ones of those names are skipped with a Warning line. TLS settings for
  // an http:// endpoint are ignored with a Warning line.
  // REQUIRES: `options` made by MakeClientOptions (or checked likewise).
  HttpClient(ClientOptions options, std::string content_type);
  // REQUIRES: no Send running.
  ~HttpClient();
  HttpClient(const HttpClient &)            = delete;
  HttpClient &operator=(const HttpClient &) = delete;

  // POSTs `body` to the endpoint (gzip-compressed if configured) and retries
  // connection errors and statuses 429, 502, 503 and 504 within the timeout,
  // honouring Retry-After; 2xx is success, any other status is final.
  // Concurrent calls are served one after the other. Never throws. A request
  // given up is logged once (Error) and its `items` counted as dropped; the
  // caller decodes a 2xx body itself (partial success).
  HttpSendResult Send(std::string_view body, std::uint64_t items) noexcept;

  // Ends waits and transfers in progress at once; later sends fail without
  // trying. From any thread, any number of times.
  void Shutdown() noexcept;

  TransportStats GetStats() const noexcept;

private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// The client of any nwp HTTP exporter record (spans, metrics, logs).
// Throws sdk::configuration::UnsupportedException as MakeClientOptions and
// the HttpClient constructor do.
template <class NwpHttpExporterConfiguration>
std::unique_ptr<HttpClient> MakeHttpClient(const NwpHttpExporterConfiguration &model)
{
  return std::make_unique<HttpClient>(MakeClientOptions(model), ContentType(model.encoding));
}

// Export requests over HTTP: each is encoded as `encoding` says (binary
// protobuf or protobuf's JSON), posted with the client, and a 2xx body is
// read back in the same encoding. A body that does not decode leaves the
// response empty: the request was accepted all the same. A request that
// cannot be encoded is dropped and counted here.
class HttpMessageTransport final : public MessageTransport
{
public:
  // REQUIRES: `client` made with ContentType(encoding).
  HttpMessageTransport(std::unique_ptr<HttpClient> client,
                       sdk::configuration::NwpHttpEncoding encoding);

  bool Send(const google::protobuf::Message &request,
            std::uint64_t items,
            google::protobuf::Message *response) noexcept override;
  void Shutdown() noexcept override;
  TransportStats GetStats() const noexcept override;

private:
  const std::unique_ptr<HttpClient> client_;
  const sdk::configuration::NwpHttpEncoding encoding_;
  TransportCounters unencodable_;
};

// A transport with a client of its own made from `options`; throws as the
// HttpClient constructor.
std::unique_ptr<MessageTransport> MakeHttpMessageTransport(
    ClientOptions options,
    sdk::configuration::NwpHttpEncoding encoding);

// The transport of any nwp HTTP exporter record; throws as MakeHttpClient.
template <class NwpHttpExporterConfiguration>
std::unique_ptr<MessageTransport> MakeHttpMessageTransport(
    const NwpHttpExporterConfiguration &model)
{
  return MakeHttpMessageTransport(MakeClientOptions(model), model.encoding);
}

namespace detail
{
// The wait a Retry-After value asks for: delay-seconds, or an HTTP date
// relative to `now` (a date in the past asks for no wait). Nothing for a
// value that is neither.
std::optional<std::chrono::nanoseconds> ParseRetryAfter(std::string_view value,
                                                        std::chrono::system_clock::time_point now);
}  // namespace detail
}  // namespace nerivant::inline v1::exporters::nwp
