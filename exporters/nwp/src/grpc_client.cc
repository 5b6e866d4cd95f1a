/*
 * Sends protobuf export requests as gRPC unary calls, with deadlines, retries, metadata and TLS
 * taken from the client options. ParseGrpcEndpoint turns a URL-like endpoint into a gRPC target
 * and a TLS choice. MakeGrpcMessageTransport reads any TLS files and builds a
 * GrpcMessageTransport, whose Impl owns one channel and one generic stub. Impl::Send runs one send
 * at a time and hands Attempt to RunWithRetries under a single overall deadline. Each Attempt
 * publishes its ClientContext so Shutdown can cancel the call in progress, and it turns the status
 * and any grpc-retry-pushback-ms trailer into a retry decision that TransportCounters then
 * records.
 */
#include "nerivant/exporters/nwp/grpc_client.h"

#include <google/protobuf/message.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/support/channel_arguments.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "nerivant/exporters/nwp/log_text.h"
#include "nerivant/nwp/v1/logs_service.grpc.pb.h"
#include "nerivant/nwp/v1/metrics_service.grpc.pb.h"
#include "nerivant/nwp/v1/trace_service.grpc.pb.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/version.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
using sdk::configuration::UnsupportedException;
// Messages go to gRPC as they are: it serializes the request straight into
// its buffers and parses the response straight into the caller's message.
using MessageStub =
    grpc::TemplatedGenericStub<google::protobuf::MessageLite, google::protobuf::MessageLite>;

constexpr const char *kLogPrefix = "[Nwp Grpc Client] ";

// Pushback hints beyond any export's timeout are all the same.
constexpr std::chrono::milliseconds kMaxPushback = std::chrono::hours(24 * 100);

// Builds the path "/" + service full name + "/Export" that the generic stub calls. The throw is
// reached only for a value outside the three enumerators.
std::string MethodOf(NwpService service)
{
  switch (service)
  {
    case NwpService::kTrace:
      return std::string("/") + ::nerivant::nwp::v1::TraceService::service_full_name() + "/Export";
    case NwpService::kMetrics:
      return std::string("/") + ::nerivant::nwp::v1::MetricsService::service_full_name() +
             "/Export";
    case NwpService::kLogs:
      return std::string("/") + ::nerivant::nwp::v1::LogsService::service_full_name() + "/Export";
  }
  throw UnsupportedException("Unknown nwp service");
}

// Statuses after which the same request may succeed: the server or the
// network is down or overloaded, or the call ran out of time.
bool IsRetryable(grpc::StatusCode code) noexcept
{
  return code == grpc::StatusCode::UNAVAILABLE || code == grpc::StatusCode::RESOURCE_EXHAUSTED ||
         code == grpc::StatusCode::ABORTED || code == grpc::StatusCode::DEADLINE_EXCEEDED;
}

// A metadata key gRPC accepts: lower-case letters, digits, '-', '_', '.'.
bool IsMetadataKey(const std::string &name) noexcept
{
  return !name.empty() && std::all_of(name.begin(), name.end(),
                                      [](char c) {
                                        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                               c == '-' || c == '_' || c == '.';
                                      });
}

