// How the nwp HTTP exporters deliver, fail and stop: built from
// configuration entries through the registry, retrying what may heal and
// nothing else, within their timeout, over TLS, reporting partial successes
// once, and never holding a caller past Shutdown.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "configuration/log_capture.h"
#include "nerivant/exporters/nwp_http/nwp_http_exporters.h"
#include "nerivant/exporters/nwp_http/nwp_http_log_record_exporter.h"
#include "nerivant/exporters/nwp_http/nwp_http_metric_exporter.h"
#include "nerivant/exporters/nwp_http/nwp_http_span_exporter.h"
#include "nerivant/sdk/configuration/nwp_http_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_http_push_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_http_span_exporter_builder.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"
#include "nwp_http_test_util.h"
#include "test_certificates.h"

namespace nerivant::exporters::nwp
{
namespace
{
using namespace testing;
using sdk::common::ExportResult;
using sdk::configuration::testing::LogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// `count` spans named 0, 1, ...
std::vector<std::unique_ptr<sdk::trace::Recordable>> Spans(sdk::trace::SpanExporter &exporter,
                                                           int count)
{
  std::vector<std::unique_ptr<sdk::trace::Recordable>> spans;
  for (int i = 0; i < count; ++i)
  {
    // Each recordable is made by the exporter under test, and span i is named std::to_string(i).
    // With a count of 0, the vector stays empty.
    spans.push_back(exporter.MakeRecordable());
    spans.back()->SetName(std::to_string(i));
  }
  return spans;
}

// All `count` spans go out in one Export call. The result returned is that call's result.
ExportResult ExportSpans(sdk::trace::SpanExporter &exporter, int count)
{
  auto spans = Spans(exporter, count);
  return exporter.Export(spans);
}

// Builds the exporter directly from client options, without going through the registry, and always
// with protobuf encoding.
std::unique_ptr<NwpSpanExporter> SpanExporter(ClientOptions options)
{
  return NwpHttpSpanExporterFactory::Create(std::move(options), NwpHttpEncoding::protobuf);
}

// What the three entry records share, set on any of them.
struct EntrySettings
{
  std::string endpoint;
  std::string compression;
  NwpHttpEncoding encoding{NwpHttpEncoding::protobuf};
  // Copied unchanged into model->timeout. The builders reject 0, as shown by the case "must be at
  // least 1 ms: 0".
  std::size_t timeout{10000};
  std::map<std::string, std::string> headers;
  // Passed through as raw text. SendAsTheirEntrySays shows that the builder trims spaces,
  // percent-decodes values and warns about entries without '='.
  std::string headers_list;
  // A TLS block is created only when ca_file or cert_file is set, so a key_file set on its own
  // never reaches the model.
  std::string ca_file, cert_file, key_file;

