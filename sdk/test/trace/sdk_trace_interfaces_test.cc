// The trace SDK's interfaces are implementable as a tracer provider needs
// them: a provider derived from sdk::trace::TracerProvider is installed as
// the API's process-wide provider, and spans flow from a processor into an
// exporter through recordables the exporter made.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/sdk/trace/composable_sampler.h"
#include "nerivant/sdk/trace/sampler.h"
#include "nerivant/sdk/trace/span_exporter.h"
#include "nerivant/sdk/trace/span_processor.h"
#include "nerivant/sdk/trace/tracer_config.h"
#include "nerivant/sdk/trace/tracer_provider.h"
#include "nerivant/trace/noop_tracer.h"
#include "nerivant/trace/provider.h"

namespace sdk_trace = nerivant::sdk::trace;
namespace trace     = nerivant::trace;
namespace nostd     = nerivant::nostd;
using nerivant::sdk::common::ExportResult;

namespace
{
// Keeps only the span's name as an owned copy, so the view passed to SetName need not stay valid
// afterwards; every other setter discards its input.
class NameRecordable final : public sdk_trace::Recordable
{
public:
  void SetIdentity(const trace::SpanContext &, trace::SpanId) noexcept override {}
  // Reports every span as sampled, whatever SetIdentity was given.
  bool IsSampled() const noexcept override { return true; }
  void SetName(nostd::string_view name) noexcept override { name_ = name; }
  void SetSpanKind(trace::SpanKind) noexcept override {}
  void SetAttribute(nostd::string_view, const nerivant::common::AttributeValue &) noexcept override
  {
  }
  void AddEvent(nostd::string_view,
                std::chrono::system_clock::time_point,
                const nerivant::common::KeyValueIterable &,
                std::uint32_t) noexcept override
  {
  }
  void AddLink(const trace::SpanContext &,
               const nerivant::common::KeyValueIterable &,
               std::uint32_t) noexcept override
  {
  }
  void SetDroppedCounts(std::uint32_t, std::uint32_t, std::uint32_t) noexcept override {}
  void SetStatus(trace::StatusCode, nostd::string_view) noexcept override {}
  void SetStartTime(std::chrono::system_clock::time_point) noexcept override {}
  void SetDuration(std::chrono::nanoseconds) noexcept override {}
  void SetResource(const nerivant::sdk::resource::Resource &) noexcept override {}
  void SetInstrumentationScope(
      const nerivant::sdk::instrumentationscope::InstrumentationScope &) noexcept override
  {
  }

  const std::string &name() const { return name_; }

private:
  std::string name_;
};

// Appends the name of each exported span, in batch order, to a vector the caller owns.
class NameExporter final : public sdk_trace::SpanExporter
{
public:
  explicit NameExporter(std::vector<std::string> &names) : names_(names) {}

  std::unique_ptr<sdk_trace::Recordable> MakeRecordable() noexcept override
  {
    return std::make_unique<NameRecordable>();
  }
  ExportResult Export(
      const nostd::span<std::unique_ptr<sdk_trace::Recordable>> &spans) noexcept override
  {
    for (const auto &span : spans)
    {
      // Every recordable must come from this exporter's MakeRecordable, since the cast assumes a
      // NameRecordable.
      names_.push_back(static_cast<const NameRecordable &>(*span).name());
    }
    return ExportResult::kSuccess;
  }
  // Nothing is buffered, so flushing and shutting down succeed at once.
  bool ForceFlush(Timeout) noexcept override { return true; }
  bool Shutdown(Timeout) noexcept override { return true; }

private:
  // Held by reference: the caller's vector must outlive the exporter.
  std::vector<std::string> &names_;
};

// Exports each span synchronously in OnEnd, as a batch of one, using recordables the exporter
// itself made.
class PassThroughProcessor final : public sdk_trace::SpanProcessor
{
public:
  explicit PassThroughProcessor(std::unique_ptr<sdk_trace::SpanExporter> exporter)
      : exporter_(std::move(exporter))
  {
  }

