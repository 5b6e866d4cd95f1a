#pragma once

// What a span needs to apply its limits: value truncation on UTF-8
// boundaries, a bounded view of event and link attributes, and the set of
// attribute keys a span holds.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "nerivant/common/attribute_value.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/common/attribute_map.h"

namespace nerivant::inline v1::sdk::trace::detail
{
// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a UTF-8 character.
nostd::string_view Utf8Prefix(nostd::string_view text, std::uint64_t limit) noexcept;

// `value` with every string (and every element of a string array) cut to
// `limit` bytes. The cut elements of an array live in `scratch`, which must
// outlive the result.
nerivant::common::AttributeValue TruncateValue(const nerivant::common::AttributeValue &value,
                                               std::uint64_t limit,
                                               std::vector<nostd::string_view> &scratch);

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

// The distinct attribute keys of one span, so the count limit can tell a
// new key from one set again. Keys are copied back to back into an inline
// buffer, so the usual few keys cost no allocation; more spill to the heap.
class AttributeKeySet
{
public:
  bool Contains(nostd::string_view key) const noexcept;
  // REQUIRES: !Contains(key).
  void Insert(nostd::string_view key);
  std::size_t size() const noexcept { return count_; }

private:
  // Each key is stored as its length (4 bytes) followed by its bytes.
  static constexpr std::size_t kInline = 160;

  const char *data() const noexcept { return on_heap_ ? heap_.data() : inline_; }

  char inline_[kInline];
  std::string heap_;
  bool on_heap_      = false;
  std::size_t used_  = 0;
  std::size_t count_ = 0;
};
}  // namespace nerivant::inline v1::sdk::trace::detail
