#pragma once

// A scriptable nwp receiver for tests: an HTTP or HTTPS server on a loopback
// port that records every request and answers as the test says, including
// not at all.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nerivant::inline v1::exporters::nwp::testing
{
// One answer of the script.
struct ScriptedResponse
{
  enum class Action : std::uint8_t
  {
    kAnswer,
    kNeverAnswer,      // hold the request until the receiver is destroyed
    kCloseConnection,  // close the connection before reading the body
  };

  int status{200};
  std::string body;
  std::string content_type{"application/x-protobuf"};
  std::string retry_after;  // sent as Retry-After unless empty
  std::chrono::milliseconds delay{0};
  Action action{Action::kAnswer};

  // `status` with the text body "status <status>", and Retry-After when given.
  static ScriptedResponse Status(int status, std::string retry_after = "")
  {
    ScriptedResponse response;
    response.status       = status;
    response.body         = "status " + std::to_string(status);
    response.content_type = "text/plain";
    response.retry_after  = std::move(retry_after);
    return response;
  }
  // No answer but `action`.
  static ScriptedResponse Act(Action action)
  {
    ScriptedResponse response;
    response.action = action;
    return response;
  }
};

struct CaseInsensitiveLess
{
  bool operator()(const std::string &a, const std::string &b) const noexcept;
};

struct ReceivedRequest
{
  std::string method;
  std::string path;
  std::multimap<std::string, std::string, CaseInsensitiveLess> headers;
  // As the client meant it: gzip bodies arrive decompressed. Empty for a
  // request whose connection was closed before its body was read.
  std::string body;
  std::chrono::steady_clock::time_point arrival;

  // The first value of a header, or "" when absent.
  std::string Header(const std::string &name) const;
};

class TestReceiver
{
public:
  struct Tls
  {
    std::string cert_file;
    std::string key_file;
    std::string client_ca_file;  // when set, clients must present a certificate it signed
  };

  // Plain HTTP on 127.0.0.1 at a free port.
  TestReceiver();
  // HTTPS; throws std::runtime_error when the files do not make a server.
  explicit TestReceiver(const Tls &tls);
  // Releases held requests, then stops.
  ~TestReceiver();
  TestReceiver(const TestReceiver &)            = delete;
  TestReceiver &operator=(const TestReceiver &) = delete;

  int port() const noexcept { return port_; }

  // "http://127.0.0.1:<port>" (or https) followed by `path`.
  std::string Url(const std::string &path = "/v1/traces") const;

  // Answers for the next requests, in order, after those still scripted;
  // once used up, every request gets 200 with an empty body.
  void Script(std::vector<ScriptedResponse> responses);

  std::vector<ReceivedRequest> Requests() const;

  // Whether requests are kept for Requests() (default true). Off, only
  // their number is, so a benchmark can send for long in little memory.
  void KeepRequests(bool keep);
  std::size_t RequestCount() const;

private:
  struct Server;

  void Start();
  // Keeps `request` and takes its answer from the script. With `if_closing`
  // only when that answer is kCloseConnection; nothing otherwise.
  std::optional<ScriptedResponse> Record(ReceivedRequest request, bool if_closing);
  // Waits `delay`, or forever when `forever`; false once the receiver stops.
  bool Hold(std::chrono::milliseconds delay, bool forever);

  std::unique_ptr<Server> server_;
  std::thread listener_;
  int port_{0};
  bool https_{false};

  mutable std::mutex mutex_;
  std::condition_variable stopping_changed_;
  bool stopping_{false};
  std::vector<ScriptedResponse> script_;
  std::size_t next_answer_{0};
  std::vector<ReceivedRequest> requests_;
  bool keep_requests_{true};
  std::size_t request_count_{0};
};
}  // namespace nerivant::inline v1::exporters::nwp::testing