  std::unique_ptr<sdk_trace::Recordable> MakeRecordable() noexcept override
  {
    // Delegating creation keeps the exporter's cast in Export valid for every span this processor
    // hands over.
    return exporter_->MakeRecordable();
  }
  void OnStart(sdk_trace::Recordable &, const trace::SpanContext &) noexcept override {}
  void OnEnd(std::unique_ptr<sdk_trace::Recordable> &&span) noexcept override
  {
    // The one-element array lends the exporter a span over the recordable, which is destroyed when
    // OnEnd returns; Export's result is ignored.
    std::unique_ptr<sdk_trace::Recordable> batch[] = {std::move(span)};
    exporter_->Export(batch);
  }
  bool ForceFlush(Timeout timeout) noexcept override { return exporter_->ForceFlush(timeout); }
  bool Shutdown(Timeout timeout) noexcept override { return exporter_->Shutdown(timeout); }

private:
  std::unique_ptr<sdk_trace::SpanExporter> exporter_;
};

// Hands out one shared no-op tracer for any name, version, schema and attributes, and holds
// nothing to flush or shut down.
class SmallTracerProvider final : public sdk_trace::TracerProvider
{
public:
  nostd::shared_ptr<trace::Tracer> GetTracer(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view,
      const nerivant::common::KeyValueIterable *) noexcept override
  {
    return tracer_;
  }
  bool ForceFlush(Timeout) noexcept override { return true; }
  bool Shutdown(Timeout) noexcept override { return true; }

private:
  nostd::shared_ptr<trace::Tracer> tracer_ = std::make_shared<trace::NoopTracer>();
};
}  // namespace

TEST(SdkTraceInterfacesTest, SdkProviderIsInstalledAsTheApiProvider)
{
  // Held as the configured SDK holds it.
  const std::shared_ptr<sdk_trace::TracerProvider> provider =
      std::make_shared<SmallTracerProvider>();
  // Installed through a shared_ptr to the SDK base, so the API sees the same object, and
  // GetTracerProvider compares equal to it.
  trace::Provider::SetTracerProvider(provider);
  EXPECT_EQ(trace::Provider::GetTracerProvider(), provider);
  EXPECT_NE(trace::Provider::GetTracerProvider()->GetTracer("lib"), nullptr);
  // Installing null replaces the provider, so later tests no longer see this one.
  trace::Provider::SetTracerProvider(nullptr);
  EXPECT_NE(trace::Provider::GetTracerProvider(), provider);
}

TEST(SdkTraceInterfacesTest, ProcessorHandsExporterMadeRecordablesToItsExporter)
{
  std::vector<std::string> exported;
  PassThroughProcessor processor(std::make_unique<NameExporter>(exported));
  // Because each OnEnd exports before the loop continues, names arrive in the order the spans
  // ended.
  for (const char *name : {"first", "second"})
  {
    auto span = processor.MakeRecordable();
    // The invalid context is harmless here, since OnStart ignores it.
    processor.OnStart(*span, trace::SpanContext::GetInvalid());
    // Named after OnStart, showing the recordable passed to OnEnd is the same one the caller
    // filled in.
    span->SetName(name);
    processor.OnEnd(std::move(span));
  }
  EXPECT_EQ(exported, (std::vector<std::string>{"first", "second"}));
}

TEST(SdkTraceInterfacesTest, TracerConfig)
{
  // Default, a value-initialized config and Enabled must agree, so a tracer with no config of its
  // own records.
  EXPECT_EQ(sdk_trace::TracerConfig::Default(), sdk_trace::TracerConfig::Enabled());
  EXPECT_EQ(sdk_trace::TracerConfig{}, sdk_trace::TracerConfig::Enabled());
  // Equality must distinguish the two states, not only compare the objects as always equal.
  EXPECT_NE(sdk_trace::TracerConfig::Enabled(), sdk_trace::TracerConfig::Disabled());
  EXPECT_TRUE(sdk_trace::TracerConfig::Enabled().IsEnabled());
  EXPECT_FALSE(sdk_trace::TracerConfig::Disabled().IsEnabled());
}
