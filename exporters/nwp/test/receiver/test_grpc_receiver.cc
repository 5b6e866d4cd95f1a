/*
 * Runs a gRPC server on a loopback port with the trace, metrics and logs Export services, all
 * routed into one Services object that records each call and answers it from a shared script.
 * Start builds the credentials (plaintext, or TLS with optional client verification from PEM
 * files), registers the three handlers and learns the bound port. The public accessors lock the
 * same mutex that Handle uses, so a test can script answers and read calls while calls are
 * running. The destructor's Stop sets stopping_ before shutting the server down, so calls held in
 * Handle are released first.
 */
#include "test_grpc_receiver.h"

#include <grpcpp/grpcpp.h>
#include <grpcpp/security/server_credentials.h>

#include <condition_variable>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "nerivant/nwp/v1/logs_service.grpc.pb.h"
#include "nerivant/nwp/v1/metrics_service.grpc.pb.h"
#include "nerivant/nwp/v1/trace_service.grpc.pb.h"

namespace nerivant::inline v1::exporters::nwp::testing
{
namespace wire = ::nerivant::nwp::v1;

namespace
{
// Reads the file byte for byte, because gRPC takes the PEM contents as strings and not as paths;
// an unopenable path throws out of the TLS constructor.
std::string ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
  {
    throw std::runtime_error("cannot read " + path);
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace

std::string GrpcReceivedCall::Metadata(const std::string &name) const
{
  const auto found = metadata.find(name);
  // An absent name yields an empty string, which cannot be told apart from an entry whose value is
  // empty.
  return found == metadata.end() ? std::string() : found->second;
}

class TestGrpcReceiver::Services
{
public:
  // Records the call and answers it as scripted, filling the partial
  // success of `response` when asked.
  template <class Response>
  grpc::Status Handle(grpc::ServerContext *context,
                      const google::protobuf::Message &request,
                      Response *response)
  {
    GrpcReceivedCall call;
    call.arrival = std::chrono::steady_clock::now();
    GrpcScriptedResponse answer;
    {
      // The first critical section counts the call and takes its answer; the lock is dropped
      // between the two sections.
      std::lock_guard<std::mutex> lock(mutex_);
      ++call_count_;
      // Past the end of the script, answer keeps its defaults (code 0, no delay), so the call
      // succeeds with an empty response.
      if (next_answer_ < script_.size())
      {
        answer = script_[next_answer_++];
      }
      if (keep_calls_)
      {
        call.method = MethodOf(request);
        for (const auto &[key, value] : context->client_metadata())
        {
          call.metadata.emplace(std::string(key.data(), key.size()),
                                std::string(value.data(), value.size()));
        }
        // The stored bytes come from serializing the parsed message again, not from the wire.
        request.SerializeToString(&call.request);
        calls_.push_back(std::move(call));
      }
    }
    {
      // The loop polls every 10 ms because a client cancelling sets IsCancelled without notifying
      // stopping_changed_. With delay 0 and never_answer false, until has already passed, so the
      // loop does not run.
      std::unique_lock<std::mutex> lock(mutex_);
      const auto until = std::chrono::steady_clock::now() + answer.delay;
      while (!stopping_ && !context->IsCancelled() &&
             (answer.never_answer || std::chrono::steady_clock::now() < until))
      {
        stopping_changed_.wait_for(lock, std::chrono::milliseconds(10));
      }
    }
    // The trailer is added before the status is chosen, so it goes out with error statuses as well
    // as OK.
    if (!answer.pushback_ms.empty())
    {
      context->AddTrailingMetadata("grpc-retry-pushback-ms", answer.pushback_ms);
    }
    if (answer.code != 0)
    {
      // A nonzero code is cast straight to grpc::StatusCode, so the partial-success fields below
      // apply only to OK answers.
      return grpc::Status(static_cast<grpc::StatusCode>(answer.code), answer.message);
    }
    // Either a nonzero count or a message fills partial_success. For example, rejected 3 with an
    // empty message sets rejected_count 3 and an empty error_message.
    if (answer.rejected != 0 || !answer.rejected_message.empty())
    {
      response->mutable_partial_success()->set_rejected_count(
          static_cast<std::int64_t>(answer.rejected));
      response->mutable_partial_success()->set_error_message(answer.rejected_message);
    }
    return grpc::Status::OK;
  }

  void Stop()
  {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // stopping_ is set and notified before Shutdown, so held Handle calls leave their wait and
      // Wait can return. Shutdown gives in-flight calls up to 5 s.
      stopping_ = true;
    }
    stopping_changed_.notify_all();
    if (server_ != nullptr)
    {
      server_->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(5));
      server_->Wait();
    }
  }

  static std::string MethodOf(const google::protobuf::Message &request)
  {
    const std::string &type = request.GetDescriptor()->full_name();
    // Any request type other than spans or metrics maps to LogsService.
    const char *service     = type == wire::ExportSpansRequest::descriptor()->full_name()
                                  ? wire::TraceService::service_full_name()
                              : type == wire::ExportMetricsRequest::descriptor()->full_name()
                                  ? wire::MetricsService::service_full_name()
                                  : wire::LogsService::service_full_name();
    return std::string("/") + service + "/Export";
  }

