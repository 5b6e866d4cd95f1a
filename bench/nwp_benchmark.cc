// The nwp protocol on batches of 512 spans and 512 log records: encoding as
// protobuf against JSON (with bytes per item before and after gzip), and
// one HTTP client posting batches to the test receiver on loopback.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "nerivant/exporters/nwp/encoding.h"
#include "nerivant/exporters/nwp/gzip.h"
#include "nerivant/exporters/nwp/http_client.h"
#include "nerivant/nwp/v1/logs.pb.h"
#include "nerivant/nwp/v1/trace.pb.h"
#include "test_receiver.h"

namespace
{
namespace nwp = nerivant::exporters::nwp;
namespace v1  = nerivant::nwp::v1;
using nerivant::sdk::configuration::NwpHttpEncoding;

constexpr int kBatch           = 512;
constexpr std::uint64_t kStart = 1'700'000'000'000'000'000ULL;

void SetString(v1::KeyValue *attribute, const char *key, const std::string &value)
{
  attribute->set_key(key);
  attribute->mutable_value()->set_string_value(value);
}

void SetInt(v1::KeyValue *attribute, const char *key, std::int64_t value)
{
  attribute->set_key(key);
  attribute->mutable_value()->set_int_value(value);
}

void FillResource(v1::Resource *resource, v1::InstrumentationScope *scope)
{
  SetString(resource->add_attributes(), "service.name", "checkout");
  SetString(resource->add_attributes(), "service.version", "2.14.1");
  SetString(resource->add_attributes(), "deployment.environment", "production");
  SetString(resource->add_attributes(), "host.name", "checkout-7d9f8b6c4-x2kqz");
  SetInt(resource->add_attributes(), "process.pid", 4242);
  scope->set_name("io.nerivant.http");
  scope->set_version("1.0.0");
}

// A server span as an HTTP instrumentation makes it: 8 attributes, one
// event, a status.
const v1::ExportSpansRequest &Spans()
{
  static const v1::ExportSpansRequest request = []
  {
    v1::ExportSpansRequest built;
    v1::ResourceSpans *resource_spans = built.add_resource_spans();
    v1::ScopeSpans *scope_spans       = resource_spans->add_scope_spans();
    FillResource(resource_spans->mutable_resource(), scope_spans->mutable_scope());
    for (int i = 0; i < kBatch; ++i)
    {
      v1::Span *span = scope_spans->add_spans();
      std::string trace_id(16, '\0');
      std::string span_id(8, '\0');
      for (int b = 0; b < 16; ++b)
      {
        trace_id[b] = static_cast<char>((i * 31 + b * 17) & 0xff);
      }
      for (int b = 0; b < 8; ++b)
      {
        span_id[b] = static_cast<char>((i * 13 + b * 7 + 1) & 0xff);
      }
      span->set_trace_id(trace_id);
      span->set_span_id(span_id);
      span->set_parent_span_id(span_id.substr(4) + span_id.substr(0, 4));
      span->set_flags(1);
      span->set_name("GET /api/v1/items/{id}");
      span->set_kind(v1::SPAN_KIND_SERVER);
      span->set_start_time_unix_nano(kStart + static_cast<std::uint64_t>(i) * 1'000'000);
      span->set_end_time_unix_nano(kStart + static_cast<std::uint64_t>(i) * 1'000'000 + 734'211);
      SetString(span->add_attributes(), "http.request.method", "GET");
      SetString(span->add_attributes(), "url.path", "/api/v1/items/" + std::to_string(10000 + i));
      SetInt(span->add_attributes(), "http.response.status_code", 200);
      SetString(span->add_attributes(), "server.address", "checkout.internal");
      SetInt(span->add_attributes(), "server.port", 8080);
      SetString(span->add_attributes(), "user_agent.original",
                "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36");
      SetString(span->add_attributes(), "client.address", "10.1.2." + std::to_string(i % 250));
      SetInt(span->add_attributes(), "http.response.body.size", 1000 + i);
      v1::Span::Event *event = span->add_events();
      event->set_time_unix_nano(kStart + static_cast<std::uint64_t>(i) * 1'000'000 + 500'000);
      event->set_name("cache.miss");
      SetString(event->add_attributes(), "cache.key", "item:" + std::to_string(10000 + i));
      span->mutable_status()->set_code(v1::STATUS_CODE_OK);
    }
    return built;
  }();
  return request;
}

// A log record as an application writes it: a message and 4 attributes,
// inside a span.
const v1::ExportLogsRequest &Logs()
{
  static const v1::ExportLogsRequest request = []
  {
    v1::ExportLogsRequest built;
    v1::ResourceLogs *resource_logs = built.add_resource_logs();
    v1::ScopeLogs *scope_logs       = resource_logs->add_scope_logs();
    FillResource(resource_logs->mutable_resource(), scope_logs->mutable_scope());
    for (int i = 0; i < kBatch; ++i)
    {
      v1::LogRecord *record = scope_logs->add_log_records();
      record->set_time_unix_nano(kStart + static_cast<std::uint64_t>(i) * 250'000);
      record->set_observed_time_unix_nano(kStart + static_cast<std::uint64_t>(i) * 250'000 + 900);
      record->set_severity_number(v1::SEVERITY_NUMBER_INFO);
      record->set_severity_text("INFO");
      record->mutable_body()->set_string_value("order " + std::to_string(500000 + i) +
                                               " accepted for customer " +
                                               std::to_string(7000 + i % 300));
      SetString(record->add_attributes(), "order.id", std::to_string(500000 + i));
      SetInt(record->add_attributes(), "order.items", 1 + i % 9);
      SetString(record->add_attributes(), "payment.method", i % 3 == 0 ? "card" : "invoice");
      SetString(record->add_attributes(), "code.function", "OrderService::Accept");
      record->set_trace_id(std::string(16, static_cast<char>(i & 0xff)));
      record->set_span_id(std::string(8, static_cast<char>((i * 3) & 0xff)));
      record->set_flags(1);
    }
    return built;
  }();
  return request;
}

template <class Request>
void BM_Encode(benchmark::State &state, const Request &(*batch)(), NwpHttpEncoding encoding)
{
  const Request &request = batch();
  std::size_t bytes      = 0;
  for (auto _ : state)
  {
    std::optional<std::string> body = nwp::Encode(request, encoding);
    bytes                           = body->size();
    benchmark::DoNotOptimize(body);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  const std::string body           = *nwp::Encode(request, encoding);
  state.counters["bytes_per_item"] = static_cast<double>(body.size()) / kBatch;
  state.counters["gzip_bytes_per_item"] =
      static_cast<double>(nwp::GzipCompress(body)->size()) / kBatch;
}
BENCHMARK_CAPTURE(BM_Encode, spans_protobuf, &Spans, NwpHttpEncoding::protobuf)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Encode, spans_json, &Spans, NwpHttpEncoding::json)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Encode, logs_protobuf, &Logs, NwpHttpEncoding::protobuf)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Encode, logs_json, &Logs, NwpHttpEncoding::json)
    ->Unit(benchmark::kMicrosecond);

void BM_GzipSpans(benchmark::State &state)
{
  const std::string body = *nwp::Encode(Spans(), NwpHttpEncoding::protobuf);
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(nwp::GzipCompress(body));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_GzipSpans)->Unit(benchmark::kMicrosecond);

// One client, one batch at a time, to the test receiver on loopback: spans
// per second through the transport (the receiver's own work included).
void BM_SendSpans(benchmark::State &state, NwpHttpEncoding encoding, nwp::Compression compression)
{
  nwp::testing::TestReceiver receiver;
  receiver.KeepRequests(false);
  nwp::ClientOptions options;
  options.endpoint    = receiver.Url("/v1/traces");
  options.compression = compression;
  nwp::HttpClient client(options, nwp::ContentType(encoding));
  for (auto _ : state)
  {
    const std::string body = *nwp::Encode(Spans(), encoding);
    if (!client.Send(body, kBatch).delivered())
    {
      state.SkipWithError("send failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
BENCHMARK_CAPTURE(BM_SendSpans, protobuf, NwpHttpEncoding::protobuf, nwp::Compression::kNone)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SendSpans, protobuf_gzip, NwpHttpEncoding::protobuf, nwp::Compression::kGzip)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SendSpans, json, NwpHttpEncoding::json, nwp::Compression::kNone)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
}  // namespace
