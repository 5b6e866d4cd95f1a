#pragma once

#include "nerivant/trace/detail/binary_id.h"

namespace nerivant::inline v1::trace
{
// The 16-byte identifier of a trace. All zeros is the invalid id.
class TraceId : public detail::BinaryId<16>
{
public:
  using BinaryId::BinaryId;
};
}  // namespace nerivant::inline v1::trace
