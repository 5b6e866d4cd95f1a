#pragma once

#include "nerivant/trace/detail/binary_id.h"

namespace nerivant::inline v1::trace
{
// The 8-byte identifier of a span. All zeros is the invalid id.
class SpanId : public detail::BinaryId<8>
{
public:
  using BinaryId::BinaryId;
};
}  // namespace nerivant::inline v1::trace
