#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/nostd/function_ref.h"
#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::baggage
{
// Application-defined name/value pairs that travel with a request, each with
// optional metadata (the ";"-separated properties of the W3C baggage format,
// kept as written). Names and values are any text: the propagator encodes
// them for the wire. Immutable: every change returns new baggage, so baggage
// is shared freely between contexts and threads. Entries keep the order in
// which their names were first set.
class Baggage
{
public:
  struct Entry
  {
    std::string name;
    std::string value;
    std::string metadata;
  };

  Baggage() = default;

  // Baggage of these entries; a name given twice keeps its first place and
  // its last value and metadata.
  explicit Baggage(std::vector<Entry> entries)
  {
    entries_.reserve(entries.size());
    for (auto &entry : entries)
    {
      if (Entry *existing = Find(entry.name))
      {
        *existing = std::move(entry);
      }
      else
      {
        entries_.push_back(std::move(entry));
      }
    }
  }

  // The shared empty baggage.
  static nostd::shared_ptr<Baggage> GetDefault()
  {
    static const nostd::shared_ptr<Baggage> empty = std::make_shared<Baggage>();
    return empty;
  }

  // Copies the value of `name` into `value`; false when absent.
  bool GetValue(nostd::string_view name, std::string &value) const
  {
    for (const auto &entry : entries_)
    {
      if (entry.name == name)
      {
        value = entry.value;
        return true;
      }
    }
    return false;
  }

  // New baggage with `name` set; an existing entry keeps its place.
  nostd::shared_ptr<Baggage> SetValue(nostd::string_view name,
                                      nostd::string_view value,
                                      nostd::string_view metadata = {}) const
  {
    auto result = std::make_shared<Baggage>(*this);
    if (Entry *existing = result->Find(name))
    {
      existing->value.assign(value);
      existing->metadata.assign(metadata);
      return result;
    }
    result->entries_.push_back(Entry{std::string(name), std::string(value), std::string(metadata)});
    return result;
  }

  nostd::shared_ptr<Baggage> Delete(nostd::string_view name) const
  {
    auto result = std::make_shared<Baggage>();
    result->entries_.reserve(entries_.size());
    for (const auto &entry : entries_)
    {
      if (entry.name != name)
      {
        result->entries_.push_back(entry);
      }
    }
    return result;
  }

  // Walks (name, value, metadata) in order until `callback` returns false;
  // returns false when stopped early.
  bool GetAllEntries(
      nostd::function_ref<bool(nostd::string_view, nostd::string_view, nostd::string_view)>
          callback) const noexcept
  {
    for (const auto &entry : entries_)
    {
      if (!callback(entry.name, entry.value, entry.metadata))
      {
        return false;
      }
    }
    return true;
  }

  std::size_t size() const noexcept { return entries_.size(); }
  bool empty() const noexcept { return entries_.empty(); }

private:
  Entry *Find(nostd::string_view name) noexcept
  {
    for (auto &entry : entries_)
    {
      if (entry.name == name)
      {
        return &entry;
      }
    }
    return nullptr;
  }

  std::vector<Entry> entries_;
};
}  // namespace nerivant::inline v1::baggage
