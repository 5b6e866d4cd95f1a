/*
 * Runs a cpp-httplib server (HTTP or HTTPS) on a loopback port on its own listener thread,
 * recording each request and answering it from a script shared under one mutex. Each request
 * passes two hooks. The pre-routing handler runs before the body is read and consumes a script
 * entry only when that entry is kCloseConnection. The POST handler decompresses gzip bodies,
 * consumes the next entry and answers after an optional hold. Record and Hold share mutex_ and
 * stopping_ with the destructor, which wakes held handlers (they answer 503) before stopping the
 * server and joining the listener.
 */
#include "test_receiver.h"

#include <httplib.h>
#include <zlib.h>

#include <stdlib.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace nerivant::inline v1::exporters::nwp::testing
{
namespace
{
// Inflates a gzip body; the input unchanged when it is not gzip.
std::string Gunzip(const std::string &body)
{
  z_stream stream{};
  // Adding 16 to window bits 15 makes zlib accept only the gzip wrapper. If initialisation fails,
  // the body is returned as is.
  if (inflateInit2(&stream, 15 + 16) != Z_OK)
  {
    return body;
  }
  std::string output;
  char buffer[16384];
  stream.next_in  = reinterpret_cast<Bytef *>(const_cast<char *>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  int status      = Z_OK;
  // Inflating stops at the first status other than Z_OK: Z_STREAM_END for a complete stream, or an
  // error for truncated or corrupt input.
  while (status == Z_OK)
  {
    stream.next_out  = reinterpret_cast<Bytef *>(buffer);
    stream.avail_out = sizeof(buffer);
    status           = inflate(&stream, Z_NO_FLUSH);
    output.append(buffer, sizeof(buffer) - stream.avail_out);
  }
  inflateEnd(&stream);
  // Anything short of a complete stream returns the original bytes. A body labelled gzip that is
  // not gzip is therefore recorded unchanged.
  return status == Z_STREAM_END ? output : body;
}

// Clients reach the receiver directly even where the environment names an
// HTTP proxy (curl honours http_proxy and no_proxy).
void BypassProxiesForLoopback()
{
  const char *current = std::getenv("no_proxy");
  std::string value   = current != nullptr ? current : "";
  if (value.find("127.0.0.1") == std::string::npos)
  {
    setenv("no_proxy", (value.empty() ? "127.0.0.1" : value + ",127.0.0.1").c_str(), 1);
  }
}
}  // namespace

struct TestReceiver::Server
{
  std::unique_ptr<httplib::Server> http;
};

bool CaseInsensitiveLess::operator()(const std::string &a, const std::string &b) const noexcept
{
  // Characters are compared after tolower, and when one string is a prefix of the other the
  // shorter sorts first. "ABC" and "abc" are equivalent, so a header lookup matches either
  // spelling.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
  {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y)
    {
      return x < y;
    }
  }
  return a.size() < b.size();
}

std::string ReceivedRequest::Header(const std::string &name) const
{
  const auto found = headers.find(name);
  return found == headers.end() ? std::string() : found->second;
}

TestReceiver::TestReceiver() : server_(std::make_unique<Server>())
{
  server_->http = std::make_unique<httplib::Server>();
  Start();
}

TestReceiver::TestReceiver(const Tls &tls) : server_(std::make_unique<Server>()), https_(true)
{
  // A null CA path makes the server ask for no client certificate.
  auto server = std::make_unique<httplib::SSLServer>(
      tls.cert_file.c_str(), tls.key_file.c_str(),
      tls.client_ca_file.empty() ? nullptr : tls.client_ca_file.c_str());
  if (!server->is_valid())
  {
    throw std::runtime_error("the TLS files do not make an HTTPS server: " + tls.cert_file);
  }
  server_->http = std::move(server);
  Start();
}

void TestReceiver::Start()
{
  BypassProxiesForLoopback();
  httplib::Server &http = *server_->http;
  // Idle keep-alive connections are closed after 1 second.
  http.set_keep_alive_timeout(1);
  // Copies method, path, headers and arrival time; the body is filled in only by the POST handler.
  const auto describe = [](const httplib::Request &request)
  {
    ReceivedRequest received;
    received.method  = request.method;
    received.path    = request.path;
    received.arrival = std::chrono::steady_clock::now();
    for (const auto &[name, value] : request.headers)
    {
      received.headers.emplace(name, value);
    }
    return received;
  };
  // Runs once the headers are read and before the body is: a connection to
  // be closed is closed mid-request, with the body still unread.
  http.set_pre_routing_handler(
      [this, describe](const httplib::Request &request, httplib::Response &response)
      {
        // Record consumes nothing here unless the next entry is kCloseConnection. Unhandled passes
        // the request on to the POST handler, which then takes that same entry.
        if (!Record(describe(request), true).has_value())
        {
          return httplib::Server::HandlerResponse::Unhandled;
        }
        // The provider fails at once, so the server drops the connection
        // without a complete response.
        response.set_chunked_content_provider(
            "text/plain", [](std::size_t, httplib::DataSink &) { return false; });
        return httplib::Server::HandlerResponse::Handled;
      });
  // Only POST requests reach this handler. A request with another method is recorded only when
  // pre-routing closes it.
  http.Post(".*",
            [this, describe](const httplib::Request &request, httplib::Response &response)
            {
              ReceivedRequest received = describe(request);
              // The header name is matched case-insensitively, but the value must be exactly
              // "gzip".
              received.body = received.Header("Content-Encoding") == "gzip" ? Gunzip(request.body)
                                                                            : request.body;
              // With if_closing false, Record always returns a value, so the dereference is valid.
              const ScriptedResponse answer = *Record(std::move(received), false);
              // Hold returns false only once the destructor has set stopping_; the request then
              // gets 503 instead of its scripted answer.
              if (!Hold(answer.delay, answer.action == ScriptedResponse::Action::kNeverAnswer))
              {
                response.status = 503;
                return;
              }
              response.status = answer.status;
              if (!answer.retry_after.empty())
              {
                response.set_header("Retry-After", answer.retry_after);
              }
              response.set_content(answer.body, answer.content_type.c_str());
            });
  // Returns the bound port, or a value of 0 or below on failure.
  port_ = http.bind_to_any_port("127.0.0.1");
  if (port_ <= 0)
  {
    throw std::runtime_error("the test receiver cannot bind a loopback port");
  }
  // The thread holds http by reference, which stays valid because the destructor joins the thread
  // before server_ is destroyed.
  listener_ = std::thread([&http] { http.listen_after_bind(); });
  // stop() before the accept loop runs would be lost and leave it waiting.
  while (!http.is_running())
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TestReceiver::~TestReceiver()
{
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // stopping_ comes first so held handlers return and stop() does not wait on them.
    stopping_ = true;
  }
  stopping_changed_.notify_all();
  server_->http->stop();
  listener_.join();
}

std::string TestReceiver::Url(const std::string &path) const
{
  return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void TestReceiver::Script(std::vector<ScriptedResponse> responses)
{
  std::lock_guard<std::mutex> lock(mutex_);
  for (ScriptedResponse &response : responses)
  {
    script_.push_back(std::move(response));
  }
}

std::vector<ReceivedRequest> TestReceiver::Requests() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void TestReceiver::KeepRequests(bool keep)
{
  std::lock_guard<std::mutex> lock(mutex_);
  keep_requests_ = keep;
}

std::size_t TestReceiver::RequestCount() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return request_count_;
}

std::optional<ScriptedResponse> TestReceiver::Record(ReceivedRequest request, bool if_closing)
{
  std::lock_guard<std::mutex> lock(mutex_);
  // Example: with the script [close, 500], the first request is closed in pre-routing and recorded
  // without a body. For the second request, pre-routing sees 500 and returns nullopt, so the POST
  // handler records it with its body and takes the 500.
  const bool scripted = next_answer_ < script_.size();
  if (if_closing &&
      (!scripted || script_[next_answer_].action != ScriptedResponse::Action::kCloseConnection))
  {
    return std::nullopt;
  }
  // The count grows even when requests are not kept.
  ++request_count_;
  if (keep_requests_)
  {
    requests_.push_back(std::move(request));
  }
  return scripted ? script_[next_answer_++] : ScriptedResponse{};
}

bool TestReceiver::Hold(std::chrono::milliseconds delay, bool forever)
{
  std::unique_lock<std::mutex> lock(mutex_);
  if (forever)
  {
    // A forever hold ends only when stopping_ is set. With wait_for, a zero delay checks the
    // predicate once and returns at once.
    stopping_changed_.wait(lock, [this] { return stopping_; });
  }
  else
  {
    stopping_changed_.wait_for(lock, delay, [this] { return stopping_; });
  }
  return !stopping_;
}
}  // namespace nerivant::inline v1::exporters::nwp::testing