  // Works on each of the three configuration models because it only touches members they share by
  // name. When headers or TLS files are empty, those members of the model are left untouched.
  template <class Model>
  void SetOn(Model *model) const
  {
    model->endpoint    = endpoint;
    model->compression = compression;
    model->encoding    = encoding;
    model->timeout     = timeout;
    if (!headers.empty())
    {
      model->headers = std::make_unique<sdk::configuration::HeadersConfiguration>();
      for (const auto &[name, value] : headers)
      {
        model->headers->kv_map[name] = value;
      }
    }
    model->headers_list = headers_list;
    if (!ca_file.empty() || !cert_file.empty())
    {
      model->tls            = std::make_unique<sdk::configuration::HttpTlsConfiguration>();
      model->tls->ca_file   = ca_file;
      model->tls->cert_file = cert_file;
      model->tls->key_file  = key_file;
    }
  }
};

// An exporter of one signal and a way to export `count` items through it.
struct SignalExporter
{
  // Makes `count` fresh items and exports them in a single Export call.
  std::function<ExportResult(int count)> export_items;
  // Reads the transport counters of the same exporter instance that export_items uses.
  std::function<TransportStats()> stats;
};

// What differs between the three signals for these tests.
struct Signal
{
  // Used in the expected partial-success log line, for example "rejected 3 of 4 spans".
  const char *name;
  // The URL path each request is expected to carry. It is also appended to the receiver URL to
  // form the entry's endpoint.
  const char *path;
  // Builds the exporter of an entry through the registry's nwp_http slot;
  // throws as the builder does.
  std::function<SignalExporter(const sdk::configuration::Registry &, const EntrySettings &)> build;
  // A response reporting a partial success.
  std::function<ScriptedResponse(const Setting &, std::uint64_t, const std::string &)> partial;
  // The number of items in a received request.
  std::function<int(const ReceivedRequest &, const Setting &)> count_items;
};

const sdk::resource::Resource &TestResource()
{
  // Static, because each ResourceMetrics built below holds a pointer to this resource.
  static const sdk::resource::Resource resource({{"service.name", "delivery"}});
  return resource;
}

template <class Request>
int CountItems(const ReceivedRequest &received, const Setting &setting)
{
  // The body is decoded with the setting's encoding. A failed decode is reported as a test
  // failure, and counting then goes on over whatever the request holds.
  Request request;
  EXPECT_TRUE(Decode(received.body, setting.encoding, &request));
  int count = 0;
  // if constexpr picks the traversal at compile time, so each instantiation only uses the
  // accessors its request type has.
  if constexpr (std::is_same_v<Request, wire::ExportSpansRequest>)
  {
    for (const auto &resource : request.resource_spans())
    {
      for (const auto &scope : resource.scope_spans())
      {
        count += scope.spans_size();
      }
    }
  }
  else if constexpr (std::is_same_v<Request, wire::ExportLogsRequest>)
  {
    for (const auto &resource : request.resource_logs())
    {
      for (const auto &scope : resource.scope_logs())
      {
        count += scope.log_records_size();
      }
    }
  }
  else
  {
    for (const auto &resource : request.resource_metrics())
    {
      for (const auto &scope : resource.scope_metrics())
      {
        for (const auto &metric : scope.metrics())
        {
          // Only sum points are counted. A metric of another kind adds 0, because protobuf's sum()
          // then returns an empty default.
          count += metric.sum().data_points_size();
        }
      }
    }
  }
  return count;
}

const std::vector<Signal> &Signals()
{
  // Static, so the lambdas can use it without a capture and scope.get() stays valid for every
  // export.
  static const auto scope = sdk::instrumentationscope::InstrumentationScope::Create("delivery");
  // Built once, on the first call. Index 0 must stay the span signal, because
  // DeliverOverTlsOnlyToATrustedReceiver takes Signals()[0] as spans.
  static const std::vector<Signal> signals = {
      {"spans", "/v1/traces",
       [](const sdk::configuration::Registry &registry, const EntrySettings &settings)
       {
         sdk::configuration::NwpHttpSpanExporterConfiguration model;
         settings.SetOn(&model);
         // The shared_ptr is copied into both lambdas. This keeps the exporter alive after the
         // model and this lambda are gone.
         std::shared_ptr<sdk::trace::SpanExporter> exporter =
             registry.GetNwpHttpSpanBuilder()->Build(&model);
         return SignalExporter{[exporter](int count) { return ExportSpans(*exporter, count); },
                               [exporter]
                               { return static_cast<NwpSpanExporter &>(*exporter).GetStats(); }};
       },
       PartialSuccess<wire::ExportSpansResponse>, CountItems<wire::ExportSpansRequest>},
      {"data points", "/v1/metrics",
       [](const sdk::configuration::Registry &registry, const EntrySettings &settings)
       {
         sdk::configuration::NwpHttpPushMetricExporterConfiguration model;
         settings.SetOn(&model);
         std::shared_ptr<sdk::metrics::PushMetricExporter> exporter =
             registry.GetNwpHttpPushMetricExporterBuilder()->Build(&model);
         return SignalExporter{
             [exporter](int count)
             {
               sdk::metrics::MetricData metric;
               metric.instrument_descriptor.name = "counter";
               metric.aggregation_temporality = sdk::metrics::AggregationTemporality::kCumulative;
               // Each point gets a distinct attribute i, so `count` data points reach the receiver
               // instead of merging into one.
               for (int i = 0; i < count; ++i)
               {
                 metric.point_data_attributes.push_back(
                     {{{"i", std::int64_t{i}}}, sdk::metrics::SumPointData{}});
               }
               // One resource holding one scope, which holds the single metric.
               sdk::metrics::ResourceMetrics data{&TestResource(), {{scope.get(), {metric}}}};
               return exporter->Export(data);
             },
             [exporter] { return static_cast<NwpMetricExporter &>(*exporter).GetStats(); }};
       },
       PartialSuccess<wire::ExportMetricsResponse>, CountItems<wire::ExportMetricsRequest>},
      {"log records", "/v1/logs",
       [](const sdk::configuration::Registry &registry, const EntrySettings &settings)
       {
         sdk::configuration::NwpHttpLogRecordExporterConfiguration model;
         settings.SetOn(&model);
         std::shared_ptr<sdk::logs::LogRecordExporter> exporter =
             registry.GetNwpHttpLogRecordBuilder()->Build(&model);
         return SignalExporter{
             [exporter](int count)
             {
               std::vector<std::unique_ptr<sdk::logs::Recordable>> records;
               for (int i = 0; i < count; ++i)
               {
                 records.push_back(exporter->MakeRecordable());
                 // Each log body is the record's index.
                 records.back()->SetBody(std::int64_t{i});
               }
               return exporter->Export(records);
             },
             [exporter] { return static_cast<NwpLogRecordExporter &>(*exporter).GetStats(); }};
       },
       PartialSuccess<wire::ExportLogsResponse>, CountItems<wire::ExportLogsRequest>},
  };
  return signals;
}

class NwpHttpExporters : public ::testing::Test
{
protected:
  // Each test gets a fresh registry with the nwp_http builders of all three signals registered.
  NwpHttpExporters() { RegisterNwpHttpExporterBuilders(&registry_); }

