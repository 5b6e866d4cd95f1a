/*
 * Tests how spans are put into contexts and read back, and how the parent of a new span is chosen.
 * MakeSpanContext builds distinct sampled span contexts from a seed, and WithSpan places one,
 * wrapped in a DefaultSpan, in an otherwise empty context. The tests cover GetSpan's fallback for
 * a context without a span and GetParentSpanContext's choice between the current context and an
 * explicit parent. They also check that the no-op tracer gives new spans the active span's
 * context.
 */
#include "nerivant/trace/span_in_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "nerivant/trace/noop_tracer.h"

namespace trace   = nerivant::trace;
namespace context = nerivant::context;

namespace
{
trace::SpanContext MakeSpanContext(uint8_t seed, bool remote)
{
  // Only the first two bytes are set; the differing second byte keeps the trace and span ids
  // apart. Seeds 0xA, 0xB and 0xC give distinct contexts.
  const uint8_t trace_bytes[trace::TraceId::kSize] = {seed, 1};
  const uint8_t span_bytes[trace::SpanId::kSize]   = {seed, 2};
  return trace::SpanContext(trace::TraceId(trace_bytes), trace::SpanId(span_bytes),
                            trace::TraceFlags(trace::TraceFlags::kIsSampled), remote);
}

context::Context WithSpan(const trace::SpanContext &span_context)
{
  return trace::SetSpan(context::Context{}, std::make_shared<trace::DefaultSpan>(span_context));
}
}  // namespace

TEST(SpanInContextTest, ContextWithoutSpanGivesAnInvalidNonRecordingSpan)
{
  const auto span = trace::GetSpan(context::Context{});
  ASSERT_NE(span, nullptr);
  EXPECT_FALSE(span->GetContext().IsValid());
  EXPECT_FALSE(span->IsRecording());
}

// The parent of a new span, for each way options can name it, with span A
// current and span B available to pass explicitly.
TEST(SpanInContextTest, ParentComesFromOptionsOrTheCurrentContext)
{
  const trace::SpanContext a = MakeSpanContext(0xA, false);
  const trace::SpanContext b = MakeSpanContext(0xB, true);
  auto token                 = context::RuntimeContext::Attach(WithSpan(a));

  struct Case
  {
    const char *name;
    trace::StartSpanOptions options;
    trace::SpanContext expected;
  };
  trace::StartSpanOptions from_span_context;
  from_span_context.parent = b;
  trace::StartSpanOptions from_context;
  from_context.parent = WithSpan(b);
  trace::StartSpanOptions explicit_root;
  // An invalid span context marks an explicit root and overrides current span A.
  explicit_root.parent = trace::SpanContext::GetInvalid();
  trace::StartSpanOptions empty_context;
  // A context without a span also gives no parent, with no fallback to the current context.
  empty_context.parent = context::Context{};

  const Case cases[] = {
      {"current", trace::StartSpanOptions{}, a},
      {"span context", from_span_context, b},
      {"context", from_context, b},
      {"explicit root", explicit_root, trace::SpanContext::GetInvalid()},
      {"context without span", empty_context, trace::SpanContext::GetInvalid()},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(trace::GetParentSpanContext(c.options), c.expected) << c.name;
  }
}

TEST(SpanInContextTest, NoopTracerPassesTheParentThrough)
{
  trace::NoopTracer tracer;
  EXPECT_FALSE(tracer.Enabled());
  // With nothing active, the no-op tracer returns an invalid span context.
  EXPECT_FALSE(tracer.StartSpan("root")->GetContext().IsValid());

  const trace::SpanContext parent = MakeSpanContext(0xC, true);
  // The span stays current while `active` lives.
  auto active = trace::Tracer::WithActiveSpan(std::make_shared<trace::DefaultSpan>(parent));
  EXPECT_EQ(trace::Tracer::GetCurrentSpan()->GetContext(), parent);

  const auto span = tracer.StartSpan("child");
  // The child reuses the parent's span context rather than getting ids of its own.
  EXPECT_EQ(span->GetContext(), parent);
  EXPECT_FALSE(span->IsRecording());
}
