// How the nwp gRPC transport and exporters deliver, fail and stop: every
// field of each signal's request intact with and without gzip, metadata,
// retries of what may heal within the timeout and of nothing else, server
// pushback, TLS with and without client certificates, Shutdown ending a hung
// call, and builders refusing settings they cannot honour.

#include <gmock/gmock.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "configuration/log_capture.h"
#include "nerivant/exporters/nwp/grpc_client.h"
#include "nerivant/exporters/nwp_grpc/nwp_grpc_exporters.h"
#include "nerivant/exporters/nwp_grpc/nwp_grpc_span_exporter.h"
#include "nerivant/nwp/v1/logs.pb.h"
#include "nerivant/nwp/v1/metrics.pb.h"
#include "nerivant/nwp/v1/trace.pb.h"
#include "nerivant/sdk/configuration/nwp_grpc_log_record_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_grpc_push_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/nwp_grpc_span_exporter_builder.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "test_certificates.h"
#include "test_grpc_receiver.h"

namespace nerivant::exporters::nwp
{
namespace
{
using namespace testing;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using sdk::configuration::testing::LogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// gRPC status codes, as the receiver's script takes them.
enum Code : int
{
  kOk                = 0,
  kCancelled         = 1,
  kInvalidArgument   = 3,
  kDeadlineExceeded  = 4,
  kPermissionDenied  = 7,
  kResourceExhausted = 8,
  kAborted           = 10,
  kUnimplemented     = 12,
  kInternal          = 13,
  kUnavailable       = 14,
};

// The widest oneof of `type` or of its singular message fields: how many
// siblings a repeated field of `type` needs for every member to appear.
int OneofWidth(const google::protobuf::Descriptor *type)
{
  // Starting at 2 gives even a type without oneofs two sibling elements, matching the two values
  // repeated scalars get.
  int width = 2;
  for (int i = 0; i < type->oneof_decl_count(); ++i)
  {
    width = std::max(width, type->oneof_decl(i)->field_count());
  }
  for (int i = 0; i < type->field_count(); ++i)
  {
    const FieldDescriptor *field = type->field(i);
    // Only singular message fields of another type are looked into, one level down. Example: a
    // type with a 2-member oneof whose singular field holds a 5-member oneof gives 5, so five
    // siblings let each of those five members appear once.
    if (field->message_type() != nullptr && !field->is_repeated() && field->message_type() != type)
    {
      for (int j = 0; j < field->message_type()->oneof_decl_count(); ++j)
      {
        width = std::max(width, field->message_type()->oneof_decl(j)->field_count());
      }
    }
  }
  return width;
}

// Sets every field of `message` to a value unlike its default, nested
// messages down to `depth`; of each oneof the member `variant` picks.
// Repeated messages get one element per member of their widest oneof, so
// every kind of value is carried somewhere.
void FillEveryField(Message *message, int variant, int depth)
{
  const google::protobuf::Reflection *reflection = message->GetReflection();
  const google::protobuf::Descriptor *type       = message->GetDescriptor();
  for (int i = 0; i < type->field_count(); ++i)
  {
    const FieldDescriptor *field = type->field(i);
    const auto *oneof            = field->real_containing_oneof();
    // Only the oneof member at variant modulo the oneof's size is set; variant 4 in a 3-member
    // oneof sets member index 1. Setting more than one member would leave only the last anyway.
    if (oneof != nullptr && field->index_in_oneof() != variant % oneof->field_count())
    {
      continue;
    }
    // Repeated scalars and strings get two values, so element count and order take part in the
    // comparison.
    const int n = field->is_repeated() ? 2 : 1;
    switch (field->cpp_type())
    {
      case FieldDescriptor::CPPTYPE_MESSAGE:
        // Depth 0 leaves message fields unset, which ends recursion through self-referencing
        // types; EveryField starts at 8.
        if (depth == 0)
        {
          break;
        }
        if (field->is_repeated())
        {
          // Element k gets variant k, so across OneofWidth siblings each member of the widest
          // oneof is chosen once.
          for (int k = 0; k < OneofWidth(field->message_type()); ++k)
          {
            FillEveryField(reflection->AddMessage(message, field), k, depth - 1);
          }
        }
        else
        {
          // A singular message keeps its parent's variant.
          FillEveryField(reflection->MutableMessage(message, field), variant, depth - 1);
        }
        break;
      case FieldDescriptor::CPPTYPE_STRING:
        for (int k = 0; k < n; ++k)
        {
          // Bytes hold a zero byte, which only survives if lengths are kept. Strings hold
          // non-ASCII bytes and differ per element through variant + k.
          const std::string value = field->type() == FieldDescriptor::TYPE_BYTES
                                        ? std::string("\x00\xff\x01", 3)
                                        : "v\xc3\xa9" + std::to_string(variant + k);
          field->is_repeated() ? reflection->AddString(message, field, value)
                               : reflection->SetString(message, field, value);
        }
        break;
#define NERIVANT_FILL(CPPTYPE, Type, value)                                \
  case FieldDescriptor::CPPTYPE:                                           \
    for (int k = 0; k < n; ++k)                                            \
    {                                                                      \
      field->is_repeated() ? reflection->Add##Type(message, field, value)  \
                           : reflection->Set##Type(message, field, value); \
    }                                                                      \
    break;
        // Values sit away from defaults and near type limits: negative int32, the int64 minimum, a
        // uint32 above the int32 range, and the uint64 maximum. Floating values -2.5 + variant and
        // 0.5 + variant are never zero for an integer variant, and enums take the last declared
        // value.
        NERIVANT_FILL(CPPTYPE_INT32, Int32, -7 - variant)
        NERIVANT_FILL(CPPTYPE_INT64, Int64, std::numeric_limits<std::int64_t>::min() + variant)
        NERIVANT_FILL(CPPTYPE_UINT32, UInt32, 4'000'000'000u + variant)
        NERIVANT_FILL(CPPTYPE_UINT64, UInt64, std::numeric_limits<std::uint64_t>::max() - variant)
        NERIVANT_FILL(CPPTYPE_DOUBLE, Double, -2.5 + variant)
        NERIVANT_FILL(CPPTYPE_FLOAT, Float, 0.5f + static_cast<float>(variant))
        NERIVANT_FILL(CPPTYPE_BOOL, Bool, true)
        NERIVANT_FILL(CPPTYPE_ENUM, EnumValue,
                      field->enum_type()->value(field->enum_type()->value_count() - 1)->number())
#undef NERIVANT_FILL
    }
  }
}

template <class Request>
Request EveryField()
{
  Request request;
  // Filling is deterministic, so two calls give equal messages; the delivery test relies on this
  // to rebuild the expected request.
  FillEveryField(&request, 0, 8);
  return request;
}

ClientOptions FastOptions(const std::string &endpoint, Compression compression = Compression::kNone)
{
  ClientOptions options;
  options.endpoint              = endpoint;
  options.compression           = compression;
  // The 10 s timeout leaves room for retries, while 10 to 40 ms of backoff keeps retry tests
  // short. Four attempts cover two scripted failures followed by a success.
  options.timeout               = std::chrono::seconds(10);
  options.retry.max_attempts    = 4;
  options.retry.initial_backoff = milliseconds(10);
  options.retry.max_backoff     = milliseconds(40);
  return options;
}

::testing::AssertionResult SameMessage(const Message &expected, const Message &actual)
{
  google::protobuf::util::MessageDifferencer differencer;
  std::string report;
  // Compare writes the differences into `report`; only the first 2000 characters go into the
  // failure.
  differencer.ReportDifferencesToString(&report);
  if (differencer.Compare(expected, actual))
  {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << report.substr(0, 2000);
}

// Type-erases one signal so tests can loop over all three: fresh request and response messages,
// and the requests the receiver got under the service's name.
struct Service
{
  NwpService service;
  const char *name;
  std::function<std::unique_ptr<Message>()> request;   // with every field set
  std::function<std::unique_ptr<Message>()> response;  // empty
  std::function<std::vector<std::string>(const TestGrpcReceiver &)> received;  // serialized
};

template <class Request, class Response>
Service MakeService(NwpService service, const char *name)
{
  return Service{service, name, [] { return std::make_unique<Request>(EveryField<Request>()); },
                 [] { return std::make_unique<Response>(); },
                 [name](const TestGrpcReceiver &receiver)
                 {
                   std::vector<std::string> serialized;
                   for (const Request &request : receiver.Requests<Request>(name))
                   {
                     // Re-serialized so the caller can parse each request into the type-erased
                     // message from `request`.
                     serialized.push_back(request.SerializeAsString());
                   }
                   return serialized;
                 }};
}

const std::vector<Service> &Services()
{
  // Built once, on first use; each name is the one the receiver's Requests lookup is given.
  static const std::vector<Service> services = {
      MakeService<wire::ExportSpansRequest, wire::ExportSpansResponse>(
          NwpService::kTrace, "nerivant.nwp.v1.TraceService"),
      MakeService<wire::ExportMetricsRequest, wire::ExportMetricsResponse>(
          NwpService::kMetrics, "nerivant.nwp.v1.MetricsService"),
      MakeService<wire::ExportLogsRequest, wire::ExportLogsResponse>(NwpService::kLogs,
                                                                     "nerivant.nwp.v1.LogsService"),
  };
  return services;
}

// A small span request of `count` spans.
wire::ExportSpansRequest Spans(int count)
{
  wire::ExportSpansRequest request;
  // One resource and one scope hold all the spans, named "0", "1" and so on.
  auto *scope = request.add_resource_spans()->add_scope_spans();
  for (int i = 0; i < count; ++i)
  {
    scope->add_spans()->set_name(std::to_string(i));
  }
  return request;
}

// Every field of each signal's request reaches its service intact, plain or
// gzip-compressed, with the configured metadata; the response (here a
// partial success) comes back.
TEST(NwpGrpcTransport, DeliversEveryFieldOfEachSignal)
{
  // One receiver serves all six runs, so `before` is taken to check that each run adds exactly one
  // call.
  TestGrpcReceiver receiver;
  for (const Compression compression : {Compression::kNone, Compression::kGzip})
  {
    for (const Service &service : Services())
    {
      SCOPED_TRACE(std::string(service.name) + (compression == Compression::kGzip ? ", gzip" : ""));
      ClientOptions options = FastOptions(receiver.Endpoint(), compression);
      // The key is mixed-case, while the received metadata is looked up lower-case below.
      options.headers       = {{"X-Api-Key", "secret"}, {"x-tenant", "acme"}};
      GrpcMessageTransport transport(options, false, service.service);
      // Each send is answered with 3 rejected items and a message, which must show up in
      // `response`.
      receiver.Script({[]
                       {
                         GrpcScriptedResponse partial;
                         partial.rejected         = 3;
                         partial.rejected_message = "too old";
                         return partial;
                       }()});
      const auto request       = service.request();
      const auto response      = service.response();
      const std::size_t before = receiver.Calls().size();
      // An item count of 1 is what delivered_items must report for this fresh transport.
      ASSERT_TRUE(transport.Send(*request, 1, response.get()));
      EXPECT_THAT(response->ShortDebugString(), HasSubstr("rejected_count: 3"));
      EXPECT_THAT(response->ShortDebugString(), HasSubstr("too old"));

      const std::vector<GrpcReceivedCall> calls = receiver.Calls();
      ASSERT_EQ(calls.size(), before + 1);
      const GrpcReceivedCall &call = calls.back();
      EXPECT_EQ(call.Metadata("x-api-key"), "secret");
      EXPECT_EQ(call.Metadata("x-tenant"), "acme");
      EXPECT_THAT(call.Metadata("user-agent"), HasSubstr("nerivant-nwp/"));
      const auto received = service.received(receiver);
      ASSERT_FALSE(received.empty());
      auto expected = service.request();
      // A size over 10,000 bytes shows the filler reached deeply nested fields.
      EXPECT_GT(expected->ByteSizeLong(), 10'000u);
      auto actual = service.request();
      // `received` holds every request this service got so far, two by the gzip run; the last one
      // is this run's.
      ASSERT_TRUE(actual->ParseFromString(received.back()));
      EXPECT_TRUE(SameMessage(*expected, *actual));
      EXPECT_EQ(transport.GetStats().delivered_items, 1u);
    }
  }
}

// What may heal is tried again (honouring the server's pushback) within the
// timeout; anything else is dropped at once, counted and logged once.
TEST(NwpGrpcTransport, RetriesOnlyWhatMayHeal)
{
  struct Case
  {
    Code code;
    bool retried;
  };
  // The first four codes are expected to be retried, the other five dropped at once.
  const Case cases[] = {
      {kUnavailable, true},      {kResourceExhausted, true}, {kAborted, true},
      {kDeadlineExceeded, true}, {kInvalidArgument, false},  {kPermissionDenied, false},
      {kUnimplemented, false},   {kInternal, false},         {kCancelled, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.code);
    TestGrpcReceiver receiver;
    GrpcMessageTransport transport(FastOptions(receiver.Endpoint()), false, NwpService::kTrace);
    // Two failures, then a normal answer once the script runs out. A retried code needs 3 calls
    // and 2 retries to deliver 3 items; a refused code stops after 1 call with 3 items dropped.
    receiver.Script({GrpcScriptedResponse::Status(c.code), GrpcScriptedResponse::Status(c.code)});
    // Captures warnings and above, but only error lines are checked: exactly one for a refused
    // code.
    LogCapture log(LogCapture::LogLevel::Warning);
    wire::ExportSpansResponse response;
    EXPECT_EQ(transport.Send(Spans(3), 3, &response), c.retried);
    const TransportStats stats = transport.GetStats();
    EXPECT_EQ(receiver.CallCount(), c.retried ? 3u : 1u);
    EXPECT_EQ(stats.retries, c.retried ? 2u : 0u);
    EXPECT_EQ(stats.delivered_items, c.retried ? 3u : 0u);
    EXPECT_EQ(stats.dropped_items, c.retried ? 0u : 3u);
    if (!c.retried)
    {
      EXPECT_THAT(log.Lines(LogCapture::LogLevel::Error),
                  ElementsAre(HasSubstr("3 items for " + receiver.Endpoint() +
                                        " dropped (refused, not retried, 1 attempt(s)): gRPC "
                                        "status " +
                                        std::to_string(c.code))));
    }
  }
}

TEST(NwpGrpcTransport, WaitsAsTheServerPushbackAsks)
{
  TestGrpcReceiver receiver;
  GrpcMessageTransport transport(FastOptions(receiver.Endpoint()), false, NwpService::kTrace);
  // The first failure asks for a 300 ms wait, so the second call may not arrive sooner. The
  // second's -1 stops retrying even though UNAVAILABLE is otherwise retried, leaving Send false
  // after 2 calls.
  receiver.Script({GrpcScriptedResponse::Status(kResourceExhausted, "300"),
                   GrpcScriptedResponse::Status(kUnavailable, "-1")});
  wire::ExportSpansResponse response;
  EXPECT_FALSE(transport.Send(Spans(1), 1, &response));
  const auto calls = receiver.Calls();
  ASSERT_EQ(calls.size(), 2u);  // the negative pushback asks not to retry
  EXPECT_GE(calls[1].arrival - calls[0].arrival, milliseconds(300));
  // "12" reads as 12 ms; "1x" and an empty text give no value.
  EXPECT_EQ(detail::ParseRetryPushback("12"), milliseconds(12));
  EXPECT_EQ(detail::ParseRetryPushback("1x"), std::nullopt);
  EXPECT_EQ(detail::ParseRetryPushback(""), std::nullopt);
}

// gzip is gzip: a receiver refusing it refuses exactly the compressed calls.
TEST(NwpGrpcTransport, CompressesWithGzipWhenAsked)
{
  TestGrpcReceiver::Options options;
  // This receiver refuses gzip-compressed calls, so only the uncompressed send may succeed.
  options.accept_gzip = false;
  TestGrpcReceiver receiver(options);
  for (const Compression compression : {Compression::kNone, Compression::kGzip})
  {
    GrpcMessageTransport transport(FastOptions(receiver.Endpoint(), compression), false,
                                   NwpService::kTrace);
    wire::ExportSpansResponse response;
    EXPECT_EQ(transport.Send(Spans(1), 1, &response), compression == Compression::kNone);
  }
}

// A receiver that never answers, or no receiver at all, costs at most one
// timeout: the export is given up in time and its items counted as dropped.
TEST(NwpGrpcTransport, GivesUpWithinTheTimeout)
{
  TestGrpcReceiver receiver;
  receiver.Script({GrpcScriptedResponse::NeverAnswer()});
  // The port of a receiver destroyed at the end of this block serves as the endpoint with no
  // receiver.
  int free_port = 0;
  {
    TestGrpcReceiver closed;
    free_port = closed.port();
  }
  for (const std::string &endpoint :
       {receiver.Endpoint(), "http://127.0.0.1:" + std::to_string(free_port)})
  {
    SCOPED_TRACE(endpoint);
    ClientOptions options = FastOptions(endpoint);
    // With a 400 ms timeout, the hung call must last at least 300 ms, leaving slack below 400, and
    // under 1500 ms.
    options.timeout       = milliseconds(400);
    const auto built      = Clock::now();
    auto exporter         = NwpGrpcSpanExporterFactory::Create(options);
    EXPECT_LT(Clock::now() - built, milliseconds(200));  // building never connects
    std::vector<std::unique_ptr<sdk::trace::Recordable>> spans;
    spans.push_back(exporter->MakeRecordable());
    spans.push_back(exporter->MakeRecordable());
    const auto start = Clock::now();
    EXPECT_EQ(exporter->Export(spans), sdk::common::ExportResult::kFailure);
    // Only the hung receiver gets a lower bound; for the closed port only the upper bound is
    // checked.
    if (endpoint == receiver.Endpoint())
    {
      EXPECT_GE(Clock::now() - start, milliseconds(300));
    }
    EXPECT_LT(Clock::now() - start, milliseconds(1500));
    // Both recordables count as dropped, whichever way the export failed.
    EXPECT_EQ(exporter->GetStats().dropped_items, 2u);
  }
}

TEST(NwpGrpcTransport, ShutdownEndsAHungCallAndRefusesLaterOnes)
{
  TestGrpcReceiver receiver;
  receiver.Script({GrpcScriptedResponse::NeverAnswer()});
  auto exporter = NwpGrpcSpanExporterFactory::Create(FastOptions(receiver.Endpoint()));
  std::vector<std::unique_ptr<sdk::trace::Recordable>> spans;
  spans.push_back(exporter->MakeRecordable());
  // The export runs on another thread so Shutdown can be called while it hangs.
  auto result = std::async(std::launch::async, [&] { return exporter->Export(spans); });
  // Polling until the receiver has the call makes Shutdown meet an in-flight call, not an unsent
  // one.
  while (receiver.CallCount() == 0)
  {
    std::this_thread::sleep_for(milliseconds(5));
  }
  const auto start = Clock::now();
  // A zero wait with a call in flight must report false, yet the hung export must still end well
  // inside the 10 s timeout of FastOptions.
  EXPECT_FALSE(exporter->Shutdown(std::chrono::microseconds(0)));
  EXPECT_EQ(result.get(), sdk::common::ExportResult::kFailure);
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
  // After Shutdown the export fails without reaching the receiver, so the call count stays 1.
  // dropped_items becomes 2: one span from the hung call and one from this refused export.
  EXPECT_EQ(exporter->Export(spans), sdk::common::ExportResult::kFailure);
  EXPECT_EQ(receiver.CallCount(), 1u);
  EXPECT_EQ(exporter->GetStats().dropped_items, 2u);
}

// Which targets and security endpoints get, and what they refuse.
TEST(NwpGrpcTransport, ReadsEndpointsAsDocumented)
{
  struct Case
  {
    const char *endpoint;
    bool insecure;
    const char *target;  // null: refused
    bool tls;
  };
  const Case cases[] = {
      {"http://localhost:4317", false, "localhost:4317", false},
      {"http://localhost:4317/", true, "localhost:4317", false},
      {"https://collector:4317", false, "collector:4317", true},
      {"https://collector:4317", true, "collector:4317", true},  // the scheme wins
      {"HTTPS://[::1]:4317", false, "[::1]:4317", true},
      {"http://[::1]", false, "[::1]:80", false},
      {"https://collector", false, "collector:443", true},
      {"collector:4317", false, "collector:4317", true},
      {"collector:4317", true, "collector:4317", false},
      {"dns:///collector:4317", true, "dns:///collector:4317", false},
      {"unix:///run/nwp.sock", true, "unix:///run/nwp.sock", false},
      {"http://localhost:4317/v1/traces", false, nullptr, false},
      {"https://collector:4317?x=1", false, nullptr, false},
      {"http://", false, nullptr, false},
      {"http://:4317", false, nullptr, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.endpoint);
    if (c.target == nullptr)
    {
      EXPECT_THROW(ParseGrpcEndpoint(c.endpoint, c.insecure),
                   sdk::configuration::UnsupportedException);
      continue;
    }
    const GrpcTarget target = ParseGrpcEndpoint(c.endpoint, c.insecure);
    EXPECT_EQ(target.target, c.target);
    EXPECT_EQ(target.tls, c.tls);
  }
}

// Settings the builders cannot honour fail the build, naming the value;
// TLS files of a plaintext endpoint are never read, so they cannot fail it.
TEST(NwpGrpcExporters, RefuseToBuildWithSettingsTheyCannotHonour)
{
  sdk::configuration::Registry registry;
  // Builders are fetched from the registry, so each slot the Register functions fill is exercised
  // too.
  RegisterNwpGrpcExporterBuilders(&registry);
  struct Case
  {
    const char *endpoint;
    const char *compression;
    const char *header;
    const char *ca_file;
    bool insecure;
    const char *error;  // null: builds
  };
  // zstd is refused as a compression. A missing CA fails an https endpoint and also a scheme-less
  // one with insecure false, which means TLS. A space in a header name and a path in the endpoint
  // fail. The last two build: plaintext endpoints never read the missing CA, and an upper-case
  // header name is accepted.
  const Case cases[] = {
      {"http://127.0.0.1:1", "zstd", "x-a", "", false, "zstd"},
      {"https://127.0.0.1:1", "gzip", "x-a", "/no/such/ca.pem", false, "/no/such/ca.pem"},
      {"127.0.0.1:1", "", "x-a", "/no/such/ca.pem", false, "/no/such/ca.pem"},
      {"http://127.0.0.1:1", "", "x a", "", false, "x a"},
      {"http://127.0.0.1:1/v1/traces", "", "x-a", "", false, "http://127.0.0.1:1/v1/traces"},
      {"http://127.0.0.1:1", "gzip", "X-Upper", "/no/such/ca.pem", false, nullptr},
      {"127.0.0.1:1", "none", "x-a", "/no/such/ca.pem", true, nullptr},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::string(c.endpoint) + " " + c.compression + " " + c.header);
    // The same settings go into all three configurations, since each builder must treat them
    // alike; headers_list takes name=value.
    const auto fill = [&](auto *model)
    {
      model->endpoint      = c.endpoint;
      model->compression   = c.compression;
      model->headers_list  = std::string(c.header) + "=v";
      model->tls           = std::make_unique<sdk::configuration::GrpcTlsConfiguration>();
      model->tls->ca_file  = c.ca_file;
      model->tls->insecure = c.insecure;
    };
    sdk::configuration::NwpGrpcSpanExporterConfiguration spans;
    sdk::configuration::NwpGrpcPushMetricExporterConfiguration metrics;
    sdk::configuration::NwpGrpcLogRecordExporterConfiguration logs;
    fill(&spans);
    fill(&metrics);
    fill(&logs);
    const std::vector<std::function<bool()>> builds = {
        [&] { return registry.GetNwpGrpcSpanBuilder()->Build(&spans) != nullptr; },
        [&] { return registry.GetNwpGrpcPushMetricExporterBuilder()->Build(&metrics) != nullptr; },
        [&] { return registry.GetNwpGrpcLogRecordBuilder()->Build(&logs) != nullptr; },
    };
    for (const auto &build : builds)
    {
      if (c.error == nullptr)
      {
        EXPECT_TRUE(build());
        continue;
      }
      // A case with an error must throw UnsupportedException naming the value; returning at all,
      // null or not, counts as a failure.
      try
      {
        build();
        ADD_FAILURE() << "built";
      }
      catch (const sdk::configuration::UnsupportedException &e)
      {
        EXPECT_THAT(e.what(), HasSubstr(c.error));
      }
    }
  }
}

// Only a receiver whose certificate chains to the configured authority gets
// the data; a receiver that asks for a client certificate gets one.
TEST(NwpGrpcTransport, DeliversOverTlsOnlyToATrustedReceiver)
{
  const TestCertificates certificates;
  struct Case
  {
    const char *name;
    std::string client_ca;  // the receiver's, for client certificates
    std::string ca;         // the client's
    bool client_certificate;
    bool delivered;
  };
  // Delivery needs the client's authority to match the server certificate. A receiver that names a
  // client authority also needs a client certificate.
  const Case cases[] = {
      {"trusted", "", certificates.ca_cert(), false, true},
      {"mutual", certificates.ca_cert(), certificates.ca_cert(), true, true},
      {"unknown authority", "", certificates.other_ca_cert(), false, false},
      {"no client certificate", certificates.ca_cert(), certificates.ca_cert(), false, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    TestGrpcReceiver receiver(
        TestGrpcReceiver::Tls{certificates.server_cert(), certificates.server_key(), c.client_ca});
    sdk::configuration::GrpcTlsConfiguration tls;
    tls.ca_file = c.ca;
    if (c.client_certificate)
    {
      tls.cert_file = certificates.client_cert();
      tls.key_file  = certificates.client_key();
    }
    ClientOptions options = FastOptions(receiver.Endpoint());
    // Failing cases get 500 ms so a refused handshake gives up soon; trusted ones keep 10 s.
    options.timeout       = milliseconds(c.delivered ? 10000 : 500);
    // Built from a tls configuration, the form configuration entries use, instead of ClientOptions
    // alone.
    auto transport        = MakeGrpcMessageTransport(options, &tls, NwpService::kTrace);
    wire::ExportSpansResponse response;
    EXPECT_EQ(transport->Send(Spans(2), 2, &response), c.delivered);
    // A failed handshake leaves the receiver with no call, and both spans count as dropped.
    EXPECT_EQ(receiver.CallCount(), c.delivered ? 1u : 0u);
    EXPECT_EQ(transport->GetStats().dropped_items, c.delivered ? 0u : 2u);
  }
}
}  // namespace
}  // namespace nerivant::exporters::nwp
