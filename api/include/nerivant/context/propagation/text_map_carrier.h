#pragma once

#include "nerivant/nostd/function_ref.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::context::propagation
{
// The headers of a message as propagators see them. Header names are passed
// as the propagators spell them; a carrier for a case-insensitive protocol
// should match names case-insensitively in Get.
class TextMapCarrier
{
public:
  virtual ~TextMapCarrier() = default;

  // The value of `key`, empty when absent. Must stay valid until the carrier
  // is next changed.
  virtual nostd::string_view Get(nostd::string_view key) const noexcept = 0;

  virtual void Set(nostd::string_view key, nostd::string_view value) noexcept = 0;

  // Lists the names present until `callback` returns false; returns false
  // when stopped early. A carrier that cannot list its names keeps this
  // default, which lists nothing.
  virtual bool Keys(nostd::function_ref<bool(nostd::string_view)> /* callback */) const noexcept
  {
    return true;
  }
};
}  // namespace nerivant::inline v1::context::propagation
