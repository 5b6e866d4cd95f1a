/*
 * Tests the process-wide meter and logger provider slots, the no-op meter and logger, and how
 * attribute lists written at a call reach the virtual KeyValueIterable overloads. MeterSlot and
 * LoggerSlot put each slot's get, set and a typical use behind one static interface, so the typed
 * suite runs the same checks on both. TearDown sets null after every typed test, so the next one
 * starts from a no-op provider. Recording doubles for Counter, Logger and LogRecord capture what
 * the API's convenience overloads forward, so the tests compare the values that actually arrive.
 */
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/logs/noop_logger_provider.h"
#include "nerivant/logs/provider.h"
#include "nerivant/metrics/noop_meter_provider.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/testing/concurrent_run.h"

namespace nerivant
{
namespace
{
using common::AttributeValue;

// The attributes a KeyValueIterable yields, as key -> value.
std::map<std::string, AttributeValue> Collect(const common::KeyValueIterable &attributes)
{
  std::map<std::string, AttributeValue> out;
  attributes.ForEachKeyValue(
      [&out](nostd::string_view key, AttributeValue value)
      {
        // emplace keeps the first value if a key is yielded twice.
        out.emplace(std::string(key), value);
        // Returning true keeps ForEachKeyValue going over every pair.
        return true;
      });
  return out;
}

// A provider type distinct from the no-op one, so a dynamic_cast can tell an installed provider
// from a reset slot. Every GetMeter call returns the same meter whatever scope is asked for.
class TestMeterProvider final : public metrics::MeterProvider
{
public:
  nostd::shared_ptr<metrics::Meter> GetMeter(nostd::string_view,
                                             nostd::string_view,
                                             nostd::string_view,
                                             const common::KeyValueIterable *) noexcept override
  {
    return meter_;
  }

private:
  // Created once per provider, so the meter lives as long as the provider does.
  nostd::shared_ptr<metrics::Meter> meter_ = std::make_shared<metrics::NoopMeter>();
};

class TestLoggerProvider final : public logs::LoggerProvider
{
public:
  nostd::shared_ptr<logs::Logger> GetLogger(nostd::string_view,
                                            nostd::string_view,
                                            nostd::string_view,
                                            const common::KeyValueIterable *) noexcept override
  {
    return logger_;
  }

private:
  nostd::shared_ptr<logs::Logger> logger_ = std::make_shared<logs::NoopLogger>();
};

// The two process-wide slots have the same contract; the typed tests below
// run against each through these adapters.
struct MeterSlot
{
  using Base = metrics::MeterProvider;
  using Noop = metrics::NoopMeterProvider;
  using Test = TestMeterProvider;
  static nostd::shared_ptr<Base> Get() { return metrics::Provider::GetMeterProvider(); }
  static void Set(const nostd::shared_ptr<Base> &provider)
  {
    metrics::Provider::SetMeterProvider(provider);
  }
  // Walks from the provider to an instrument, as an application would.
  static bool Use(Base &provider)
  {
    // Goes provider to meter to counter with a fixed scope and instrument name, the chain a reader
    // thread repeats under contention.
    auto counter = provider.GetMeter("scope")->CreateUInt64Counter("requests");
    // A null counter counts as a failed use rather than being dereferenced.
    if (!counter)
    {
      return false;
    }
    // Uses the initializer-list Add overload, so attribute conversion is exercised too.
    counter->Add(1, {{"route", "/"}});
    return true;
  }
};

struct LoggerSlot
{
  using Base = logs::LoggerProvider;
  using Noop = logs::NoopLoggerProvider;
  using Test = TestLoggerProvider;
  static nostd::shared_ptr<Base> Get() { return logs::Provider::GetLoggerProvider(); }
  static void Set(const nostd::shared_ptr<Base> &provider)
  {
    logs::Provider::SetLoggerProvider(provider);
  }
  static bool Use(Base &provider)
  {
    // Same pattern for logs: a null logger is a failed use.
    auto logger = provider.GetLogger("scope");
    if (!logger)
    {
      return false;
    }
    // The convenience overload with severity, body and attributes, which goes through Enabled and
    // record creation.
    logger->EmitLogRecord(logs::Severity::kInfo, "hello", {{"k", 1}});
    return true;
  }
};

// Fixture parameterised by a slot adapter; the adapter supplies every type and call the tests
// need.
template <class Slot>
class ProviderSlotTest : public ::testing::Test
{
protected:
  // Leave a no-op behind whatever a test installed.
  void TearDown() override { Slot::Set(nullptr); }
};

using Slots = ::testing::Types<MeterSlot, LoggerSlot>;
// Instantiates each typed test once for MeterSlot and once for LoggerSlot.
TYPED_TEST_SUITE(ProviderSlotTest, Slots);

TYPED_TEST(ProviderSlotTest, NullInstallsAFreshNoopProvider)
{
  using Slot = TypeParam;
  // Before any set, and after every TearDown, the slot must hold a no-op provider.
  ASSERT_NE(dynamic_cast<typename Slot::Noop *>(Slot::Get().get()), nullptr);

  Slot::Set(std::make_shared<typename Slot::Test>());
  // Setting null after a real provider must leave a no-op provider, never an empty slot.
  Slot::Set(nullptr);
  const auto first = Slot::Get();
  Slot::Set(nullptr);
  const auto second = Slot::Get();

  EXPECT_NE(dynamic_cast<typename Slot::Noop *>(first.get()), nullptr);
  EXPECT_NE(dynamic_cast<typename Slot::Noop *>(second.get()), nullptr);
  // Each Set(nullptr) installs a new no-op instance, so two resets give two distinct pointers.
  EXPECT_NE(first, second);
  // The freshly installed no-op provider must still hand out a working meter or logger.
  EXPECT_TRUE(Slot::Use(*second));
}

TYPED_TEST(ProviderSlotTest, SetProviderIsReturnedAndReleasedWhenReplaced)
{
  using Slot                               = TypeParam;
  auto installed                           = std::make_shared<typename Slot::Test>();
  // Observes the provider's lifetime without holding a reference of its own.
  std::weak_ptr<typename Slot::Base> watch = installed;

  Slot::Set(installed);
  EXPECT_EQ(Slot::Get(), installed);

  // A reader holding the provider keeps it alive across a replacement; once
  // the last holder lets go, the slot holds no hidden reference.
  auto held = Slot::Get();
  // From here on only `held` and the slot reference the provider.
  installed.reset();
  Slot::Set(nullptr);
  // Still alive because `held` owns a reference after the slot was replaced.
  EXPECT_FALSE(watch.expired());
  EXPECT_TRUE(Slot::Use(*held));
  held.reset();
  // Releasing the last outside holder destroys it, so the slot kept no copy.
  EXPECT_TRUE(watch.expired());
}

TYPED_TEST(ProviderSlotTest, ReadersAlwaysGetAUsableProviderWhileOthersSet)
{
  using Slot = TypeParam;
  std::atomic<int> failures{0};
  // The returned overlap count must reach 1000, so reads have really raced against sets.
  const auto overlapping = nerivant::testing::RunReadersDuringWrites(
      4,
      [&failures]
      {
        auto provider = Slot::Get();
        if (!provider || !Slot::Use(*provider))
        {
          // Counts a null provider or a failed walk to an instrument.
          ++failures;
        }
      },
      2, [](int n) { Slot::Set(n % 2 == 0 ? std::make_shared<typename Slot::Test>() : nullptr); });
  EXPECT_GE(overlapping, 1000);
  EXPECT_EQ(failures.load(), 0);
}

TEST(NoopMeterTest, EveryInstrumentIsCreatedAndAcceptsMeasurements)
{
  // The provider takes name, version, schema and scope attributes but ignores them; the meter must
  // still be non-null.
  auto meter = metrics::NoopMeterProvider{}.GetMeter("scope", "1.0", "", {{"a", 1}});
  ASSERT_NE(meter, nullptr);
  const std::map<std::string, int64_t> attributes{{"k", 1}};
  const common::KeyValueIterableView view{attributes};

  auto u64_counter = meter->CreateUInt64Counter("c", "d", "1");
  auto dbl_counter = meter->CreateDoubleCounter("c");
  auto i64_updown  = meter->CreateInt64UpDownCounter("u");
  auto dbl_updown  = meter->CreateDoubleUpDownCounter("u");
  auto u64_hist    = meter->CreateUInt64Histogram("h");
  auto dbl_hist    = meter->CreateDoubleHistogram("h");
  auto i64_gauge   = meter->CreateInt64Gauge("g");
  auto dbl_gauge   = meter->CreateDoubleGauge("g");
  // Every synchronous instrument kind must come back non-null, so callers need no null checks.
  ASSERT_TRUE(u64_counter && dbl_counter && i64_updown && dbl_updown && u64_hist && dbl_hist &&
              i64_gauge && dbl_gauge);
  u64_counter->Add(1, view);
  dbl_counter->Add(1.5, {{"k", "v"}});
  i64_updown->Add(-1);
  dbl_updown->Add(-1.5, view);
  u64_hist->Record(7, view);
  dbl_hist->Record(0.25);
  i64_gauge->Record(-3, {{"k", true}});
  dbl_gauge->Record(21.5);

  const std::vector<nostd::shared_ptr<metrics::ObservableInstrument>> observables{
      meter->CreateInt64ObservableCounter("oc"),
      meter->CreateDoubleObservableCounter("oc"),
      meter->CreateInt64ObservableUpDownCounter("ou"),
      meter->CreateDoubleObservableUpDownCounter("ou"),
      meter->CreateInt64ObservableGauge("og"),
      meter->CreateDoubleObservableGauge("og")};
  // A callback that does nothing; only registering and removing it is under test.
  metrics::ObservableCallbackPtr callback = [](metrics::ObserverResult, void *) {};
  for (const auto &observable : observables)
  {
    ASSERT_NE(observable, nullptr);
    // Adding and then removing the same callback with null state must be accepted on every
    // observable kind.
    observable->AddCallback(callback, nullptr);
    observable->RemoveCallback(callback, nullptr);
  }
}

TEST(NoopLoggerTest, CreatesNoRecordAndAcceptsEmits)
{
  auto logger = logs::NoopLoggerProvider{}.GetLogger("scope", "1.0", "", {{"a", 1}});
  ASSERT_NE(logger, nullptr);
  // The no-op logger creates no record and reports even the highest severity as disabled.
  EXPECT_EQ(logger->CreateLogRecord(), nullptr);
  EXPECT_FALSE(logger->Enabled(logs::Severity::kFatal4));
  // Emitting a null record must be accepted without effect.
  logger->EmitLogRecord(nullptr);
  logger->EmitLogRecord(logs::Severity::kError, "boom");
  logger->EmitLogRecord(logs::Severity::kError, "boom", {{"k", 1}});
}

// Attribute lists written at the call reach the KeyValueIterable form intact.
TEST(InstrumentTest, AttributeListReachesTheIterableForm)
{
  // Overrides only the two virtual Add forms; the using-declaration keeps the base's other Add
  // overloads visible, since declaring an override would otherwise hide them.
  class RecordingCounter final : public metrics::Counter<double>
  {
  public:
    using metrics::Counter<double>::Add;
    void Add(double) noexcept override {}
    void Add(double value, const common::KeyValueIterable &attributes) noexcept override
    {
      sum += value;
      // Replaces rather than merges, so `seen` reflects only the latest call.
      seen = Collect(attributes);
    }
    double sum = 0;
    std::map<std::string, AttributeValue> seen;
  };

  RecordingCounter counter;
  metrics::Counter<double> &api = counter;
  // Called through the base so the initializer-list overload wraps the list and forwards to the
  // iterable form.
  api.Add(2.5, {{"route", "/a"}, {"code", 200}});

  EXPECT_EQ(counter.sum, 2.5);
  ASSERT_EQ(counter.seen.size(), 2u);
  // The string literal arrives as const char* and 200 as int32_t, the alternatives the list form
  // produces for them.
  EXPECT_EQ(nostd::get<const char *>(counter.seen.at("route")), std::string("/a"));
  EXPECT_EQ(nostd::get<int32_t>(counter.seen.at("code")), 200);
}

// Keeps severity, body and integer attributes; the other setters discard their input. Values are
// read as const char* and int32_t, the only types the logger test passes.
class RecordingLogRecord final : public logs::LogRecord
{
public:
  void SetTimestamp(std::chrono::system_clock::time_point) noexcept override {}
  void SetObservedTimestamp(std::chrono::system_clock::time_point) noexcept override {}
  void SetSeverity(logs::Severity value) noexcept override { severity = value; }
  void SetBody(const AttributeValue &value) noexcept override
  {
    body = std::string(nostd::get<const char *>(value));
  }
  void SetAttribute(nostd::string_view key, const AttributeValue &value) noexcept override
  {
    attributes.emplace(std::string(key), nostd::get<int32_t>(value));
  }
  void SetEventName(nostd::string_view) noexcept override {}
  void SetTraceId(const trace::TraceId &) noexcept override {}
  void SetSpanId(const trace::SpanId &) noexcept override {}
  void SetTraceFlags(const trace::TraceFlags &) noexcept override {}

