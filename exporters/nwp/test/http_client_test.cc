// The HTTP transport against a real server on a loopback port: what arrives,
// what is retried and for how long, what is dropped and counted, and TLS.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "configuration/log_capture.h"
#include "nerivant/exporters/nwp/http_client.h"
#include "nerivant/sdk/configuration/nwp_http_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "test_certificates.h"
#include "test_receiver.h"

namespace nerivant::exporters::nwp
{
namespace
{
using sdk::configuration::UnsupportedException;
using sdk::configuration::testing::LogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ScriptedResponse;
using ::testing::StartsWith;
using testing::TestCertificates;
using testing::TestReceiver;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Retries fast enough for tests, within a generous timeout.
ClientOptions Options(const std::string &endpoint)
{
  ClientOptions options;
  options.endpoint              = endpoint;
  options.timeout               = std::chrono::seconds(10);
  options.retry.max_attempts    = 4;
  options.retry.initial_backoff = milliseconds(10);
  options.retry.max_backoff     = milliseconds(40);
  return options;
}

HttpClient Client(ClientOptions options)
{
  return HttpClient(std::move(options), "application/x-protobuf");
}

// Matches a callable that throws UnsupportedException with that message.
template <class Matcher>
auto Throws(Matcher message)
{
  return ::testing::ThrowsMessage<UnsupportedException>(message);
}

// A body with every byte value, as encoded messages have.
std::string BinaryBody(std::size_t size)
{
  std::string body(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
  {
    body[i] = static_cast<char>((i * 7919) & 0xff);
  }
  return body;
}

TEST(HttpClient, DeliversTheBodyWithTheConfiguredHeaders)
{
  TestReceiver receiver;
  sdk::configuration::NwpHttpSpanExporterConfiguration model;
  model.endpoint        = receiver.Url("/v1/traces");
  model.headers         = std::make_unique<sdk::configuration::HeadersConfiguration>();
  model.headers->kv_map = {{"x-api-key", "k1"}, {"content-type", "text/plain"}};
  model.headers_list    = "x-tenant=acme%20corp";
  model.encoding        = sdk::configuration::NwpHttpEncoding::json;
  LogCapture log;
  std::unique_ptr<HttpClient> client = MakeHttpClient(model);
  EXPECT_THAT(log.Lines(LogCapture::LogLevel::Warning),
              ElementsAre(HasSubstr("configured value ignored: content-type")));

  const std::string body      = BinaryBody(3000);
  const HttpSendResult result = client->Send(body, 12);
  EXPECT_TRUE(result.delivered()) << result.error;
  EXPECT_EQ(result.ToExportResult(), sdk::common::ExportResult::kSuccess);
  EXPECT_EQ(result.status, 200);

  const std::vector<testing::ReceivedRequest> requests = receiver.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/v1/traces");
  EXPECT_EQ(requests[0].body, body);
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(requests[0].Header("x-api-key"), "k1");
  EXPECT_EQ(requests[0].Header("x-tenant"), "acme corp");
  EXPECT_EQ(requests[0].Header("Content-Encoding"), "");
  EXPECT_THAT(requests[0].Header("User-Agent"), StartsWith("nerivant-nwp/"));
  EXPECT_EQ(client->GetStats().delivered_items, 12u);
}

TEST(HttpClient, GzipBodyDecompressesToTheOriginal)
{
  TestReceiver receiver;
  ClientOptions options = Options(receiver.Url());
  options.compression   = Compression::kGzip;
  HttpClient client     = Client(options);
  // Compressible, like real batches, and large enough for several TCP
  // segments.
  std::string body;
  while (body.size() < 200000)
  {
    body += "span " + std::to_string(body.size() % 977) + BinaryBody(40);
  }
  ASSERT_TRUE(client.Send(body, 1).delivered());
  const std::vector<testing::ReceivedRequest> requests = receiver.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Header("Content-Encoding"), "gzip");
  EXPECT_EQ(requests[0].body, body);
}

TEST(HttpClient, RetriesOverloadAndGatewayStatusesThenDelivers)
{
  for (const int status : {429, 502, 503, 504})
  {
    TestReceiver receiver;
    receiver.Script({ScriptedResponse::Status(status), ScriptedResponse::Status(status)});
    HttpClient client           = Client(Options(receiver.Url()));
    const HttpSendResult result = client.Send("body", 5);
    EXPECT_TRUE(result.delivered()) << status;
    EXPECT_EQ(result.outcome.attempts, 3) << status;
    EXPECT_EQ(receiver.Requests().size(), 3u) << status;
    const TransportStats stats = client.GetStats();
    EXPECT_EQ(stats.retries, 2u) << status;
    EXPECT_EQ(stats.delivered_items, 5u) << status;
    EXPECT_EQ(stats.dropped_items, 0u) << status;
  }
}

TEST(HttpClient, HonoursRetryAfter)
{
  TestReceiver receiver;
  receiver.Script({ScriptedResponse::Status(503, "1")});
  HttpClient client = Client(Options(receiver.Url()));
  ASSERT_TRUE(client.Send("body", 1).delivered());
  const std::vector<testing::ReceivedRequest> requests = receiver.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_GE(requests[1].arrival - requests[0].arrival, milliseconds(1000));
}

// A Retry-After beyond the timeout is not waited for: the export ends at once.
TEST(HttpClient, GivesUpAtOnceWhenRetryAfterExceedsTheTimeout)
{
  TestReceiver receiver;
  receiver.Script({ScriptedResponse::Status(429, "3600")});
  ClientOptions options = Options(receiver.Url());
  options.timeout       = std::chrono::seconds(5);
  HttpClient client     = Client(options);
  LogCapture log;
  const auto start            = Clock::now();
  const HttpSendResult result = client.Send("body", 9);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(result.outcome.stop, RetryStop::kDeadlineReached);
  EXPECT_EQ(result.status, 429);
  EXPECT_EQ(client.GetStats().dropped_items, 9u);
}

TEST(HttpClient, DoesNotRetryOtherStatuses)
{
  for (const int status : {400, 401, 403, 404, 408, 413, 500, 501, 301})
  {
    TestReceiver receiver;
    receiver.Script({ScriptedResponse::Status(status)});
    HttpClient client = Client(Options(receiver.Url()));
    LogCapture log;
    const HttpSendResult result = client.Send("body", 4);
    EXPECT_FALSE(result.delivered()) << status;
    EXPECT_EQ(result.ToExportResult(), sdk::common::ExportResult::kFailure);
    EXPECT_EQ(result.outcome.stop, RetryStop::kPermanentFailure) << status;
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.error,
              "HTTP status " + std::to_string(status) + ": status " + std::to_string(status));
    EXPECT_EQ(receiver.Requests().size(), 1u) << status;
    EXPECT_EQ(client.GetStats().dropped_items, 4u) << status;
    EXPECT_THAT(log.Lines(LogCapture::LogLevel::Error),
                ElementsAre(HasSubstr("4 items for " + receiver.Url() + " dropped")));
  }
}

TEST(HttpClient, GivesUpWithinTheTimeoutOnAServerThatNeverAnswers)
{
  TestReceiver receiver;
  receiver.Script({ScriptedResponse::Act(ScriptedResponse::Action::kNeverAnswer)});
  ClientOptions options = Options(receiver.Url());
  options.timeout       = milliseconds(300);
  HttpClient client     = Client(options);
  LogCapture log;
  const auto start            = Clock::now();
  const HttpSendResult result = client.Send("body", 512);
  const auto elapsed          = Clock::now() - start;
  // curl's timer may fire a hair before the steady clock's deadline.
  EXPECT_GE(elapsed, milliseconds(250));
  EXPECT_LT(elapsed, milliseconds(1500));
  EXPECT_FALSE(result.delivered());
  EXPECT_EQ(result.outcome.stop, RetryStop::kDeadlineReached);
  const TransportStats stats = client.GetStats();
  EXPECT_EQ(stats.dropped_items, 512u);
  EXPECT_EQ(stats.failed_requests, 1u);
  EXPECT_EQ(log.Lines(LogCapture::LogLevel::Error).size(), 1u);
}

// A connection closed while the body is still on its way, before any
// response, is a connection failure: retried, never taken for a success.
TEST(HttpClient, RetriesWhenTheServerClosesTheConnectionMidRequest)
{
  TestReceiver receiver;
  receiver.Script({ScriptedResponse::Act(ScriptedResponse::Action::kCloseConnection)});
  HttpClient client           = Client(Options(receiver.Url()));
  const std::string body      = BinaryBody(1 << 20);
  const HttpSendResult result = client.Send(body, 1);
  EXPECT_TRUE(result.delivered()) << result.error;
  EXPECT_EQ(result.outcome.attempts, 2);
  const std::vector<testing::ReceivedRequest> requests = receiver.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].body.empty());
  EXPECT_EQ(requests[1].body, body);
}