  sdk::configuration::Registry registry_;
};

// Endpoint, encoding, compression and headers from both sources reach the
// receiver from a configuration entry of each signal.
TEST_F(NwpHttpExporters, SendAsTheirEntrySays)
{
  for (const Signal &signal : Signals())
  {
    SCOPED_TRACE(signal.name);
    // A new receiver for each signal keeps one signal's requests out of the next signal's checks.
    TestReceiver receiver;
    EntrySettings settings;
    settings.endpoint     = receiver.Url(signal.path);
    settings.compression  = "gzip";
    settings.encoding     = NwpHttpEncoding::json;
    settings.headers      = {{"x-api-key", "k1"}};
    // The spaces, the %20 and the entry without '=' test trimming, percent-decoding and the
    // warning about entry 2, respectively.
    settings.headers_list = " x-tenant = acme%20corp , no-equals-sign ";
    // The capture starts before the build because the headers_list warning is logged while
    // building, not while exporting.
    LogCapture log;
    const SignalExporter exporter = signal.build(registry_, settings);
    EXPECT_THAT(log.Lines(LogCapture::LogLevel::Warning),
                ElementsAre(HasSubstr("headers_list entry 2 has no '='")));

    EXPECT_EQ(exporter.export_items(3), ExportResult::kSuccess);
    const std::vector<ReceivedRequest> requests = receiver.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, signal.path);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].Header("Content-Encoding"), "gzip");
    EXPECT_EQ(requests[0].Header("x-api-key"), "k1");
    EXPECT_EQ(requests[0].Header("x-tenant"), "acme corp");
    // kSettings[1] supplies the encoding the body is decoded with, so it has to match the JSON
    // encoding set above.
    EXPECT_EQ(signal.count_items(requests[0], kSettings[1]), 3);
    EXPECT_EQ(exporter.stats().delivered_items, 3u);
  }
}

