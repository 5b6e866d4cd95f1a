#pragma once

// The parts behind one recordable of a provider with several processors:
// each processor makes its own kind, every setter reaches them all, and each
// processor is later handed its own part.

#include <cstddef>
#include <memory>
#include <vector>

namespace nerivant::inline v1::sdk::common::detail
{
// Processor has `std::unique_ptr<Recordable> MakeRecordable()`.
template <class Recordable, class Processor>
class RecordableFanOut
{
public:
  explicit RecordableFanOut(const std::vector<std::unique_ptr<Processor>> &processors)
  {
    parts_.reserve(processors.size());
    for (const auto &processor : processors)
    {
      parts_.push_back(processor->MakeRecordable());
    }
  }

  // Null once taken, or when its processor made none.
  std::unique_ptr<Recordable> &Part(std::size_t index) noexcept { return parts_[index]; }

  // The first part still held, or null.
  const Recordable *First() const noexcept
  {
    for (const auto &part : parts_)
    {
      if (part)
      {
        return part.get();
      }
    }
    return nullptr;
  }

  // Calls `f(Recordable&)` on every part still held.
  template <class F>
  void ForEach(F f) const
  {
    for (const auto &part : parts_)
    {
      if (part)
      {
        f(*part);
      }
    }
  }

private:
  std::vector<std::unique_ptr<Recordable>> parts_;
};
}  // namespace nerivant::inline v1::sdk::common::detail
