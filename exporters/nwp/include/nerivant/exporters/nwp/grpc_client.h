#pragma once

// The gRPC transport of the nwp exporters: one channel per exporter, made
// when the exporter is built without connecting, that calls the Export
// method of its signal's service with retries, compression, metadata and
// TLS. No gRPC header is needed to use it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "nerivant/exporters/nwp/client_options.h"
#include "nerivant/exporters/nwp/message_transport.h"
#include "nerivant/exporters/nwp/transport_stats.h"
#include "nerivant/sdk/configuration/grpc_tls_configuration.h"

namespace nerivant::inline v1::exporters::nwp
{
// The service a transport calls, one per signal.
enum class NwpService : std::uint8_t
{
  kTrace,    // nerivant.nwp.v1.TraceService
  kMetrics,  // nerivant.nwp.v1.MetricsService
  kLogs,     // nerivant.nwp.v1.LogsService
};

// Where a channel connects and whether it uses TLS.
struct GrpcTarget
{
  std::string target;  // a gRPC target name: "host:port", "unix:/path", "dns:///host:port"...
  bool tls{true};
};

// The target of an endpoint. An explicit scheme decides: "http://host:port"
// is plaintext and "https://host:port" TLS (`insecure` is then ignored: the
// transport says so in a Warning line); without a port they default to 80
// and 443. Anything else is
// a gRPC target name used as written, with TLS unless `insecure`. Throws
// sdk::configuration::UnsupportedException for an http(s) endpoint without a
// host or with a path, query or fragment (gRPC has no use for them).
GrpcTarget ParseGrpcEndpoint(const std::string &endpoint, bool insecure);

// Export requests over gRPC, each a unary call of `Export` on the service
// of its signal.
//
// Every call carries the configured headers as metadata (names lower-cased)
// and, with gzip, is compressed by gRPC. Its deadline is the export's
// `timeout`, retries included: UNAVAILABLE, RESOURCE_EXHAUSTED, ABORTED and
// DEADLINE_EXCEEDED are retried with backoff and jitter, waiting instead as
// a "grpc-retry-pushback-ms" trailer asks (a malformed or negative one means
// "do not retry"); any other status is final. gRPC's own retries are off so
// that this policy is the only one. A request given up is logged once and
// its items counted as dropped.
class GrpcMessageTransport final : public MessageTransport
{
public:
  // Creates the channel; nothing connects before the first Send. `options`
  // carries PEM texts (see ReadTlsCredentials), used only when the target
  // uses TLS. Throws sdk::configuration::UnsupportedException, naming the
  // value, for an endpoint ParseGrpcEndpoint refuses or a header name gRPC
  // cannot send (names are lower-cased first; "grpc-" names, "te",
  // "content-type" and "user-agent" belong to gRPC and are skipped with a
  // Warning line), or a value that is not printable ASCII (names ending in
  // "-bin" take any bytes).
  GrpcMessageTransport(ClientOptions options, bool insecure, NwpService service);
  // REQUIRES: no Send running.
  ~GrpcMessageTransport() override;
  GrpcMessageTransport(const GrpcMessageTransport &)            = delete;
  GrpcMessageTransport &operator=(const GrpcMessageTransport &) = delete;

  bool Send(const google::protobuf::Message &request,
            std::uint64_t items,
            google::protobuf::Message *response) noexcept override;
  // Cancels the call in progress (and its waits) at once.
  void Shutdown() noexcept override;
  TransportStats GetStats() const noexcept override;

private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// A transport for `options` whose TLS files are read from `tls` (may be
// null) only when the endpoint uses TLS: a plaintext endpoint ignores them
// with a Warning line and never fails on them. Throws
// sdk::configuration::UnsupportedException as ReadTlsCredentials and the
// GrpcMessageTransport constructor do. With `dry`, every setting is checked
// the same way but no channel is made (gRPC starts no thread) and the
// result is null, for a dry build's ForBuild.
// REQUIRES: `options.tls` empty (MakeClientOptionsWithoutTls).
std::unique_ptr<MessageTransport> MakeGrpcMessageTransport(
    ClientOptions options,
    const sdk::configuration::GrpcTlsConfiguration *tls,
    NwpService service,
    bool dry = false);

// The transport of any nwp gRPC exporter record (spans, metrics, logs).
template <class NwpGrpcExporterConfiguration>
std::unique_ptr<MessageTransport> MakeGrpcMessageTransport(
    const NwpGrpcExporterConfiguration &model,
    NwpService service,
    bool dry = false)
{
  return MakeGrpcMessageTransport(MakeClientOptionsWithoutTls(model), model.tls.get(), service,
                                  dry);
}

namespace detail
{
// The wait a "grpc-retry-pushback-ms" value asks for; nothing when it is not
// a non-negative decimal number (the server then asks not to retry).
std::optional<std::chrono::milliseconds> ParseRetryPushback(std::string_view value) noexcept;
}  // namespace detail
}  // namespace nerivant::inline v1::exporters::nwp