TEST(HttpClient, RetriesARefusedConnectionThenDropsTheItems)
{
  std::string url;
  {
    TestReceiver gone;
    url = gone.Url();
  }
  HttpClient client = Client(Options(url));
  LogCapture log;
  const HttpSendResult result = client.Send("body", 3);
  EXPECT_EQ(result.outcome.stop, RetryStop::kAttemptsExhausted);
  EXPECT_EQ(result.outcome.attempts, 4);
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(result.error, HasSubstr("onnect"));
  EXPECT_EQ(client.GetStats().dropped_items, 3u);
}

TEST(HttpClient, ShutdownEndsAHangingExportAtOnceAndRefusesLaterOnes)
{
  TestReceiver receiver;
  receiver.Script({ScriptedResponse::Act(ScriptedResponse::Action::kNeverAnswer)});
  ClientOptions options = Options(receiver.Url());
  options.timeout       = std::chrono::seconds(30);
  HttpClient client     = Client(options);
  LogCapture log;
  const auto start = Clock::now();
  std::thread shutdown(
      [&]
      {
        std::this_thread::sleep_for(milliseconds(200));
        client.Shutdown();
      });
  const HttpSendResult hung = client.Send("body", 2);
  shutdown.join();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(hung.outcome.stop, RetryStop::kCancelled);

  const HttpSendResult later = client.Send("body", 5);
  EXPECT_EQ(later.outcome.stop, RetryStop::kCancelled);
  EXPECT_EQ(later.outcome.attempts, 0);
  EXPECT_EQ(receiver.Requests().size(), 1u);
  EXPECT_EQ(client.GetStats().dropped_items, 7u);
}

