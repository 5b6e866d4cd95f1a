#pragma once

#include <cstdint>

#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/variant.h"

namespace nerivant::inline v1::trace
{
class Span;
class SpanContext;
}  // namespace nerivant::inline v1::trace

namespace nerivant::inline v1::baggage
{
class Baggage;
}  // namespace nerivant::inline v1::baggage

namespace nerivant::inline v1::context
{
// A value stored in a Context. `monostate` is "no value". The alternative
// order is part of the ABI; new kinds are only appended.
using ContextValue = nostd::variant<nostd::monostate,
                                    bool,
                                    int64_t,
                                    uint64_t,
                                    double,
                                    nostd::shared_ptr<trace::Span>,
                                    nostd::shared_ptr<trace::SpanContext>,
                                    nostd::shared_ptr<baggage::Baggage>>;
}  // namespace nerivant::inline v1::context
