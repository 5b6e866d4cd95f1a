#pragma once

#include <optional>

#include "nerivant/nostd/string_view.h"
#include "nerivant/trace/detail/binary_id.h"

namespace nerivant::inline v1::trace
{
// The 8-byte identifier of a span. All zeros is the invalid id.
class SpanId : public detail::BinaryId<8>
{
public:
  using BinaryId::BinaryId;

  // The id written as 16 hexadecimal digits of either case, as in
  // ToHex(); nothing for any other text.
  static std::optional<SpanId> FromHex(nostd::string_view hex) noexcept
  {
    return FromHexAs<SpanId>(hex);
  }
};
}  // namespace nerivant::inline v1::trace