TEST(HttpClient, ConcurrentSendsAreAllDelivered)
{
  TestReceiver receiver;
  HttpClient client = Client(Options(receiver.Url()));
  std::vector<std::thread> senders;
  for (int thread = 0; thread < 4; ++thread)
  {
    senders.emplace_back(
        [&client, thread]
        {
          for (int i = 0; i < 5; ++i)
          {
            EXPECT_TRUE(client.Send(std::to_string(thread * 100 + i), 1).delivered());
          }
        });
  }
  for (std::thread &sender : senders)
  {
    sender.join();
  }
  EXPECT_EQ(receiver.Requests().size(), 20u);
  EXPECT_EQ(client.GetStats().delivered_items, 20u);
}

// The caller decodes a 2xx body (a partial-success report) itself.
TEST(HttpClient, ReturnsTheBodyOfASuccessfulResponse)
{
  TestReceiver receiver;
  ScriptedResponse partial;
  partial.body = BinaryBody(64);
  receiver.Script({partial});
  HttpClient client           = Client(Options(receiver.Url()));
  const HttpSendResult result = client.Send("body", 1);
  ASSERT_TRUE(result.delivered());
  EXPECT_EQ(result.body, partial.body);
}

// Credentials in the endpoint's user information or query never reach logs
// or messages.
TEST(HttpClient, NeverLogsCredentialsOfTheEndpoint)
{
  TestReceiver receiver;
  receiver.Script({ScriptedResponse::Status(400)});
  const std::string url =
      "http://user:secret@127.0.0.1:" + std::to_string(receiver.port()) + "/v1/logs?token=secret";
  HttpClient client = Client(Options(url));
  LogCapture log;
  EXPECT_FALSE(client.Send("body", 1).delivered());
  const std::vector<std::string> errors = log.Lines(LogCapture::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr(receiver.Url("/v1/logs") + " dropped"));
  EXPECT_THAT(errors[0], Not(HasSubstr("secret")));

  const char *const refused[][2] = {
      {"ftp://user:secret@host/path?token=secret", "ftp://host/path"},
      {"user:secret@host/path", "host/path"},
      {"http://us@er:secret@[::1]:80/p#secret", "http://[::1]:80/p"},
  };
  for (const auto &pair : refused)
  {
    const std::string endpoint = pair[0];
    const std::string shown    = pair[1];
    EXPECT_THAT([&] { Client(Options(endpoint)); },
                Throws("nwp_http endpoint is not an http:// or https:// URL: " + shown))
        << endpoint;
  }
}

TEST(HttpClient, RefusesToBuildWithBadSettings)
{
  sdk::configuration::NwpHttpSpanExporterConfiguration model;
  model.endpoint    = "http://127.0.0.1:4318/v1/traces";
  model.compression = "zstd";
  EXPECT_THAT([&] { MakeHttpClient(model); },
              Throws("Unsupported nwp compression (use gzip or none): zstd"));
  model.compression  = "gzip";
  model.tls          = std::make_unique<sdk::configuration::HttpTlsConfiguration>();
  model.tls->ca_file = "/nonexistent/ca.pem";
  EXPECT_THAT([&] { MakeHttpClient(model); },
              Throws(StartsWith("Cannot read tls ca_file: /nonexistent/ca.pem")));
  model.tls.reset();
  for (const char *endpoint : {"127.0.0.1:4318", "file:///etc/passwd", "http://"})
  {
    model.endpoint = endpoint;
    EXPECT_THAT([&] { MakeHttpClient(model); },
                Throws(StartsWith("nwp_http endpoint is not an http:// or https:// URL: ")))
        << endpoint;
  }
}