TEST_F(NwpHttpExporters, RefuseToBuildWithSettingsTheyCannotHonour)
{
  struct Case
  {
    std::function<void(EntrySettings *)> change;
    std::string message;
  };
  // Each case changes one setting of an otherwise valid entry. The build must then throw
  // UnsupportedException with a message containing the given text.
  const Case cases[] = {
      {[](EntrySettings *s) { s->compression = "zstd"; },
       "Unsupported nwp compression (use gzip or none): zstd"},
      {[](EntrySettings *s) { s->ca_file = "/nonexistent/ca.pem"; },
       "Cannot read tls ca_file: /nonexistent/ca.pem"},
      {[](EntrySettings *s) { s->endpoint = "collector:4318/v1"; },
       "nwp_http endpoint is not an http:// or https:// URL: collector:4318/v1"},
      {[](EntrySettings *s) { s->timeout = 0; }, "nwp exporter timeout must be at least 1 ms: 0"},
  };
  for (const Signal &signal : Signals())
  {
    for (const Case &c : cases)
    {
      EntrySettings settings;
      // A well-formed https endpoint, so only the changed setting can make the build fail.
      settings.endpoint = "https://127.0.0.1:4318/v1";
      c.change(&settings);
      EXPECT_THAT(
          [&] { signal.build(registry_, settings); },
          ::testing::ThrowsMessage<sdk::configuration::UnsupportedException>(HasSubstr(c.message)))
          << signal.name;
    }
  }
}

// The first partial success is logged with its count and message; later
// ones only add to the count. The export succeeds either way: the receiver
// took the rest.
TEST_F(NwpHttpExporters, LogAPartialSuccessOnce)
{
  for (const Signal &signal : Signals())
  {
    SCOPED_TRACE(signal.name);
    // kSettings[0] and kSettings[1] cover the protobuf and the JSON encoding.
    for (const Setting &setting : {kSettings[0], kSettings[1]})
    {
      TestReceiver receiver;
      // Only the first two exports meet a scripted partial success: 3 rejected out of 4, then 2
      // rejected with an empty message. The third export is answered without any rejection.
      receiver.Script({signal.partial(setting, 3, "bad\nitems"), signal.partial(setting, 2, "")});
      EntrySettings settings;
      settings.endpoint             = receiver.Url(signal.path);
      settings.encoding             = setting.encoding;
      const SignalExporter exporter = signal.build(registry_, settings);
      // The capture starts after the build, so only warnings logged during export are seen.
      LogCapture log;
      EXPECT_EQ(exporter.export_items(4), ExportResult::kSuccess);
      EXPECT_EQ(exporter.export_items(5), ExportResult::kSuccess);
      EXPECT_EQ(exporter.export_items(6), ExportResult::kSuccess);
      // Only the first partial success is logged. Its newline appears as a space in "bad items".
      EXPECT_THAT(log.Lines(LogCapture::LogLevel::Warning),
                  ElementsAre(HasSubstr(std::string("The receiver rejected 3 of 4 ") + signal.name +
                                        ": bad items")));
      const TransportStats stats = exporter.stats();
      // rejected_items adds up the reported rejections: 3 + 2 = 5. delivered_items counts every
      // item of each accepted request: 4 + 5 + 6 = 15.
      EXPECT_EQ(stats.rejected_items, 5u);
      EXPECT_EQ(stats.delivered_items, 15u);
    }
  }
}

TEST(NwpHttpSpanExporter, RetriesAnUnavailableReceiverThenDelivers)
{
  TestReceiver receiver;
  // Two 503 answers, then the receiver's default answer, give three requests in total.
  receiver.Script({ScriptedResponse::Status(503), ScriptedResponse::Status(503)});
  auto exporter = SpanExporter(FastOptions(receiver.Url()));
  EXPECT_EQ(ExportSpans(*exporter, 7), ExportResult::kSuccess);
  const std::vector<ReceivedRequest> requests = receiver.Requests();
  ASSERT_EQ(requests.size(), 3u);
  // The retried request carries the same bytes as the first, so a retry resends the payload
  // unchanged.
  EXPECT_EQ(requests[0].body, requests[2].body);
  const TransportStats stats = exporter->GetStats();
  EXPECT_EQ(stats.retries, 2u);
  EXPECT_EQ(stats.delivered_items, 7u);
  EXPECT_EQ(stats.dropped_items, 0u);
}

