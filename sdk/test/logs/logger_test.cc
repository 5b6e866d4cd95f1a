// Logger provider and loggers: the configurator's decisions per scope
// (enabled, minimum severity, trace-based), what a record carries and what
// the logger adds, the limits, several processors, shutdown.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logs_test_helpers.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/logs/severity_text.h"

namespace nerivant::sdk::logs
{
namespace
{
using nerivant::common::AttributeValue;
using nerivant::logs::Severity;
using sdk::common::OwnedAttributeValue;
using testing::Collected;
using testing::CollectingExporter;
using testing::CurrentSpan;
using testing::SpanContextWith;

// A provider exporting through one simple processor into `collected`.
struct Fixture
{
  // One simple processor exports into `collected`. A null configurator is passed on as is, and
  // tests that pass none still have every record kept.
  explicit Fixture(std::unique_ptr<LoggerConfigurator> configurator = nullptr,
                   const LogRecordLimits &limits                    = {})
  {
    std::vector<std::unique_ptr<LogRecordProcessor>> processors;
    processors.push_back(
        SimpleLogRecordProcessorFactory::Create(std::make_unique<CollectingExporter>(collected)));
    provider = LoggerProviderFactory::Create(std::move(processors), resource,
                                             std::move(configurator), limits);
  }

  // The only record exported so far.
  const LogRecordData &Only()
  {
    // EXPECT rather than ASSERT, because a function returning a reference cannot use ASSERT. If
    // nothing was exported, at() throws and the test fails instead of reading past the end.
    EXPECT_EQ(collected->Count(), 1u);
    return *collected->records.at(0);
  }

