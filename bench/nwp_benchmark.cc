// The nwp protocol on batches of 512 spans and 512 log records: encoding as
// protobuf against JSON (with bytes per item before and after gzip), on
// prepared messages and through the exporters' own records (recording,
// grouping, encoding); one HTTP client and one span exporter posting batches
// to the test receiver on loopback, and one gRPC span exporter calling the
// gRPC test receiver with the same batches.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/exporters/nwp/encoding.h"
#include "nerivant/exporters/nwp/gzip.h"
#include "nerivant/exporters/nwp/http_client.h"
#include "nerivant/exporters/nwp/log_record_exporter.h"
#include "nerivant/exporters/nwp/span_exporter.h"
#include "nerivant/exporters/nwp_grpc/nwp_grpc_span_exporter.h"
#include "nerivant/exporters/nwp_http/nwp_http_span_exporter.h"
#include "nerivant/nwp/v1/logs.pb.h"
#include "nerivant/nwp/v1/trace.pb.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"
#include "nerivant/sdk/trace/span_data.h"
#include "test_grpc_receiver.h"
#include "test_receiver.h"

namespace
{
namespace nwp = nerivant::exporters::nwp;
namespace v1  = nerivant::nwp::v1;
using nerivant::sdk::configuration::NwpHttpEncoding;

// Batch size for every benchmark here: it bounds the loops in Spans, Logs and Recorded, multiplies
// iterations into items processed, and divides body sizes into the per-item counters.
constexpr int kBatch           = 512;
// Base timestamp in nanoseconds since the Unix epoch that every time field is an offset from; it
// fits both uint64 and the signed 64-bit nanoseconds that RecordSpan and RecordLog convert it to.
constexpr std::uint64_t kStart = 1'700'000'000'000'000'000ULL;

// Fills a KeyValue the caller has just appended with add_attributes, using the string case of the
// value.
void SetString(v1::KeyValue *attribute, const char *key, const std::string &value)
{
  attribute->set_key(key);
  attribute->mutable_value()->set_string_value(value);
}

// Same as SetString but with the integer case; RecordSpan and RecordLog tell the two apart only by
// has_string_value.
void SetInt(v1::KeyValue *attribute, const char *key, std::int64_t value)
{
  attribute->set_key(key);
  attribute->mutable_value()->set_int_value(value);
}

// Gives the prepared messages the same five resource attributes and scope name and version that
// BenchResource and BenchScope give the recorded ones, so both paths encode the same data.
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
  // Built once by the lambda on the first call and kept for the program's life, so later calls
  // only return a reference and RecordSpan can read spans from it by index.
  static const v1::ExportSpansRequest request = []
  {
    v1::ExportSpansRequest built;
    // All 512 spans go under one resource and one scope, which is why RecordSpan reads
    // resource_spans(0).scope_spans(0).
    v1::ResourceSpans *resource_spans = built.add_resource_spans();
    v1::ScopeSpans *scope_spans       = resource_spans->add_scope_spans();
    FillResource(resource_spans->mutable_resource(), scope_spans->mutable_scope());
    for (int i = 0; i < kBatch; ++i)
    {
      v1::Span *span = scope_spans->add_spans();
      // Raw id bytes: 16 for a trace id and 8 for a span id, the sizes IdOf later reads as
      // Id::kSize.
      std::string trace_id(16, '\0');
      std::string span_id(8, '\0');
      for (int b = 0; b < 16; ++b)
      {
        // Each byte comes from the span index and byte position, e.g. i = 1, b = 2 gives (31 + 34)
        // & 0xff = 65; the mask keeps values within one byte.
        trace_id[b] = static_cast<char>((i * 31 + b * 17) & 0xff);
      }
      for (int b = 0; b < 8; ++b)
      {
        // The +1 keeps span 0's id from being all zero: i = 0 gives the bytes 1, 8, 15, 22, 29,
        // 36, 43, 50.
        span_id[b] = static_cast<char>((i * 13 + b * 7 + 1) & 0xff);
      }
      span->set_trace_id(trace_id);
      span->set_span_id(span_id);
      // The parent id is the span id with its two 4-byte halves swapped; for span 0 that is 29,
      // 36, 43, 50, 1, 8, 15, 22.
      span->set_parent_span_id(span_id.substr(4) + span_id.substr(0, 4));
      span->set_flags(1);
      span->set_name("GET /api/v1/items/{id}");
      span->set_kind(v1::SPAN_KIND_SERVER);
      // Spans start 1 ms apart and each lasts 734,211 ns; RecordSpan reproduces the end with
      // SetDuration of the same amount.
      span->set_start_time_unix_nano(kStart + static_cast<std::uint64_t>(i) * 1'000'000);
      span->set_end_time_unix_nano(kStart + static_cast<std::uint64_t>(i) * 1'000'000 + 734'211);
      SetString(span->add_attributes(), "http.request.method", "GET");
      // The path carries the span's own number, e.g. span 3 gets /api/v1/items/10003, so the
      // encoder and gzip see values that vary across the batch.
      SetString(span->add_attributes(), "url.path", "/api/v1/items/" + std::to_string(10000 + i));
      SetInt(span->add_attributes(), "http.response.status_code", 200);
      SetString(span->add_attributes(), "server.address", "checkout.internal");
      SetInt(span->add_attributes(), "server.port", 8080);
      SetString(span->add_attributes(), "user_agent.original",
                "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36");
      SetString(span->add_attributes(), "client.address", "10.1.2." + std::to_string(i % 250));
      SetInt(span->add_attributes(), "http.response.body.size", 1000 + i);
      v1::Span::Event *event = span->add_events();
      // The single event falls 500,000 ns after the span's start, inside its 734,211 ns duration.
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
  // Same one-time static construction as in Spans, read by index in RecordLog.
  static const v1::ExportLogsRequest request = []
  {
    v1::ExportLogsRequest built;
    v1::ResourceLogs *resource_logs = built.add_resource_logs();
    v1::ScopeLogs *scope_logs       = resource_logs->add_scope_logs();
    FillResource(resource_logs->mutable_resource(), scope_logs->mutable_scope());
    for (int i = 0; i < kBatch; ++i)
    {
      v1::LogRecord *record = scope_logs->add_log_records();
      // Records are 250 µs apart, and each is observed 900 ns after its own timestamp.
      record->set_time_unix_nano(kStart + static_cast<std::uint64_t>(i) * 250'000);
      record->set_observed_time_unix_nano(kStart + static_cast<std::uint64_t>(i) * 250'000 + 900);
      record->set_severity_number(v1::SEVERITY_NUMBER_INFO);
      record->set_severity_text("INFO");
      // For example, i = 301 gives "order 500301 accepted for customer 7001", because the customer
      // number wraps every 300 records.
      record->mutable_body()->set_string_value("order " + std::to_string(500000 + i) +
                                               " accepted for customer " +
                                               std::to_string(7000 + i % 300));
      SetString(record->add_attributes(), "order.id", std::to_string(500000 + i));
      SetInt(record->add_attributes(), "order.items", 1 + i % 9);
      // Every third record, where i % 3 == 0, pays by card; all others pay by invoice.
      SetString(record->add_attributes(), "payment.method", i % 3 == 0 ? "card" : "invoice");
      SetString(record->add_attributes(), "code.function", "OrderService::Accept");
      // Each id repeats a single byte: record 5 gets sixteen bytes of 5 for its trace id and eight
      // bytes of 15 for its span id.
      record->set_trace_id(std::string(16, static_cast<char>(i & 0xff)));
      record->set_span_id(std::string(8, static_cast<char>((i * 3) & 0xff)));
      record->set_flags(1);
    }
    return built;
  }();
  return request;
}

// Takes the batch as a function pointer so BENCHMARK_CAPTURE can pass &Spans or &Logs; calling it
// before the loop keeps the first-call construction out of the timing.
template <class Request>
void BM_Encode(benchmark::State &state, const Request &(*batch)(), NwpHttpEncoding encoding)
{
  const Request &request = batch();
  std::size_t bytes      = 0;
  for (auto _ : state)
  {
    // Each iteration encodes the whole 512-item request again, and bytes keeps the size of the
    // last body.
    std::optional<std::string> body = nwp::Encode(request, encoding);
    bytes                           = body->size();
    benchmark::DoNotOptimize(body);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
  // Throughput multiplies the last body's size by the iteration count, so it counts every
  // iteration at that size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  // These counters are computed after the loop, so the extra encode and the gzip are not timed.
  // For example, a 262,144-byte body gives bytes_per_item = 262,144 / 512 = 512.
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

// The body is encoded once, outside the loop, so only compression is timed; bytes processed counts
// the uncompressed input.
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
  // The receiver is a local that outlives the client declared after it, so the endpoint answers
  // for the whole loop.
  nwp::testing::TestReceiver receiver;
  receiver.KeepRequests(false);
  nwp::ClientOptions options;
  options.endpoint    = receiver.Url("/v1/traces");
  options.compression = compression;
  nwp::HttpClient client(options, nwp::ContentType(encoding));
  for (auto _ : state)
  {
    // Encoding happens inside the loop, so each timed send includes encoding the batch; Send is
    // also told the item count, kBatch.
    const std::string body = *nwp::Encode(Spans(), encoding);
    // On the first undelivered send the run is marked with an error, and the break stops further
    // sends.
    if (!client.Send(body, kBatch).delivered())
    {
      state.SkipWithError("send failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
// Real time is measured because the receiver works on another thread; the calling thread's CPU
// time would leave out the wait for each response.
BENCHMARK_CAPTURE(BM_SendSpans, protobuf, NwpHttpEncoding::protobuf, nwp::Compression::kNone)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SendSpans, protobuf_gzip, NwpHttpEncoding::protobuf, nwp::Compression::kGzip)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SendSpans, json, NwpHttpEncoding::json, nwp::Compression::kNone)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same spans and log records as above, recorded through the SDK's
// record interfaces into the exporters' own records, as a provider does.
const nerivant::sdk::resource::Resource &BenchResource()
{
  // Matches FillResource's attributes; std::int64_t{4242} selects the 64-bit integer alternative
  // of the attribute value.
  static const nerivant::sdk::resource::Resource resource(
      {{"service.name", "checkout"},
       {"service.version", "2.14.1"},
       {"deployment.environment", "production"},
       {"host.name", "checkout-7d9f8b6c4-x2kqz"},
       {"process.pid", std::int64_t{4242}}});
  return resource;
}

const nerivant::sdk::instrumentationscope::InstrumentationScope &BenchScope()
{
  // The static keeps the created scope alive for the whole program, so every record that refers to
  // it stays valid.
  static const auto scope = nerivant::sdk::instrumentationscope::InstrumentationScope::Create(
      "io.nerivant.http", "1.0.0");
  return *scope;
}

// Views the string's first Id::kSize bytes as an id; the string must hold at least that many
// bytes, which the 16- and 8-byte strings from Spans and Logs do.
template <class Id>
Id IdOf(const std::string &bytes)
{
  return Id(nerivant::nostd::span<const std::uint8_t, Id::kSize>(
      reinterpret_cast<const std::uint8_t *>(bytes.data()), Id::kSize));
}

void RecordSpan(int i, nerivant::sdk::trace::Recordable *span)
{
  namespace trace       = nerivant::trace;
  // Copies the i-th prepared span, so the recorded batch matches what BM_Encode encodes; i must be
  // in [0, kBatch).
  const v1::Span &model = Spans().resource_spans(0).scope_spans(0).spans(i);
  // The context carries trace flags 1 and false for its remote flag, and the parent is the
  // prepared parent id.
  span->SetIdentity(
      trace::SpanContext(IdOf<trace::TraceId>(model.trace_id()),
                         IdOf<trace::SpanId>(model.span_id()), trace::TraceFlags(1), false),
      IdOf<trace::SpanId>(model.parent_span_id()));
  span->SetName(model.name());
  span->SetSpanKind(trace::SpanKind::kServer);
  span->SetStartTime(std::chrono::system_clock::time_point(
      std::chrono::nanoseconds(model.start_time_unix_nano())));
  // An attribute without a string value is read as an integer, which holds because only SetString
  // and SetInt fill these attributes.
  for (const v1::KeyValue &attribute : model.attributes())
  {
    if (attribute.value().has_string_value())
    {
      span->SetAttribute(attribute.key(),
                         nerivant::nostd::string_view(attribute.value().string_value()));
    }
    else
    {
      span->SetAttribute(attribute.key(), attribute.value().int_value());
    }
  }
  // A one-element array viewed as key-value pairs; its string_view points into the static Spans()
  // message, which outlives the call.
  const std::pair<nerivant::nostd::string_view, nerivant::common::AttributeValue> event[] = {
      {"cache.key",
       nerivant::nostd::string_view(model.events(0).attributes(0).value().string_value())}};
  span->AddEvent("cache.miss",
                 std::chrono::system_clock::time_point(
                     std::chrono::nanoseconds(model.events(0).time_unix_nano())),
                 nerivant::common::KeyValueIterableView<decltype(event)>(event), 0);
  span->SetStatus(trace::StatusCode::kOk, "");
  // Equals the prepared span's end minus its start: 734,211 ns.
  span->SetDuration(std::chrono::nanoseconds(734'211));
  // The resource and scope are shared statics, so every record in every batch refers to the same
  // two objects.
  span->SetResource(BenchResource());
  span->SetInstrumentationScope(BenchScope());
}

void RecordLog(int i, nerivant::sdk::logs::Recordable *record)
{
  // Copies the i-th prepared log record in the same way that RecordSpan copies spans.
  const v1::LogRecord &model = Logs().resource_logs(0).scope_logs(0).log_records(i);
  record->SetTimestamp(
      std::chrono::system_clock::time_point(std::chrono::nanoseconds(model.time_unix_nano())));
  record->SetObservedTimestamp(std::chrono::system_clock::time_point(
      std::chrono::nanoseconds(model.observed_time_unix_nano())));
  record->SetSeverity(nerivant::logs::Severity::kInfo);
  record->SetBody(nerivant::nostd::string_view(model.body().string_value()));
  for (const v1::KeyValue &attribute : model.attributes())
  {
    if (attribute.value().has_string_value())
    {
      record->SetAttribute(attribute.key(),
                           nerivant::nostd::string_view(attribute.value().string_value()));
    }
    else
    {
      record->SetAttribute(attribute.key(), attribute.value().int_value());
    }
  }
  record->SetTraceId(IdOf<nerivant::trace::TraceId>(model.trace_id()));
  record->SetSpanId(IdOf<nerivant::trace::SpanId>(model.span_id()));
  record->SetTraceFlags(nerivant::trace::TraceFlags(1));
  record->SetResource(BenchResource());
  record->SetInstrumentationScope(BenchScope());
}

// Builds kBatch default-constructed Kind objects, each filled through a Base pointer by record;
// Kind must derive from Base, and the vector owns the results.
template <class Kind, class Base>
std::vector<std::unique_ptr<Base>> Recorded(void (*record)(int, Base *))
{
  std::vector<std::unique_ptr<Base>> batch;
  for (int i = 0; i < kBatch; ++i)
  {
    batch.push_back(std::make_unique<Kind>());
    record(i, batch.back().get());
  }
  return batch;
}

// Recording a batch into the exporter's records: what the application's
// threads pay, per item.
template <class Kind, class Base>
void Record(benchmark::State &state, void (*record)(int, Base *))
{
  // The vector is a temporary, so each iteration times allocating, filling and destroying all 512
  // records.
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(Recorded<Kind>(record));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}
void BM_RecordSpans(benchmark::State &state)
{
  Record<nwp::SpanRecordable>(state, &RecordSpan);
}
// The same into the SDK's plain span record, which the nwp one replaces.
void BM_RecordSpansAsSpanData(benchmark::State &state)
{
  // This works because RecordSpan fills any SDK span Recordable, so SpanData takes the same calls.
  Record<nerivant::sdk::trace::SpanData>(state, &RecordSpan);
}
void BM_RecordLogs(benchmark::State &state)
{
  Record<nwp::LogRecordable>(state, &RecordLog);
}
BENCHMARK(BM_RecordSpans)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordSpansAsSpanData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordLogs)->Unit(benchmark::kMicrosecond);

// Grouping a recorded batch into its request and encoding it: what the
// processor's thread pays before sending.
template <class Request, class Kind, class Base>
void GroupAndEncode(benchmark::State &state, void (*record)(int, Base *), NwpHttpEncoding encoding)
{
  // The batch is recorded once before the loop, so only grouping and encoding are timed.
  auto batch = Recorded<Kind>(record);
  // A non-owning view over the batch's records, reused by every Request built below.
  const nerivant::nostd::span<std::unique_ptr<Base>> records(batch);
  std::size_t bytes = 0;
  for (auto _ : state)
  {
    // A fresh request is grouped from the same records on every iteration and destroyed at the end
    // of it.
    const Request request(records);
    std::optional<std::string> body = nwp::Encode(request.request(), encoding);
    bytes                           = body->size();
    benchmark::DoNotOptimize(body);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  // One more untimed grouping and encoding after the loop feeds the size counters, as in
  // BM_Encode.
  const Request request(records);
  const std::string body           = *nwp::Encode(request.request(), encoding);
  state.counters["bytes_per_item"] = static_cast<double>(body.size()) / kBatch;
  state.counters["gzip_bytes_per_item"] =
      static_cast<double>(nwp::GzipCompress(body)->size()) / kBatch;
}
void BM_GroupAndEncodeSpans(benchmark::State &state, NwpHttpEncoding encoding)
{
  GroupAndEncode<nwp::SpanRequest, nwp::SpanRecordable>(state, &RecordSpan, encoding);
}
void BM_GroupAndEncodeLogs(benchmark::State &state, NwpHttpEncoding encoding)
{
  GroupAndEncode<nwp::LogRecordRequest, nwp::LogRecordable>(state, &RecordLog, encoding);
}
BENCHMARK_CAPTURE(BM_GroupAndEncodeSpans, protobuf, NwpHttpEncoding::protobuf)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GroupAndEncodeSpans, json, NwpHttpEncoding::json)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GroupAndEncodeLogs, protobuf, NwpHttpEncoding::protobuf)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GroupAndEncodeLogs, json, NwpHttpEncoding::json)
    ->Unit(benchmark::kMicrosecond);

// Exports the same batch of 512 spans again and again through `exporter`.
void ExportBatches(benchmark::State &state, nwp::NwpSpanExporter *exporter)
{
  // Recorded once; each export below receives the same vector.
  auto batch = Recorded<nwp::SpanRecordable>(&RecordSpan);
  for (auto _ : state)
  {
    // Any result other than kSuccess ends the run with an error.
    if (exporter->Export(batch) != nerivant::sdk::common::ExportResult::kSuccess)
    {
      state.SkipWithError("export failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
}

// One span exporter, one batch at a time, to the test receiver on loopback:
// spans per second through grouping, encoding, compression and transport.
// The records are only lent to each export, so the same batch goes again.
void BM_ExportSpans(benchmark::State &state, NwpHttpEncoding encoding, nwp::Compression compression)
{
  nwp::testing::TestReceiver receiver;
  receiver.KeepRequests(false);
  nwp::ClientOptions options;
  options.endpoint    = receiver.Url("/v1/traces");
  options.compression = compression;
  // The exporter is a temporary that lives until the end of this statement, so it is destroyed
  // before the receiver declared above it.
  ExportBatches(state, nwp::NwpHttpSpanExporterFactory::Create(options, encoding).get());
}
BENCHMARK_CAPTURE(BM_ExportSpans, protobuf, NwpHttpEncoding::protobuf, nwp::Compression::kNone)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportSpans, protobuf_gzip, NwpHttpEncoding::protobuf, nwp::Compression::kGzip)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportSpans, json, NwpHttpEncoding::json, nwp::Compression::kNone)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same batches through one gRPC span exporter to the gRPC test receiver
// on loopback: the ratio to BM_ExportSpans/protobuf is what the transport
// costs or saves.
void BM_ExportSpansGrpc(benchmark::State &state, nwp::Compression compression)
{
  nwp::testing::TestGrpcReceiver receiver;
  receiver.KeepCalls(false);
  nwp::ClientOptions options;
  // The gRPC receiver gives an endpoint with no path, unlike the HTTP receiver's
  // Url("/v1/traces").
  options.endpoint    = receiver.Endpoint();
  options.compression = compression;
  // Create takes no encoding here, so both gRPC rows are labelled protobuf.
  ExportBatches(state, nwp::NwpGrpcSpanExporterFactory::Create(options).get());
}
BENCHMARK_CAPTURE(BM_ExportSpansGrpc, protobuf, nwp::Compression::kNone)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportSpansGrpc, protobuf_gzip, nwp::Compression::kGzip)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
}  // namespace