  // kInvalid until SetSeverity runs, so a record that skipped it shows up as different.
  logs::Severity severity = logs::Severity::kInvalid;
  std::string body;
  std::map<std::string, int32_t> attributes;
};

// Enabled from kWarn up; remembers what it was given.
class RecordingLogger final : public logs::Logger
{
public:
  using logs::Logger::EmitLogRecord;
  nostd::string_view GetName() const noexcept override { return "recording"; }
  nostd::unique_ptr<logs::LogRecord> CreateLogRecord() noexcept override
  {
    ++created;
    return std::make_unique<RecordingLogRecord>();
  }
  void EmitLogRecord(nostd::unique_ptr<logs::LogRecord> &&record) noexcept override
  {
    // The downcast relies on every record coming from CreateLogRecord here; ownership moves into
    // `emitted`.
    emitted.emplace_back(static_cast<RecordingLogRecord *>(record.release()));
  }
  bool Enabled(logs::Severity severity) const noexcept override
  {
    // kWarn and every severity above it are enabled.
    return severity >= logs::Severity::kWarn;
  }

  int created = 0;
  std::vector<std::unique_ptr<RecordingLogRecord>> emitted;
};

TEST(LoggerTest, ConvenienceEmitFillsOneRecordOnlyWhenEnabled)
{
  struct Case
  {
    logs::Severity severity;
    bool kept;
  };
  // kInfo4 sits below the threshold, kWarn is its boundary and kFatal4 the top.
  const Case cases[] = {{logs::Severity::kInfo4, false},
                        {logs::Severity::kWarn, true},
                        {logs::Severity::kFatal4, true}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.severity));
    RecordingLogger logger;
    logs::Logger &api = logger;
    // The convenience overload must ask Enabled before creating a record and fill one record with
    // all three parts.
    api.EmitLogRecord(c.severity, "boom", {{"a", 1}, {"b", 2}});

    // A disabled severity costs no record at all.
    EXPECT_EQ(logger.created, c.kept ? 1 : 0);
    // ASSERT, so front() is never reached on an empty vector.
    ASSERT_EQ(logger.emitted.size(), c.kept ? 1u : 0u);
    if (c.kept)
    {
      const RecordingLogRecord &record = *logger.emitted.front();
      EXPECT_EQ(record.severity, c.severity);
      EXPECT_EQ(record.body, "boom");
      EXPECT_EQ(record.attributes, (std::map<std::string, int32_t>{{"a", 1}, {"b", 2}}));
    }
  }
}
}  // namespace
}  // namespace nerivant