TEST(ParseRetryAfter, ReadsSecondsAndHttpDates)
{
  // Wed, 21 Oct 2015 07:28:00 GMT
  const auto date = std::chrono::system_clock::from_time_t(1445412480);
  struct Case
  {
    const char *value;
    std::chrono::system_clock::time_point now;
    std::optional<std::chrono::nanoseconds> expected;
  };
  const Case cases[] = {
      {"120", date, std::chrono::seconds(120)},
      {" 5 ", date, std::chrono::seconds(5)},
      {"0", date, std::chrono::seconds(0)},
      {"99999999999999999999999", date, std::chrono::hours(24 * 100)},
      {"Wed, 21 Oct 2015 07:28:00 GMT", date - std::chrono::seconds(10), std::chrono::seconds(10)},
      {"Wed, 21 Oct 2015 07:28:00 GMT", date + std::chrono::hours(1), std::chrono::seconds(0)},
      {"Fri, 31 Dec 9999 23:59:59 GMT", date, std::chrono::hours(24 * 100)},
      {"", date, std::nullopt},
      {"soon", date, std::nullopt},
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(detail::ParseRetryAfter(c.value, c.now), c.expected) << c.value;
  }
}

// TLS with material made for this run: a private authority signs the
// server's and the client's certificates.
class HttpClientTls : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { certificates_ = new TestCertificates(); }
  static void TearDownTestSuite()
  {
    delete certificates_;
    certificates_ = nullptr;
  }

  static TestReceiver::Tls ServerTls(bool require_client_certificate)
  {
    return TestReceiver::Tls{certificates_->server_cert(), certificates_->server_key(),
                             require_client_certificate ? certificates_->ca_cert() : ""};
  }

  static ClientOptions TlsOptions(const TestReceiver &receiver,
                                  const std::string &ca_file,
                                  bool with_client_certificate)
  {
    ClientOptions options = Options(receiver.Url());
    options.tls =
        ReadTlsCredentials(ca_file, with_client_certificate ? certificates_->client_cert() : "",
                           with_client_certificate ? certificates_->client_key() : "");
    return options;
  }

  static TestCertificates *certificates_;
};

TestCertificates *HttpClientTls::certificates_ = nullptr;

TEST_F(HttpClientTls, DeliversToAServerSignedByTheConfiguredAuthority)
{
  TestReceiver receiver(ServerTls(false));
  ASSERT_THAT(receiver.Url(), StartsWith("https://"));
  HttpClient client           = Client(TlsOptions(receiver, certificates_->ca_cert(), false));
  const HttpSendResult result = client.Send("over tls", 1);
  EXPECT_TRUE(result.delivered()) << result.error;
  ASSERT_EQ(receiver.Requests().size(), 1u);
  EXPECT_EQ(receiver.Requests()[0].body, "over tls");
}

// An unknown authority fails for good: retrying cannot make it trusted.
TEST_F(HttpClientTls, RefusesAServerSignedByAnotherAuthority)
{
  TestReceiver receiver(ServerTls(false));
  HttpClient client = Client(TlsOptions(receiver, certificates_->other_ca_cert(), false));
  LogCapture log;
  const HttpSendResult result = client.Send("over tls", 6);
  EXPECT_FALSE(result.delivered());
  EXPECT_EQ(result.outcome.stop, RetryStop::kPermanentFailure);
  EXPECT_EQ(result.outcome.attempts, 1);
  EXPECT_TRUE(receiver.Requests().empty());
  EXPECT_EQ(client.GetStats().dropped_items, 6u);
}

TEST_F(HttpClientTls, AuthenticatesWithAClientCertificate)
{
  TestReceiver receiver(ServerTls(true));
  HttpClient with_certificate = Client(TlsOptions(receiver, certificates_->ca_cert(), true));
  const HttpSendResult result = with_certificate.Send("mutual", 1);
  EXPECT_TRUE(result.delivered()) << result.error;
  ASSERT_EQ(receiver.Requests().size(), 1u);

  ClientOptions options = TlsOptions(receiver, certificates_->ca_cert(), false);
  options.timeout       = std::chrono::seconds(2);
  HttpClient without    = Client(options);
  LogCapture log;
  EXPECT_FALSE(without.Send("mutual", 1).delivered());
  EXPECT_EQ(receiver.Requests().size(), 1u);
}

TEST_F(HttpClientTls, IgnoresTlsSettingsForAPlainEndpointWithAWarning)
{
  TestReceiver receiver;
  LogCapture log;
  HttpClient client = Client(TlsOptions(receiver, certificates_->ca_cert(), true));
  EXPECT_THAT(log.Lines(LogCapture::LogLevel::Warning),
              ElementsAre(HasSubstr("tls settings ignored for the plain http endpoint")));
  EXPECT_TRUE(client.Send("plain", 1).delivered());
}
}  // namespace
}  // namespace nerivant::exporters::nwp
