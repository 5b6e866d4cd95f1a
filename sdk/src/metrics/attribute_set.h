// The attribute set of one metric series: owned, hashed without regard to
// order, and comparable with the attributes of a measurement without copying
// them.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/common/key_value_iterable.h"
#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/sdk/metrics/attributes_processor.h"
#include "nerivant/sdk/metrics/metric_data.h"

namespace nerivant::inline v1::sdk::metrics::detail
{
// The key of the series that collects measurements beyond a stream's
// cardinality limit; its value is true.
inline constexpr const char *kOverflowAttributeKey = "nerivant.metric.overflow";

class AttributeSet
{
public:
  using Entry = std::pair<std::string, sdk::common::OwnedAttributeValue>;

  AttributeSet() = default;
  // The attributes `processor` keeps (all when it is null), in the order
  // given; a key given twice keeps its last value.
  AttributeSet(const nerivant::common::KeyValueIterable &attributes,
               const AttributesProcessor *processor);
  // The entries of `other` that `processor` keeps.
  AttributeSet(const AttributeSet &other, const AttributesProcessor &processor);

  std::size_t Hash() const noexcept { return hash_; }
  std::size_t size() const noexcept { return entries_.size(); }

  // True when the attributes `processor` keeps of `attributes` are exactly
  // this set. A key given twice makes it false even where the set would be
  // equal once the repetition is dropped: callers then build the owned set.
  bool Matches(const nerivant::common::KeyValueIterable &attributes,
               const AttributesProcessor *processor) const noexcept;

  // The same keys with equal values, in any order.
  bool operator==(const AttributeSet &other) const noexcept;

  PointAttributes ToPointAttributes() const;

  // {nerivant.metric.overflow: true}
  static const AttributeSet &Overflow();

private:
  void Add(nostd::string_view key, sdk::common::OwnedAttributeValue value);

  std::vector<Entry> entries_;
  std::size_t hash_{0};
};

struct AttributeSetHash
{
  std::size_t operator()(const AttributeSet &set) const noexcept { return set.Hash(); }
};

// What a measurement's attributes look like to a stream, computed without
// copying them: the hash of the kept attributes (equal to the AttributeSet's
// when no key repeats) and how many were kept.
struct AttributesDigest
{
  std::size_t hash{0};
  std::size_t kept{0};
};
AttributesDigest Digest(const nerivant::common::KeyValueIterable &attributes,
                        const AttributesProcessor *processor) noexcept;

// Whether a kept key occurs twice.
bool HasRepeatedKey(const nerivant::common::KeyValueIterable &attributes,
                    const AttributesProcessor *processor) noexcept;
}  // namespace nerivant::inline v1::sdk::metrics::detail
