// Attribute filters of views: which attribute keys a metric stream keeps.
#pragma once

#include <string>
#include <vector>

#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::sdk::metrics
{
// Decides, key by key, which attributes of a measurement a stream keeps;
// the others are dropped before the measurement is aggregated, so attribute
// sets that differ only in dropped keys fall into one series. Called on the
// recording threads: implementations must be immutable and thread-safe.
class AttributesProcessor
{
public:
  virtual ~AttributesProcessor()                             = default;
  virtual bool IsKept(nostd::string_view key) const noexcept = 0;
};

// Keeps every attribute.
class DefaultAttributesProcessor final : public AttributesProcessor
{
public:
  bool IsKept(nostd::string_view) const noexcept override { return true; }
};

// Keeps a key when it is included and not excluded, comparing keys exactly.
// With `include_all` every key counts as included and `included` is ignored;
// otherwise only the keys of `included` do. Exclusion always wins.
class IncludeExcludeAttributesProcessor final : public AttributesProcessor
{
public:
  IncludeExcludeAttributesProcessor(bool include_all,
                                    std::vector<std::string> included,
                                    std::vector<std::string> excluded);

  bool IsKept(nostd::string_view key) const noexcept override;

  bool IncludesAll() const noexcept { return include_all_; }
  const std::vector<std::string> &Included() const noexcept { return included_; }
  const std::vector<std::string> &Excluded() const noexcept { return excluded_; }

private:
  bool include_all_;
  std::vector<std::string> included_;
  std::vector<std::string> excluded_;
};
}  // namespace nerivant::inline v1::sdk::metrics
