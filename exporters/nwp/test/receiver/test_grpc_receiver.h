#pragma once

// A scriptable nwp gRPC receiver for tests: the three export services on a
// loopback port, plaintext or TLS, recording every call and answering as the
// test says, including not at all. No gRPC header is needed to use it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nerivant::inline v1::exporters::nwp::testing
{
// One answer of the script.
struct GrpcScriptedResponse
{
  int code{0};  // a grpc::StatusCode; 0 is OK
  std::string message;
  std::string pushback_ms;  // sent as the "grpc-retry-pushback-ms" trailer unless empty
  std::chrono::milliseconds delay{0};
  bool never_answer{false};  // hold the call until it is cancelled or the receiver stops
  // With OK: the partial success the response reports, when not 0.
  std::uint64_t rejected{0};
  std::string rejected_message;

  static GrpcScriptedResponse Status(int code, std::string pushback_ms = "")
  {
    GrpcScriptedResponse response;
    response.code        = code;
    response.message     = "status " + std::to_string(code);
    response.pushback_ms = std::move(pushback_ms);
    return response;
  }
  static GrpcScriptedResponse NeverAnswer()
  {
    GrpcScriptedResponse response;
    response.never_answer = true;
    return response;
  }
};

struct GrpcReceivedCall
{
  std::string method;  // "/nerivant.nwp.v1.TraceService/Export"
  std::multimap<std::string, std::string> metadata;
  std::string request;  // the request message, serialized again
  std::chrono::steady_clock::time_point arrival;

  // The first value of a metadata entry, or "" when absent.
  std::string Metadata(const std::string &name) const;
};

class TestGrpcReceiver
{
public:
  struct Tls
  {
    std::string cert_file;
    std::string key_file;
    std::string client_ca_file;  // when set, clients must present a certificate it signed
  };

  struct Options
  {
    std::optional<Tls> tls;  // plaintext without
    // Off, gzip-compressed calls fail with UNIMPLEMENTED: a test can tell
    // that a client compresses.
    bool accept_gzip{true};
  };

  // Plaintext on 127.0.0.1 at a free port.
  TestGrpcReceiver();
  // TLS; throws std::runtime_error when the files do not make a server.
  explicit TestGrpcReceiver(const Tls &tls);
  explicit TestGrpcReceiver(const Options &options);
  // Releases held calls, then stops.
  ~TestGrpcReceiver();
  TestGrpcReceiver(const TestGrpcReceiver &)            = delete;
  TestGrpcReceiver &operator=(const TestGrpcReceiver &) = delete;

  int port() const noexcept { return port_; }
  // "http://127.0.0.1:<port>" (https:// with TLS).
  std::string Endpoint() const;

  // Answers for the next calls, in order, after those still scripted; once
  // used up, every call gets OK with an empty response.
  void Script(std::vector<GrpcScriptedResponse> responses);

  std::vector<GrpcReceivedCall> Calls() const;
  // The requests of the calls of `method`'s service, decoded as `Request`.
  template <class Request>
  std::vector<Request> Requests(const std::string &service) const
  {
    std::vector<Request> requests;
    for (const GrpcReceivedCall &call : Calls())
    {
      if (call.method == "/" + service + "/Export")
      {
        requests.emplace_back();
        requests.back().ParseFromString(call.request);
      }
    }
    return requests;
  }

  // Whether calls are kept for Calls() (default true). Off, only their
  // number is, so a benchmark can send for long in little memory.
  void KeepCalls(bool keep);
  std::size_t CallCount() const;

  class Services;  // the handlers; public for them only

private:
  void Start(const Options &options);

  std::unique_ptr<Services> services_;
  int port_{0};
  bool tls_{false};
};
}  // namespace nerivant::inline v1::exporters::nwp::testing
