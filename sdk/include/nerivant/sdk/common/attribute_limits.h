#pragma once

// What applying attribute limits takes, for every signal that has them:
// cutting values to a length on UTF-8 character boundaries, and telling a
// new attribute key from one set again so that a count limit counts keys,
// not calls.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "nerivant/common/attribute_value.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::sdk::common
{
// The longest prefix of `text` of at most `limit` bytes that does not end
// inside a UTF-8 character. A character cut by the limit is left out whole,
// so a truncated value is still valid UTF-8 when the input was.
nostd::string_view Utf8Prefix(nostd::string_view text, std::uint64_t limit) noexcept;

// `value` with every string (and every element of a string array) cut to
// `limit` bytes by Utf8Prefix; other kinds are returned as they are. The cut
// elements of an array live in `scratch`, which must outlive the result.
nerivant::common::AttributeValue TruncateAttributeValue(
    const nerivant::common::AttributeValue &value,
    std::uint64_t limit,
    std::vector<nostd::string_view> &scratch);

// The distinct attribute keys of one record, so that a count limit can tell
// a new key from one set again. Keys are copied back to back into an inline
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
}  // namespace nerivant::inline v1::sdk::common
