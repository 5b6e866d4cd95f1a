#pragma once

// A ready carrier over the headers of a message kept in a std::map.

#include <cstddef>
#include <map>
#include <string>

#include "nerivant/context/propagation/text_map_carrier.h"

namespace nerivant::inline v1::context::propagation
{
// Lets propagators read and write a std::map<std::string, std::string> of
// headers. Names match case-insensitively (ASCII), as HTTP header names do:
// Get("traceparent") finds "TraceParent", and Set replaces an entry whatever
// the case of its name, so no header is sent twice under two spellings.
//
// The carrier refers to the map, which must outlive it. Made from a const
// map it only reads: Set does nothing.
class MapCarrier final : public TextMapCarrier
{
public:
  using Headers = std::map<std::string, std::string>;

  explicit MapCarrier(Headers &headers) noexcept : read_(&headers), write_(&headers) {}
  explicit MapCarrier(const Headers &headers) noexcept : read_(&headers) {}

  // The value under `key` spelled exactly so, else under the first name, in
  // map order, that differs from it only in case; empty when there is none.
  nostd::string_view Get(nostd::string_view key) const noexcept override
  {
    const std::string *found = nullptr;
    for (const auto &[name, value] : *read_)
    {
      if (name == key)
      {
        return value;
      }
      if (found == nullptr && EqualIgnoringCase(name, key))
      {
        found = &value;
      }
    }
    return found != nullptr ? nostd::string_view(*found) : nostd::string_view();
  }

  void Set(nostd::string_view key, nostd::string_view value) noexcept override
  {
    if (write_ == nullptr)
    {
      return;
    }
    try
    {
      for (auto it = write_->begin(); it != write_->end();)
      {
        it = EqualIgnoringCase(it->first, key) && it->first != key ? write_->erase(it) : ++it;
      }
      (*write_)[std::string(key)] = std::string(value);
    }
    catch (...)
    {
      // Only allocation can fail; the message then goes without the header.
    }
  }

  bool Keys(nostd::function_ref<bool(nostd::string_view)> callback) const noexcept override
  {
    for (const auto &entry : *read_)
    {
      if (!callback(entry.first))
      {
        return false;
      }
    }
    return true;
  }

private:
  static bool EqualIgnoringCase(nostd::string_view a, nostd::string_view b) noexcept
  {
    if (a.size() != b.size())
    {
      return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
      if (Lower(a[i]) != Lower(b[i]))
      {
        return false;
      }
    }
    return true;
  }

  static char Lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

  const Headers *read_;
  Headers *write_{nullptr};
};
}  // namespace nerivant::inline v1::context::propagation
