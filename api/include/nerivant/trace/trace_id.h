#pragma once

#include <optional>

#include "nerivant/nostd/string_view.h"
#include "nerivant/trace/detail/binary_id.h"

namespace nerivant::inline v1::trace
{
// The 16-byte identifier of a trace. All zeros is the invalid id.
class TraceId : public detail::BinaryId<16>
{
public:
  using BinaryId::BinaryId;

  // The id written as 32 hexadecimal digits of either case, as in
  // ToHex(); nothing for any other text.
  static std::optional<TraceId> FromHex(nostd::string_view hex) noexcept
  {
    return FromHexAs<TraceId>(hex);
  }
};
}  // namespace nerivant::inline v1::trace
