#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/nostd/function_ref.h"
#include "nerivant/nostd/shared_ptr.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::trace
{
// Vendor-specific trace data in the W3C "tracestate" form: an ordered list of
// at most 32 key=value entries, most recently changed first. Immutable: every
// change returns a new state, so states are shared freely between span
// contexts and threads.
class TraceState
{
public:
  static constexpr std::size_t kKeyMaxSize       = 256;
  static constexpr std::size_t kValueMaxSize     = 256;
  static constexpr std::size_t kMaxKeyValuePairs = 32;

  TraceState() = default;

  // The shared empty state.
  static nostd::shared_ptr<TraceState> GetDefault();

  // Parses a header value. The whole header is rejected (an empty state is
  // returned) when any entry is malformed or there are more than 32 entries:
  // a partly understood state must not be passed on as if it were complete.
  // A key that repeats keeps its first (most recent) entry; the later ones
  // are dropped. Empty entries and blanks around entries are allowed.
  static nostd::shared_ptr<TraceState> FromHeader(nostd::string_view header);

  std::string ToHeader() const;

  // Copies the value of `key` into `value`; false when absent.
  bool Get(nostd::string_view key, std::string &value) const;

  // A new state with `key` set to `value` and moved to the front. When that
  // would make 33 entries the last (oldest) entry is dropped. An invalid key
  // or value gives an unchanged copy.
  nostd::shared_ptr<TraceState> Set(nostd::string_view key, nostd::string_view value) const;

  // A new state without `key`.
  nostd::shared_ptr<TraceState> Delete(nostd::string_view key) const;

  bool Empty() const noexcept { return entries_.empty(); }

  // Walks the entries front to back until `callback` returns false; returns
  // false when stopped early.
  bool GetAllEntries(
      nostd::function_ref<bool(nostd::string_view, nostd::string_view)> callback) const noexcept;

  // Key: 1 to 256 characters of [a-z0-9_*/@-] that start with a lower-case
  // letter, or with a digit in the multi-tenant form that holds an "@"
  // ("tenant@system", "foo@", "1tenant@system"); never with "@".
  static bool IsValidKey(nostd::string_view key) noexcept;

  // Value: 1 to 256 printable ASCII characters other than "," and "=", the
  // last one not a blank.
  static bool IsValidValue(nostd::string_view value) noexcept;

private:
  using Entries = std::vector<std::pair<std::string, std::string>>;

  explicit TraceState(Entries entries) : entries_(std::move(entries)) {}

  static bool IsKeyChar(char c) noexcept
  {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '*' ||
           c == '/' || c == '@';
  }

  Entries entries_;
};

inline nostd::shared_ptr<TraceState> TraceState::GetDefault()
{
  static const nostd::shared_ptr<TraceState> empty = std::make_shared<TraceState>();
  return empty;
}

inline bool TraceState::IsValidKey(nostd::string_view key) noexcept
{
  if (key.empty() || key.size() > kKeyMaxSize)
  {
    return false;
  }
  const char first        = key.front();
  const bool multi_tenant = key.find('@') != nostd::string_view::npos;
  if (!((first >= 'a' && first <= 'z') || (multi_tenant && first >= '0' && first <= '9')))
  {
    return false;
  }
  for (char c : key)
  {
    if (!IsKeyChar(c))
    {
      return false;
    }
  }
  return true;
}

inline bool TraceState::IsValidValue(nostd::string_view value) noexcept
{
  if (value.empty() || value.size() > kValueMaxSize || value.back() == ' ')
  {
    return false;
  }
  for (char c : value)
  {
    if (c < 0x20 || c > 0x7E || c == ',' || c == '=')
    {
      return false;
    }
  }
  return true;
}

inline nostd::shared_ptr<TraceState> TraceState::FromHeader(nostd::string_view header)
{
  Entries entries;
  std::size_t start = 0;
  while (start <= header.size())
  {
    auto end = header.find(',', start);
    if (end == nostd::string_view::npos)
    {
      end = header.size();
    }
    nostd::string_view member = header.substr(start, end - start);
    start                     = end + 1;

    const auto first = member.find_first_not_of(" \t");
    if (first == nostd::string_view::npos)
    {
      continue;  // an empty entry is allowed
    }
    member = member.substr(first, member.find_last_not_of(" \t") - first + 1);

    const auto eq = member.find('=');
    if (entries.size() == kMaxKeyValuePairs || eq == nostd::string_view::npos)
    {
      return GetDefault();
    }
    const nostd::string_view key   = member.substr(0, eq);
    const nostd::string_view value = member.substr(eq + 1);
    if (!IsValidKey(key) || !IsValidValue(value))
    {
      return GetDefault();
    }
    bool repeated = false;
    for (const auto &entry : entries)
    {
      repeated = repeated || entry.first == key;
    }
    if (!repeated)
    {
      entries.emplace_back(std::string(key), std::string(value));
    }
  }
  if (entries.empty())
  {
    return GetDefault();
  }
  return nostd::shared_ptr<TraceState>(new TraceState(std::move(entries)));
}

inline std::string TraceState::ToHeader() const
{
  std::string header;
  for (const auto &[key, value] : entries_)
  {
    if (!header.empty())
    {
      header += ',';
    }
    header.append(key).append(1, '=').append(value);
  }
  return header;
}

inline bool TraceState::Get(nostd::string_view key, std::string &value) const
{
  for (const auto &entry : entries_)
  {
    if (entry.first == key)
    {
      value = entry.second;
      return true;
    }
  }
  return false;
}

inline nostd::shared_ptr<TraceState> TraceState::Set(nostd::string_view key,
                                                     nostd::string_view value) const
{
  if (!IsValidKey(key) || !IsValidValue(value))
  {
    return nostd::shared_ptr<TraceState>(new TraceState(entries_));
  }
  Entries entries;
  entries.reserve(entries_.size() + 1);
  entries.emplace_back(std::string(key), std::string(value));
  for (const auto &entry : entries_)
  {
    if (entry.first != key && entries.size() < kMaxKeyValuePairs)
    {
      entries.push_back(entry);
    }
  }
  return nostd::shared_ptr<TraceState>(new TraceState(std::move(entries)));
}

inline nostd::shared_ptr<TraceState> TraceState::Delete(nostd::string_view key) const
{
  Entries entries;
  entries.reserve(entries_.size());
  for (const auto &entry : entries_)
  {
    if (entry.first != key)
    {
      entries.push_back(entry);
    }
  }
  return nostd::shared_ptr<TraceState>(new TraceState(std::move(entries)));
}

inline bool TraceState::GetAllEntries(
    nostd::function_ref<bool(nostd::string_view, nostd::string_view)> callback) const noexcept
{
  for (const auto &[key, value] : entries_)
  {
    if (!callback(key, value))
    {
      return false;
    }
  }
  return true;
}
}  // namespace nerivant::inline v1::trace