  // The Export method of one service, answered by Handle.
  template <class Service, class Request, class Response>
  struct Handler final : Service
  {
    // Each Handler derives from the generated service base and forwards Export to owner->Handle.
    // Because the handlers are members of Services, owner outlives them.
    explicit Handler(Services *owner) : owner(owner) {}
    grpc::Status Export(grpc::ServerContext *context,
                        const Request *request,
                        Response *response) override
    {
      return owner->Handle(context, *request, response);
    }
    Services *owner;
  };

  Handler<wire::TraceService::Service, wire::ExportSpansRequest, wire::ExportSpansResponse> trace{
      this};
  Handler<wire::MetricsService::Service, wire::ExportMetricsRequest, wire::ExportMetricsResponse>
      metrics{this};
  Handler<wire::LogsService::Service, wire::ExportLogsRequest, wire::ExportLogsResponse> logs{this};
  std::unique_ptr<grpc::Server> server_;

  // Guards every field below it, and is locked directly by TestGrpcReceiver's accessors.
  mutable std::mutex mutex_;
  std::condition_variable stopping_changed_;
  bool stopping_{false};
  std::vector<GrpcScriptedResponse> script_;
  // The index of the next unused script entry. Entries are never removed; Script only appends.
  std::size_t next_answer_{0};
  std::vector<GrpcReceivedCall> calls_;
  bool keep_calls_{true};
  std::size_t call_count_{0};
};

TestGrpcReceiver::TestGrpcReceiver() : TestGrpcReceiver(Options{}) {}

// The true keeps gzip accepted, matching the Options default.
TestGrpcReceiver::TestGrpcReceiver(const Tls &tls) : TestGrpcReceiver(Options{tls, true}) {}

// tls_ is set before Start, so Endpoint's scheme matches the credentials.
TestGrpcReceiver::TestGrpcReceiver(const Options &options) : tls_(options.tls.has_value())
{
  Start(options);
}

TestGrpcReceiver::~TestGrpcReceiver()
{
  services_->Stop();
}

void TestGrpcReceiver::Start(const Options &options)
{
  // The pointer keeps the TLS settings reachable after the local SslServerCredentialsOptions below
  // shadows the name options.
  const Tls *tls = options.tls.has_value() ? &*options.tls : nullptr;
  services_      = std::make_unique<Services>();
  std::shared_ptr<grpc::ServerCredentials> credentials = grpc::InsecureServerCredentials();
  if (tls != nullptr)
  {
    // An empty client_ca_file requests no client certificate. Otherwise clients must present one
    // that verifies against that CA.
    grpc::SslServerCredentialsOptions options(
        tls->client_ca_file.empty() ? GRPC_SSL_DONT_REQUEST_CLIENT_CERTIFICATE
                                    : GRPC_SSL_REQUEST_AND_REQUIRE_CLIENT_CERTIFICATE_AND_VERIFY);
    // The pair is ordered private key first, then certificate chain.
    options.pem_key_cert_pairs.push_back({ReadFile(tls->key_file), ReadFile(tls->cert_file)});
    if (!tls->client_ca_file.empty())
    {
      options.pem_root_certs = ReadFile(tls->client_ca_file);
    }
    credentials = grpc::SslServerCredentials(options);
  }
  grpc::ServerBuilder builder;
  builder.SetCompressionAlgorithmSupportStatus(GRPC_COMPRESS_GZIP, options.accept_gzip);
  // Port 0 asks the system for a free port; BuildAndStart writes the chosen one into port_.
  builder.AddListeningPort("127.0.0.1:0", credentials, &port_);
  builder.RegisterService(&services_->trace);
  builder.RegisterService(&services_->metrics);
  builder.RegisterService(&services_->logs);
  services_->server_ = builder.BuildAndStart();
  // port_ stays 0 when binding failed, even if a server object came back.
  if (services_->server_ == nullptr || port_ == 0)
  {
    throw std::runtime_error("the test gRPC receiver cannot start");
  }
}

std::string TestGrpcReceiver::Endpoint() const
{
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

// New answers go after the ones not yet used. Consumed entries stay in script_, behind
// next_answer_.
void TestGrpcReceiver::Script(std::vector<GrpcScriptedResponse> responses)
{
  std::lock_guard<std::mutex> lock(services_->mutex_);
  for (GrpcScriptedResponse &response : responses)
  {
    services_->script_.push_back(std::move(response));
  }
}

std::vector<GrpcReceivedCall> TestGrpcReceiver::Calls() const
{
  std::lock_guard<std::mutex> lock(services_->mutex_);
  // Returns a copy taken under the lock, so the caller may read it while calls keep arriving.
  return services_->calls_;
}

void TestGrpcReceiver::KeepCalls(bool keep)
{
  std::lock_guard<std::mutex> lock(services_->mutex_);
  services_->keep_calls_ = keep;
}

std::size_t TestGrpcReceiver::CallCount() const
{
  std::lock_guard<std::mutex> lock(services_->mutex_);
  return services_->call_count_;
}
}  // namespace nerivant::inline v1::exporters::nwp::testing