bool IsPrintable(const std::string &value) noexcept
{
  // Only bytes 0x20 through 0x7e pass, and an empty value counts as printable.
  return std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

bool EndsWith(std::string_view text, std::string_view suffix) noexcept
{
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Metadata gRPC sets itself or reserves.
bool IsReservedKey(const std::string &name) noexcept
{
  // rfind starting at position 0 can match only at the start, so this is a prefix test:
  // "grpc-timeout" is reserved, while "x-grpc-id" is not.
  return name.rfind("grpc-", 0) == 0 || name == "te" || name == "content-type" ||
         name == "user-agent";
}

// Turns configured headers into gRPC metadata. It throws on a name gRPC cannot carry or a
// non-printable value, and it skips, with a warning, any name gRPC sets itself.
std::vector<Header> MetadataOf(const std::vector<Header> &headers)
{
  std::vector<Header> metadata;
  for (const Header &header : headers)
  {
    Header entry{header.name, header.value};
    // Lower-casing before the key check lets a name such as "X-Api-Key" through as "x-api-key"
    // instead of rejecting it for its capitals.
    std::transform(entry.name.begin(), entry.name.end(), entry.name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!IsMetadataKey(entry.name))
    {
      throw UnsupportedException("nwp_grpc header name gRPC cannot send: " + header.name);
    }
    if (IsReservedKey(entry.name))
    {
      NRVT_LOG_WARN(kLogPrefix << "Header set by gRPC itself, configured value ignored: "
                               << entry.name);
      continue;
    }
    // Keys ending in "-bin" carry binary values, so only other values must be printable ASCII.
    if (!EndsWith(entry.name, "-bin") && !IsPrintable(entry.value))
    {
      throw UnsupportedException("nwp_grpc header value is not printable ASCII, for header: " +
                                 header.name);
    }
    metadata.push_back(std::move(entry));
  }
  return metadata;
}

std::shared_ptr<grpc::ChannelCredentials> CredentialsFor(bool tls, const TlsCredentials &pem)
{
  if (!tls)
  {
    return grpc::InsecureChannelCredentials();
  }
  grpc::SslCredentialsOptions ssl;
  ssl.pem_root_certs  = pem.ca_pem;  // empty: the system's authorities
  ssl.pem_private_key = pem.key_pem;
  ssl.pem_cert_chain  = pem.cert_pem;
  auto credentials    = grpc::SslCredentials(ssl);
  if (credentials == nullptr)
  {
    throw UnsupportedException("gRPC cannot use the configured tls files");
  }
  return credentials;
}

bool HasTlsFiles(const sdk::configuration::GrpcTlsConfiguration *tls) noexcept
{
  // Only the file paths count, so a tls block that just sets insecure reads no files.
  return tls != nullptr &&
         (!tls->ca_file.empty() || !tls->cert_file.empty() || !tls->key_file.empty());
}
}  // namespace

GrpcTarget ParseGrpcEndpoint(const std::string &endpoint, bool insecure)
{
  const std::size_t scheme_end = endpoint.find("://");
  std::string scheme;
  if (scheme_end != std::string::npos)
  {
    scheme = endpoint.substr(0, scheme_end);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
  // An endpoint without an http or https scheme goes to gRPC unchanged as its target. TLS is used
  // unless insecure is set, so "collector:4317" with insecure false gives {"collector:4317",
  // true}.
  if (scheme != "http" && scheme != "https")
  {
    if (endpoint.empty())
    {
      throw UnsupportedException("nwp_grpc endpoint is empty");
    }
    return GrpcTarget{endpoint, !insecure};
  }
  const bool tls         = scheme == "https";
  // scheme_end + 3 skips the "://" itself.
  std::string authority  = endpoint.substr(scheme_end + 3);
  const std::size_t rest = authority.find_first_of("/?#");
  if (rest != std::string::npos)
  {
    if (authority.substr(rest) != "/")
    {
      throw UnsupportedException(
          "nwp_grpc endpoint has a path, query or fragment, which gRPC does not use: " +
          RedactEndpoint(endpoint));
    }
    authority.erase(rest);
  }
  const std::size_t at = authority.rfind('@');
  if (at != std::string::npos)
  {
    authority.erase(0, at + 1);  // user information has no meaning for gRPC
  }
  if (authority.empty() || authority[0] == ':')
  {
    throw UnsupportedException("nwp_grpc endpoint has no host: " + RedactEndpoint(endpoint));
  }
  // A port follows the last ':' outside an IPv6 address's brackets.
  const std::size_t colon   = authority.rfind(':');
  const std::size_t bracket = authority.rfind(']');
  // For "[::1]:4317" the last ':' comes after ']', so there is a port. For "[::1]" the last ':' is
  // inside the brackets, so there is none. For "host:4317" there is no bracket, so any ':' marks a
  // port.
  const bool has_port =
      colon != std::string::npos && (bracket == std::string::npos || colon > bracket);
  if (!has_port)
  {
    authority += tls ? ":443" : ":80";
  }
  return GrpcTarget{authority, tls};
}

class GrpcMessageTransport::Impl
{
public:
  // The initializers read options_ after it has been filled, which works only because options_ is
  // declared before the fields that use it. A header MetadataOf rejects makes construction throw
  // before any channel exists.
  Impl(ClientOptions options, bool insecure, NwpService service)
      : options_(std::move(options)),
        redacted_endpoint_(RedactEndpoint(options_.endpoint)),
        method_(MethodOf(service)),
        metadata_(MetadataOf(options_.headers))
  {
    const GrpcTarget target = ParseGrpcEndpoint(options_.endpoint, insecure);
    // Only a warning is logged: an https scheme wins over tls.insecure.
    if (target.tls && insecure)
    {
      NRVT_LOG_WARN(kLogPrefix << "tls.insecure ignored: the endpoint asks for TLS: "
                               << redacted_endpoint_);
    }
    if (!target.tls && (!options_.tls.ca_pem.empty() || !options_.tls.cert_pem.empty()))
    {
      NRVT_LOG_WARN(kLogPrefix << "tls settings ignored for the plaintext endpoint "
                               << redacted_endpoint_);
    }
    grpc::ChannelArguments arguments;
    // The retry policy here is the only one: gRPC's would retry within ours.
    arguments.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
    arguments.SetUserAgentPrefix("nerivant-nwp/" NERIVANT_VERSION);
    // Creating a channel never connects: that waits for the first call.
    channel_ = grpc::CreateCustomChannel(target.target, CredentialsFor(target.tls, options_.tls),
                                         arguments);
    stub_    = std::make_unique<MessageStub>(channel_);
  }

  bool Send(const google::protobuf::Message &request,
            std::uint64_t items,
            google::protobuf::Message *response) noexcept
  {
    response->Clear();
    RetryOutcome outcome;
    std::string error;
    try
    {
      // The mutex is held across every attempt and every wait between them, so a second Send waits
      // for the whole first send.
      std::lock_guard<std::mutex> lock(send_mutex_);
      // One deadline covers the whole send. RunWithRetries passes each call of the lambda its own
      // attempt deadline.
      const auto deadline = std::chrono::steady_clock::now() + options_.timeout;
      outcome             = RunWithRetries(options_.retry, deadline, cancellation_,
                                           [&](std::chrono::steady_clock::time_point attempt_deadline)
                                           { return Attempt(request, response, attempt_deadline, &error); });
    }
    catch (...)
    {
      // Only allocation can throw in there; the request is lost either way.
      outcome.stop = RetryStop::kPermanentFailure;
      error        = "out of memory";
    }
    // A failed attempt may have parsed part of a response, so a failed send always leaves the
    // response empty.
    if (outcome.stop != RetryStop::kSucceeded)
    {
      response->Clear();
    }
    // Every send is counted once here, success or not, with the last attempt's error text.
    counters_.Account(outcome, items, kLogPrefix, redacted_endpoint_, error);
    return outcome.stop == RetryStop::kSucceeded;
  }

  void Shutdown() noexcept
  {
    // Setting the flag first means an Attempt that has not yet published its context sees it and
    // stops. A context that is already published is cancelled below, and call_mutex_ keeps both
    // steps exclusive with publishing and unpublishing.
    cancellation_.Cancel();
    std::lock_guard<std::mutex> lock(call_mutex_);
    if (call_ != nullptr)
    {
      call_->TryCancel();
    }
  }

  TransportStats GetStats() const noexcept { return counters_.Snapshot(); }

private:
  // One call, up to `deadline`; the context lives on this stack and is
  // published to Shutdown while the call runs.
  AttemptResult Attempt(const google::protobuf::Message &request,
                        google::protobuf::Message *response,
                        std::chrono::steady_clock::time_point deadline,
                        std::string *error)
  {
    grpc::ClientContext context;
    // gRPC takes deadlines on the system clock only.
    context.set_deadline(std::chrono::system_clock::now() +
                         std::chrono::duration_cast<std::chrono::system_clock::duration>(
                             deadline - std::chrono::steady_clock::now()));
    for (const Header &entry : metadata_)
    {
      context.AddMetadata(entry.name, entry.value);
    }
    if (options_.compression == Compression::kGzip)
    {
      context.set_compression_algorithm(GRPC_COMPRESS_GZIP);
    }
    {
      std::lock_guard<std::mutex> lock(call_mutex_);
      // Checking under call_mutex_ means Shutdown cannot slip in between this check and
      // publishing. Otherwise a call started just after Shutdown would run until its deadline.
      if (cancellation_.IsCancelled())
      {
        *error = "shut down";
        return AttemptResult{AttemptOutcome::kPermanent, std::nullopt};
      }
      call_ = &context;
    }
    // Unpublished however this attempt ends, before the context goes.
    const std::unique_ptr<Impl, void (*)(Impl *)> unpublish(
        this,
        [](Impl *impl)
        {
          // Taking call_mutex_ ensures Shutdown is never calling TryCancel on this context while
          // it is being destroyed.
          std::lock_guard<std::mutex> lock(impl->call_mutex_);
          impl->call_ = nullptr;
        });
    // The response is reused across retries, so whatever an earlier attempt parsed is discarded.
    response->Clear();
    // The callback runs on a gRPC thread. These locals stay valid for it only because this
    // function waits for done before returning.
    std::mutex done_mutex;
    std::condition_variable done_changed;
    bool done = false;
    grpc::Status status;
    stub_->UnaryCall(&context, method_, grpc::StubOptions(), &request, response,
                     [&](grpc::Status result)
                     {
                       std::lock_guard<std::mutex> lock(done_mutex);
                       status = std::move(result);
                       done   = true;
                       done_changed.notify_all();
                     });
    {
      // The deadline (or Shutdown's cancel) ends every call: no timeout here.
      std::unique_lock<std::mutex> lock(done_mutex);
      done_changed.wait(lock, [&] { return done; });
    }
    if (status.ok())
    {
      error->clear();
      return AttemptResult{AttemptOutcome::kSuccess, std::nullopt};
    }
    *error = "gRPC status " + std::to_string(static_cast<int>(status.error_code()));
    const std::string message = LogExcerpt(status.error_message());
    if (!message.empty())
    {
      *error += ": " + message;
    }
    // After Shutdown even a retryable status is final, so RunWithRetries does not wait to try
    // again.
    if (cancellation_.IsCancelled() || !IsRetryable(status.error_code()))
    {
      return AttemptResult{AttemptOutcome::kPermanent, std::nullopt};
    }
    // Trailers are consulted only for retryable statuses, because a pushback hint means nothing
    // otherwise.
    const auto &trailers = context.GetServerTrailingMetadata();
    const auto pushback  = trailers.find("grpc-retry-pushback-ms");
    if (pushback == trailers.end())
    {
      return AttemptResult{AttemptOutcome::kRetryable, std::nullopt};
    }
    const std::optional<std::chrono::milliseconds> wait = detail::ParseRetryPushback(
        std::string_view(pushback->second.data(), pushback->second.size()));
    // A pushback value that is not a run of digits, such as "-1", is read as the server refusing a
    // retry, so the attempt becomes permanent.
    if (!wait.has_value())
    {
      *error += " (the server asked not to retry)";
      return AttemptResult{AttemptOutcome::kPermanent, std::nullopt};
    }
    // The parsed pushback is returned as this attempt's wait hint for RunWithRetries.
    return AttemptResult{AttemptOutcome::kRetryable, *wait};
  }

  const ClientOptions options_;
  const std::string redacted_endpoint_;
  const std::string method_;
  const std::vector<Header> metadata_;
  std::shared_ptr<grpc::Channel> channel_;
  std::unique_ptr<MessageStub> stub_;

  std::mutex send_mutex_;  // one call at a time, as every transport
  Cancellation cancellation_;
  std::mutex call_mutex_;
  // Read and written only under call_mutex_. It is non-null only while an Attempt's context is
  // alive.
  grpc::ClientContext *call_ = nullptr;  // the call in progress, for Shutdown
  TransportCounters counters_;
};

GrpcMessageTransport::GrpcMessageTransport(ClientOptions options, bool insecure, NwpService service)
    : impl_(std::make_unique<Impl>(std::move(options), insecure, service))
{
}

GrpcMessageTransport::~GrpcMessageTransport() = default;

bool GrpcMessageTransport::Send(const google::protobuf::Message &request,
                                std::uint64_t items,
                                google::protobuf::Message *response) noexcept
{
  return impl_->Send(request, items, response);
}

void GrpcMessageTransport::Shutdown() noexcept
{
  impl_->Shutdown();
}

TransportStats GrpcMessageTransport::GetStats() const noexcept
{
  return impl_->GetStats();
}

std::unique_ptr<MessageTransport> MakeGrpcMessageTransport(
    ClientOptions options,
    const sdk::configuration::GrpcTlsConfiguration *tls,
    NwpService service,
    bool dry)
{
  // Insecure applies only when a tls block is given and sets it.
  const bool insecure = tls != nullptr && tls->insecure;
  if (HasTlsFiles(tls))
  {
    // Files are read only when the endpoint resolves to TLS. A plaintext endpoint with configured
    // files neither reads them nor fails on them.
    if (ParseGrpcEndpoint(options.endpoint, insecure).tls)
    {
      options.tls = ReadTlsCredentials(tls->ca_file, tls->cert_file, tls->key_file);
    }
    else
    {
      NRVT_LOG_WARN(kLogPrefix << "tls files not read for the plaintext endpoint "
                               << RedactEndpoint(options.endpoint));
    }
  }
  // A dry run performs the same throwing checks and then returns nullptr, so configuration errors
  // surface without a channel being made.
  if (dry)
  {
    // What the constructor checks before it makes the channel.
    ParseGrpcEndpoint(options.endpoint, insecure);
    MetadataOf(options.headers);
    return nullptr;
  }
  return std::make_unique<GrpcMessageTransport>(std::move(options), insecure, service);
}

namespace detail
{
// Only a non-empty run of ASCII digits is a wait, so " 5" or "1.5" gives nullopt. Each step clamps
// at kMaxPushback, 8,640,000,000 ms, and the value times ten still fits in int64. A 30-digit value
// therefore yields kMaxPushback instead of overflowing.
std::optional<std::chrono::milliseconds> ParseRetryPushback(std::string_view value) noexcept
{
  if (value.empty() ||
      !std::all_of(value.begin(), value.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
  {
    return std::nullopt;
  }
  std::int64_t milliseconds = 0;
  for (const char c : value)
  {
    milliseconds = std::min<std::int64_t>(milliseconds * 10 + (c - '0'), kMaxPushback.count());
  }
  return std::chrono::milliseconds(milliseconds);
}
}  // namespace detail
}  // namespace nerivant::inline v1::exporters::nwp
