#pragma once

#include <cstdint>

#include "nerivant/nostd/span.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/nostd/variant.h"

namespace nerivant::inline v1::common
{
// A non-owning attribute value: strings and arrays point into the caller's
// storage and are only valid for the duration of the call they are passed to.
// The alternative order is part of the ABI; new kinds are only appended.
using AttributeValue = nostd::variant<bool,
                                      int32_t,
                                      int64_t,
                                      uint32_t,
                                      double,
                                      const char *,
                                      nostd::string_view,
                                      nostd::span<const bool>,
                                      nostd::span<const int32_t>,
                                      nostd::span<const int64_t>,
                                      nostd::span<const uint32_t>,
                                      nostd::span<const double>,
                                      nostd::span<const nostd::string_view>,
                                      uint64_t,
                                      nostd::span<const uint64_t>,
                                      nostd::span<const uint8_t>>;

enum AttributeType : uint8_t
{
  kTypeBool,
  kTypeInt,
  kTypeInt64,
  kTypeUInt,
  kTypeDouble,
  kTypeCString,
  kTypeString,
  kTypeSpanBool,
  kTypeSpanInt,
  kTypeSpanInt64,
  kTypeSpanUInt,
  kTypeSpanDouble,
  kTypeSpanString,
  kTypeUInt64,
  kTypeSpanUInt64,
  kTypeSpanByte
};
}  // namespace nerivant::inline v1::common