TEST(NwpHttpSpanExporter, WaitsAsRetryAfterAsks)
{
  TestReceiver receiver;
  // A 429 answer whose second argument, "1", asks for a wait of one second.
  receiver.Script({ScriptedResponse::Status(429, "1")});
  auto exporter = SpanExporter(FastOptions(receiver.Url()));
  EXPECT_EQ(ExportSpans(*exporter, 1), ExportResult::kSuccess);
  const std::vector<ReceivedRequest> requests = receiver.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The second request must arrive at least 1000 ms after the first, even with FastOptions.
  EXPECT_GE(requests[1].arrival - requests[0].arrival, milliseconds(1000));
}

// Failures that cannot heal are not retried; a receiver that never answers
// is given up at the timeout. Either way the spans are dropped and counted,
// with one Error line, and the export reports a failure.
TEST(NwpHttpSpanExporter, DropsAndCountsWhatItCannotDeliver)
{
  struct Case
  {
    const char *name;
    ScriptedResponse answer;
    std::size_t requests;
  };
  // Every case allows exactly one request. 400 and 401 are not retried, and the receiver that
  // never answers gets one request that runs into the timeout.
  const Case cases[] = {
      {"400", ScriptedResponse::Status(400), 1},
      {"401", ScriptedResponse::Status(401), 1},
      {"never answers", ScriptedResponse::Act(ScriptedResponse::Action::kNeverAnswer), 1},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    TestReceiver receiver;
    receiver.Script({c.answer});
    ClientOptions options = FastOptions(receiver.Url());
    // The 300 ms timeout bounds the case where the receiver never answers, and the 1500 ms check
    // below leaves room above it.
    options.timeout       = milliseconds(300);
    auto exporter         = SpanExporter(options);
    LogCapture log;
    const auto start = Clock::now();
    EXPECT_EQ(ExportSpans(*exporter, 12), ExportResult::kFailure);
    EXPECT_LT(Clock::now() - start, milliseconds(1500));
    EXPECT_EQ(receiver.Requests().size(), c.requests);
    const TransportStats stats = exporter->GetStats();
    EXPECT_EQ(stats.dropped_items, 12u);
    EXPECT_EQ(stats.failed_requests, 1u);
    EXPECT_EQ(stats.delivered_items, 0u);
    // Exactly one Error line, and it names the 12 dropped items.
    EXPECT_THAT(log.Lines(LogCapture::LogLevel::Error), ElementsAre(HasSubstr("12 items")));
  }
}

// A connection closed before the request was read is a connection failure:
// sent again, never taken for a delivery.
TEST(NwpHttpSpanExporter, SendsAgainWhenTheConnectionClosesMidRequest)
{
  TestReceiver receiver;
  // The first request's connection is closed unread, so the receiver records it with an empty
  // body.
  receiver.Script({ScriptedResponse::Act(ScriptedResponse::Action::kCloseConnection)});
  auto exporter = SpanExporter(FastOptions(receiver.Url()));
  EXPECT_EQ(ExportSpans(*exporter, 2000), ExportResult::kSuccess);
  const std::vector<ReceivedRequest> requests = receiver.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].body.empty());
  // The resent request carries all 2000 spans, decoded with the protobuf setting kSettings[0].
  EXPECT_EQ(CountItems<wire::ExportSpansRequest>(requests[1], kSettings[0]), 2000);
  EXPECT_EQ(exporter->GetStats().delivered_items, 2000u);
}

