#pragma once

// What a span needs to apply its limits beyond the shared ones of
// nerivant/sdk/common/attribute_limits.h: a bounded view of event and link
// attributes, and API views of owned values.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "nerivant/common/attribute_value.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/common/attribute_limits.h"
#include "nerivant/sdk/common/attribute_map.h"

namespace nerivant::inline v1::sdk::trace::detail
{
// A view of the first `count_limit` attributes of `source`, values cut to
// `length_limit`: what an event or a link keeps.
class LimitedAttributes final : public nerivant::common::KeyValueIterable
{
public:
  LimitedAttributes(const nerivant::common::KeyValueIterable &source,
                    std::uint32_t count_limit,
                    std::uint64_t length_limit) noexcept;

  bool ForEachKeyValue(
      nostd::function_ref<bool(nostd::string_view, nerivant::common::AttributeValue)> callback)
      const noexcept override;
  std::size_t size() const noexcept override { return kept_; }

  // Attributes of `source` left out.
  std::uint32_t dropped() const noexcept;

private:
  const nerivant::common::KeyValueIterable &source_;
  std::size_t kept_;
  std::uint64_t length_limit_;
};

// An API view of an owned value (the sampler's attributes are owned). Bool
// and string arrays have no contiguous view of their own and use the
// scratch space, which must outlive the result.
struct ViewScratch
{
  std::vector<nostd::string_view> strings;
  std::unique_ptr<bool[]> bools;
};
nerivant::common::AttributeValue ViewOf(const sdk::common::OwnedAttributeValue &value,
                                        ViewScratch &scratch);
}  // namespace nerivant::inline v1::sdk::trace::detail