  // Both of these are initialized before the constructor body runs, which hands them to the
  // provider.
  sdk::resource::Resource resource{sdk::common::AttributeMap{{"service.name", "logs-test"}}};
  std::shared_ptr<Collected> collected = std::make_shared<Collected>();
  // Declared last, so it is destroyed before the collector and resource members.
  std::unique_ptr<LoggerProvider> provider;
};

// A configurator with no per-scope rules, so `config` is what every logger gets.
std::unique_ptr<LoggerConfigurator> Everyone(const LoggerConfig &config)
{
  return std::make_unique<LoggerConfigurator>(LoggerConfigurator::Builder(config).Build());
}

// Whether a current span surrounds the emit, and if so whether its flags say sampled.
enum class Span
{
  kNone,
  kSampled,
  kUnsampled,
};

// What a logger keeps, by its config, the record's severity and the span it
// is written in; Enabled answers from config and severity alone.
TEST(LoggerTest, ConfigDecidesWhatIsKept)
{
  // enabled is what Enabled(severity) should answer; kept says whether the two records emitted per
  // case are exported.
  struct Case
  {
    const char *name;
    LoggerConfig config;
    Severity severity;
    Span span;
    bool enabled;
    bool kept;
  };
  const LoggerConfig warn_floor  = LoggerConfig::Create(true, Severity::kWarn, false);
  const LoggerConfig trace_based = LoggerConfig::Create(true, Severity::kInvalid, true);
  const LoggerConfig disabled    = LoggerConfig::Create(false, Severity::kInvalid, false);
  // kInvalid as the floor sets no floor. The trace-based cases show that only an unsampled current
  // span drops a record, while having no span at all keeps it.
  const Case cases[]             = {
                  {"default keeps all", LoggerConfig::Default(), Severity::kTrace, Span::kUnsampled, true,
                   true},
                  {"disabled", disabled, Severity::kFatal, Span::kNone, false, false},
                  {"below the floor", warn_floor, Severity::kInfo4, Span::kNone, false, false},
                  {"at the floor", warn_floor, Severity::kWarn, Span::kNone, true, true},
                  {"above the floor", warn_floor, Severity::kFatal4, Span::kNone, true, true},
                  {"no severity is never too low", warn_floor, Severity::kInvalid, Span::kNone, true, true},
                  {"trace based, no span", trace_based, Severity::kInfo, Span::kNone, true, true},
                  {"trace based, sampled span", trace_based, Severity::kInfo, Span::kSampled, true, true},
                  {"trace based, unsampled span", trace_based, Severity::kInfo, Span::kUnsampled, true, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    // A fresh provider per case keeps counts from carrying over between cases.
    Fixture f(Everyone(c.config));
    auto logger = f.provider->GetLogger("scope");
    EXPECT_EQ(logger->Enabled(c.severity), c.enabled);
    // The span is held until the end of the iteration, so both emits below run inside it; Enabled
    // was asked before it existed.
    std::unique_ptr<CurrentSpan> span;
    if (c.span != Span::kNone)
    {
      span = std::make_unique<CurrentSpan>(SpanContextWith(c.span == Span::kSampled));
    }
    logger->EmitLogRecord(c.severity, "body");
    // A record filled by hand goes through the same checks at emit.
    if (auto record = logger->CreateLogRecord())
    {
      record->SetSeverity(c.severity);
      logger->EmitLogRecord(std::move(record));
    }
    // A kept case exports both records, so the count is 2; a dropped case exports neither. When
    // CreateLogRecord gives null, the if above skips that emit.
    EXPECT_EQ(f.collected->Count(), c.kept ? 2u : 0u);
  }
}

// A trace context set on the record wins over the current span's, for the
// trace-based decision as for what is exported.
TEST(LoggerTest, GivenTraceContextWinsOverTheCurrentSpan)
{
  // Trace based with no floor, so only the sampling decision can drop a record.
  Fixture f(Everyone(LoggerConfig::Create(true, Severity::kInvalid, true)));
  auto logger          = f.provider->GetLogger("scope");
  const auto sampled   = SpanContextWith(true);
  const auto unsampled = SpanContextWith(false);
  // Each pass gives the record the opposite flags to the current span: first a sampled record
  // under an unsampled span, then an unsampled record under a sampled span.
  for (const auto *given : {&sampled, &unsampled})
  {
    CurrentSpan current(given == &sampled ? unsampled : sampled);
    auto record = logger->CreateLogRecord();
    ASSERT_NE(record, nullptr);
    record->SetTraceId(given->trace_id());
    record->SetSpanId(given->span_id());
    record->SetTraceFlags(given->trace_flags());
    logger->EmitLogRecord(std::move(record));
  }
  // Only the first pass, whose given context is sampled, is exported; following the current span
  // instead would have kept the second pass.
  ASSERT_EQ(f.collected->Count(), 1u);
  EXPECT_TRUE(f.Only().GetTraceFlags().IsSampled());
}

TEST(LoggerTest, RecordCarriesWhatWasSetAndWhatTheLoggerAdds)
{
  Fixture f;
  // Name, version, schema URL and scope attributes; the version and the attribute count come back
  // on the record's instrumentation scope.
  auto logger = f.provider->GetLogger("shop.cart", "1.2", "https://schema", {{"team", "a"}});
  EXPECT_EQ(logger->GetName(), "shop.cart");
  const auto span_context = SpanContextWith(true);
  // before and after bracket the emit, so the observed timestamp the logger stamps must lie
  // between them.
  const auto before       = std::chrono::system_clock::now();
  {
    CurrentSpan current(span_context);
    const std::int64_t ids[] = {1, 2};
    // The int64 span body is exported as an owned vector, and the integer attribute 3 comes back
    // as a 32-bit value.
    logger->EmitLogRecord(Severity::kWarn2, nostd::span<const std::int64_t>(ids),
                          {{"k", "v"}, {"n", 3}});
  }
  const auto after = std::chrono::system_clock::now();

  const LogRecordData &record = f.Only();
  EXPECT_EQ(record.GetSeverity(), Severity::kWarn2);
  EXPECT_EQ(record.GetSeverityText(), "WARN2");
  ASSERT_NE(record.GetBody(), nullptr);
  EXPECT_EQ(*record.GetBody(), OwnedAttributeValue(std::vector<std::int64_t>{1, 2}));
  ASSERT_EQ(record.GetAttributes().size(), 2u);
  // Attributes keep the order they were given in, so "k" is first.
  EXPECT_EQ(record.GetAttributes()[0].first, "k");
  EXPECT_EQ(*record.GetAttribute("n"), OwnedAttributeValue(std::int32_t{3}));
  EXPECT_EQ(record.GetTraceId(), span_context.trace_id());
  EXPECT_EQ(record.GetSpanId(), span_context.span_id());
  EXPECT_TRUE(record.GetTraceFlags().IsSampled());
  EXPECT_GE(record.GetObservedTimestamp(), before);
  EXPECT_LE(record.GetObservedTimestamp(), after);
  // With no timestamp given, the timestamp equals the observed one.
  EXPECT_EQ(record.GetTimestamp(), record.GetObservedTimestamp());
  EXPECT_EQ(record.GetDroppedAttributesCount(), 0u);
  ASSERT_NE(record.GetResource(), nullptr);
  EXPECT_EQ(record.GetResource()->GetAttributes().at("service.name"),
            OwnedAttributeValue(std::string("logs-test")));
  ASSERT_NE(record.GetInstrumentationScope(), nullptr);
  EXPECT_EQ(record.GetInstrumentationScope()->GetVersion(), "1.2");
  EXPECT_EQ(record.GetInstrumentationScope()->GetAttributes().size(), 1u);

  // Given timestamps are kept; outside any span there is no trace context.
  const std::chrono::system_clock::time_point when(std::chrono::seconds(1700000000));
  // No severity and no body are set here, which is why the text is empty and the body null below.
  auto event = logger->CreateLogRecord();
  ASSERT_NE(event, nullptr);
  event->SetTimestamp(when);
  event->SetObservedTimestamp(when + std::chrono::seconds(1));
  event->SetEventName("cart.checkout");
  logger->EmitLogRecord(std::move(event));
  ASSERT_EQ(f.collected->Count(), 2u);
  const LogRecordData &second = *f.collected->records[1];
  EXPECT_EQ(second.GetTimestamp(), when);
  EXPECT_EQ(second.GetObservedTimestamp(), when + std::chrono::seconds(1));
  EXPECT_EQ(second.GetEventName(), "cart.checkout");
  EXPECT_EQ(second.GetBody(), nullptr);
  EXPECT_EQ(second.GetSeverityText(), "");
  EXPECT_FALSE(second.GetTraceId().IsValid());
}

// The count limit counts keys, not calls; values are cut on a UTF-8
// character boundary, strings and string-array elements alike; the body is
// not an attribute and stays whole.
TEST(LoggerTest, LimitsDropAndCutAttributes)
{
  // At most 3 attribute keys, and string values of at most 4 bytes.
  LogRecordLimits limits;
  limits.attribute_count_limit        = 3;
  limits.attribute_value_length_limit = 4;
  Fixture f(nullptr, limits);
  auto logger = f.provider->GetLogger("scope");
  auto record = logger->CreateLogRecord();
  ASSERT_NE(record, nullptr);
  const nostd::string_view names[] = {"abcdef", "ab", "abc\xC3\xA9"};  // "abcé": é across the limit
  record->SetBody("a body much longer than four bytes");
  record->SetAttribute("text", "ab\xE2\x82\xAC");  // "ab€": the euro sign would be cut
  record->SetAttribute("names", nostd::span<const nostd::string_view>(names));
  record->SetAttribute("text", "abcdefgh");  // the same key again: replaced, not counted
  record->SetAttribute("number", 123456789);
  record->SetAttribute("over", "dropped");
  record->SetAttribute("over2", 1);
  // The distinct keys in order are text, names, number, over and over2. The first three fit the
  // limit of 3, and the last two are dropped, giving the dropped count of 2 checked below;
  // replacing text took no extra slot.
  logger->EmitLogRecord(std::move(record));

  const LogRecordData &data = f.Only();
  ASSERT_EQ(data.GetAttributes().size(), 3u);
  EXPECT_EQ(*data.GetAttribute("text"), OwnedAttributeValue(std::string("abcd")));
  EXPECT_EQ(*data.GetAttribute("names"),
            OwnedAttributeValue(std::vector<std::string>{"abcd", "ab", "abc"}));
  // Numbers are not shortened by the length limit.
  EXPECT_EQ(*data.GetAttribute("number"), OwnedAttributeValue(std::int32_t{123456789}));
  EXPECT_EQ(data.GetDroppedAttributesCount(), 2u);
  EXPECT_EQ(*data.GetBody(),
            OwnedAttributeValue(std::string("a body much longer than four bytes")));

  struct Cut
  {
    const char *value;
    const char *kept;
  };
  // The exact-length and empty strings show that values at or below the limit stay as they are.
  const Cut cuts[] = {
      {"ab\xE2\x82\xAC", "ab"},                   // a 3-byte character across the limit
      {"\xF0\x9F\x98\x80z", "\xF0\x9F\x98\x80"},  // a 4-byte character ending at it
      {"abcd", "abcd"},
      {"", ""},
  };
  for (const Cut &cut : cuts)
  {
    // Each record carries one attribute, so the count limit plays no part; the result is read from
    // the last exported record.
    auto one = logger->CreateLogRecord();
    one->SetAttribute("v", cut.value);
    logger->EmitLogRecord(std::move(one));
    EXPECT_EQ(*f.collected->records.back()->GetAttribute("v"),
              OwnedAttributeValue(std::string(cut.kept)))
        << cut.value;
  }
}

TEST(LoggerTest, OneLoggerPerScope)
{
  Fixture f;
  auto a = f.provider->GetLogger("a", "1");
  // The same name and version give the same logger object; a different version or different scope
  // attributes give another.
  EXPECT_EQ(f.provider->GetLogger("a", "1").get(), a.get());
  EXPECT_NE(f.provider->GetLogger("a", "2").get(), a.get());
  EXPECT_NE(f.provider->GetLogger("a", "1", "", {{"k", 1}}).get(), a.get());
}

TEST(LoggerTest, EachProcessorGetsItsOwnRecord)
{
  auto first  = std::make_shared<Collected>();
  auto second = std::make_shared<Collected>();
  std::vector<std::unique_ptr<LogRecordProcessor>> processors;
  processors.push_back(
      SimpleLogRecordProcessorFactory::Create(std::make_unique<CollectingExporter>(first)));
  processors.push_back(nullptr);  // left out
  processors.push_back(
      SimpleLogRecordProcessorFactory::Create(std::make_unique<CollectingExporter>(second)));
  // A limit of 1 per record, so of a and b one is kept and one dropped in each processor's copy.
  LogRecordLimits limits;
  limits.attribute_count_limit = 1;
  auto provider                = LoggerProviderFactory::Create(
                     std::move(processors), sdk::resource::Resource::GetEmpty(), nullptr, limits);
  provider->GetLogger("scope")->EmitLogRecord(Severity::kInfo, "both", {{"a", 1}, {"b", 2}});
  ASSERT_EQ(first->Count(), 1u);
  ASSERT_EQ(second->Count(), 1u);
  // Distinct record objects, each with the limits applied on its own.
  EXPECT_NE(first->records[0].get(), second->records[0].get());
  for (const auto *collected : {first.get(), second.get()})
  {
    EXPECT_EQ(*collected->records[0]->GetBody(), OwnedAttributeValue(std::string("both")));
    EXPECT_EQ(collected->records[0]->GetAttributes().size(), 1u);
    EXPECT_EQ(collected->records[0]->GetDroppedAttributesCount(), 1u);
  }
}

// A record emitted through a logger other than the one that made it is
// dropped: its recordable belongs to the other logger's processors.
TEST(LoggerTest, RecordOfAnotherLoggerIsDropped)
{
  Fixture f;
  auto a      = f.provider->GetLogger("a");
  auto b      = f.provider->GetLogger("b");
  auto record = a->CreateLogRecord();
  // The record made by a is refused by b, and a null record is ignored; neither reaches the
  // exporter.
  b->EmitLogRecord(std::move(record));
  b->EmitLogRecord(nullptr);
  EXPECT_EQ(f.collected->Count(), 0u);
}

TEST(LoggerTest, ShutdownStopsEveryLogger)
{
  Fixture f;
  auto before = f.provider->GetLogger("before");
  // Created before shutdown and emitted after it.
  auto open   = before->CreateLogRecord();
  // Only the first shutdown succeeds. Later shutdown and flush calls return false, and the
  // exporter is shut down exactly once.
  EXPECT_TRUE(f.provider->Shutdown());
  EXPECT_FALSE(f.provider->Shutdown());
  EXPECT_FALSE(f.provider->ForceFlush());
  EXPECT_EQ(f.collected->shutdowns, 1);
  // The record opened before shutdown and the later direct emit are both dropped, and a logger got
  // after shutdown is disabled and creates no records.
  before->EmitLogRecord(std::move(open));
  auto after = f.provider->GetLogger("after");
  EXPECT_FALSE(after->Enabled(Severity::kFatal));
  EXPECT_EQ(after->CreateLogRecord(), nullptr);
  before->EmitLogRecord(Severity::kFatal, "late");
  EXPECT_EQ(f.collected->Count(), 0u);
}

// A provider without processors hands out loggers that do nothing.
TEST(LoggerTest, NoProcessorsNoRecords)
{
  auto provider = LoggerProviderFactory::Create(std::vector<std::unique_ptr<LogRecordProcessor>>{});
  auto logger   = provider->GetLogger("scope");
  // With no processor nothing would receive a record, so the logger reports disabled and creates
  // none. A flush over no processors succeeds, unlike a flush after shutdown.
  EXPECT_FALSE(logger->Enabled(Severity::kInfo));
  EXPECT_EQ(logger->CreateLogRecord(), nullptr);
  EXPECT_TRUE(provider->ForceFlush());
}

TEST(SeverityTextTest, NamesEachStep)
{
  // kInvalid has no name, and neither does an unnamed value cast from an integer.
  EXPECT_EQ(SeverityText(Severity::kInvalid), "");
  EXPECT_EQ(SeverityText(Severity::kTrace), "TRACE");
  EXPECT_EQ(SeverityText(Severity::kDebug3), "DEBUG3");
  EXPECT_EQ(SeverityText(Severity::kInfo), "INFO");
  EXPECT_EQ(SeverityText(Severity::kError4), "ERROR4");
  EXPECT_EQ(SeverityText(Severity::kFatal4), "FATAL4");
  EXPECT_EQ(SeverityText(static_cast<Severity>(25)), "");
}
}  // namespace
}  // namespace nerivant::sdk::logs