// Shutdown gives the export in progress its timeout, then ends it at once:
// the caller is never held by a receiver that does not answer.
TEST(NwpHttpSpanExporter, ShutdownEndsAHungExportAndRefusesLaterOnes)
{
  TestReceiver receiver;
  receiver.Script({ScriptedResponse::Act(ScriptedResponse::Action::kNeverAnswer)});
  ClientOptions options = FastOptions(receiver.Url());
  // A 60 s timeout, so only Shutdown can end the hung export within the 3 s bound below.
  options.timeout       = std::chrono::seconds(60);
  auto exporter         = SpanExporter(options);
  LogCapture log;
  // The export runs on another thread because it blocks until Shutdown ends it.
  auto hung = std::async(std::launch::async, [&] { return ExportSpans(*exporter, 3); });
  // Polls until the request reaches the receiver, so that ForceFlush and Shutdown meet an export
  // still in progress.
  while (receiver.RequestCount() == 0)
  {
    std::this_thread::sleep_for(milliseconds(5));
  }
  // ForceFlush cannot finish within 50 ms while the export hangs, so it returns false.
  EXPECT_FALSE(exporter->ForceFlush(milliseconds(50)));
  const auto start = Clock::now();
  // Shutdown returns false because the export did not end within its 100 ms. It still returns long
  // before the 60 s export timeout.
  EXPECT_FALSE(exporter->Shutdown(milliseconds(100)));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
  EXPECT_EQ(hung.get(), ExportResult::kFailure);

  // After Shutdown, an export fails without reaching the receiver, and ForceFlush and a second
  // Shutdown both return false.
  EXPECT_EQ(ExportSpans(*exporter, 4), ExportResult::kFailure);
  EXPECT_EQ(receiver.Requests().size(), 1u);
  EXPECT_FALSE(exporter->ForceFlush());
  EXPECT_FALSE(exporter->Shutdown());
  const TransportStats stats = exporter->GetStats();
  // 3 + 4 = 7 items dropped, over two failed requests: the hung one and the one refused after
  // Shutdown.
  EXPECT_EQ(stats.dropped_items, 7u);
  EXPECT_EQ(stats.failed_requests, 2u);
}

// An export that ends within the timeouts is waited for, not cut short.
TEST(NwpHttpSpanExporter, ForceFlushAndShutdownWaitForTheExportInProgress)
{
  TestReceiver receiver;
  ScriptedResponse slow;
  // The receiver answers after 300 ms. ForceFlush with its default timeout waits for that answer,
  // so the 5 items are already delivered when it returns.
  slow.delay = milliseconds(300);
  receiver.Script({slow});
  auto exporter = SpanExporter(FastOptions(receiver.Url()));
  auto running  = std::async(std::launch::async, [&] { return ExportSpans(*exporter, 5); });
  while (receiver.RequestCount() == 0)
  {
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_TRUE(exporter->ForceFlush());
  EXPECT_EQ(exporter->GetStats().delivered_items, 5u);
  // With no export left in progress, Shutdown succeeds within 100 ms.
  EXPECT_TRUE(exporter->Shutdown(milliseconds(100)));
  EXPECT_EQ(running.get(), ExportResult::kSuccess);
}

// TLS settings of an entry: the receiver's authority, a client certificate,
// and a receiver signed by an authority the entry does not trust.
TEST_F(NwpHttpExporters, DeliverOverTlsOnlyToATrustedReceiver)
{
  const TestCertificates certificates;
  // The receiver presents the server certificate and key, and is also given the CA certificate.
  TestReceiver receiver(TestReceiver::Tls{certificates.server_cert(), certificates.server_key(),
                                          certificates.ca_cert()});
  const Signal &spans = Signals()[0];
  EntrySettings settings;
  settings.endpoint  = receiver.Url(spans.path);
  settings.ca_file   = certificates.ca_cert();
  settings.cert_file = certificates.client_cert();
  settings.key_file  = certificates.client_key();
  // When the entry trusts the right CA and sends a client certificate, exactly one request
  // arrives.
  EXPECT_EQ(spans.build(registry_, settings).export_items(2), ExportResult::kSuccess);
  EXPECT_EQ(receiver.Requests().size(), 1u);

  // When the entry trusts another authority, no request reaches the receiver. The failure is not
  // retried, and both items are dropped.
  settings.ca_file                 = certificates.other_ca_cert();
  const SignalExporter distrustful = spans.build(registry_, settings);
  LogCapture log;
  EXPECT_EQ(distrustful.export_items(2), ExportResult::kFailure);
  EXPECT_EQ(receiver.Requests().size(), 1u);
  EXPECT_EQ(distrustful.stats().dropped_items, 2u);
  EXPECT_EQ(distrustful.stats().retries, 0u);
}
}  // namespace
}  // namespace nerivant::exporters::nwp
