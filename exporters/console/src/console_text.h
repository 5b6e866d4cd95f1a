#pragma once

// How the console exporters write values, times, ids, scopes and
// resources, so that every signal's output reads alike.

#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <type_traits>

#include "nerivant/nostd/span.h"
#include "nerivant/nostd/variant.h"
#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/sdk/common/export_result.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::exporter::console::detail
{
// Lower-case hexadecimal of a trace or span id.
template <class Id>
std::string Hex(const Id &id)
{
  char text[2 * Id::kSize];
  id.ToLowerBase16(nostd::span<char, 2 * Id::kSize>(text, sizeof text));
  return std::string(text, sizeof text);
}

// "2024-06-11T10:00:00.123456789Z"
inline std::string Utc(std::chrono::system_clock::time_point time)
{
  const auto since_epoch = time.time_since_epoch();
  auto seconds           = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - seconds);
  if (nanos.count() < 0)
  {
    seconds -= std::chrono::seconds(1);
    nanos += std::chrono::seconds(1);
  }
  const std::time_t whole = static_cast<std::time_t>(seconds.count());
  std::tm parts{};
  ::gmtime_r(&whole, &parts);
  char text[64];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%09lldZ", static_cast<long long>(nanos.count()));
  return std::string(text, length) + fraction;
}

// Strings quoted (with their quotes and backslashes escaped), bools as
// true/false, bytes as numbers.
template <class T>
void PrintScalar(std::ostream &out, const T &value)
{
  if constexpr (std::is_same_v<T, bool>)
  {
    out << (value ? "true" : "false");
  }
  else if constexpr (std::is_same_v<T, std::string>)
  {
    out << std::quoted(value);
  }
  else if constexpr (std::is_same_v<T, std::uint8_t>)
  {
    out << static_cast<unsigned>(value);
  }
  else
  {
    out << value;
  }
}

// A scalar as PrintScalar writes it, an array as "[a, b]".
inline void PrintValue(std::ostream &out, const sdk::common::OwnedAttributeValue &value)
{
  nostd::visit(
      [&out](const auto &v)
      {
        using T = std::decay_t<decltype(v)>;
        if constexpr (requires { v.begin(); } && !std::is_same_v<T, std::string>)
        {
          out << '[';
          bool first = true;
          for (const auto &element : v)
          {
            out << (first ? "" : ", ");
            PrintScalar(out, static_cast<typename T::value_type>(element));
            first = false;
          }
          out << ']';
        }
        else
        {
          PrintScalar(out, v);
        }
      },
      value);
}

// One "<indent>key: value" line per attribute, in the order given.
template <class Attributes>
void PrintAttributeLines(std::ostream &out, const Attributes &attributes, const char *indent)
{
  for (const auto &[key, value] : attributes)
  {
    out << indent << key << ": ";
    PrintValue(out, value);
    out << '\n';
  }
}

// "  <name>:" with the name padded to `width`, as every line of a block
// starts.
inline void PrintLabel(std::ostream &out, const std::string &name, std::size_t width)
{
  out << "  " << name << std::string(width > name.size() ? width - name.size() : 0, ' ') << ':';
}

// The "scope" and "resource" lines that end a span's or a record's block,
// each only when set. `label_width` aligns the colons with the block's own.
inline void PrintScopeAndResource(std::ostream &out,
                                  const sdk::instrumentationscope::InstrumentationScope *scope,
                                  const sdk::resource::Resource *resource,
                                  std::size_t label_width)
{
  if (scope != nullptr)
  {
    PrintLabel(out, "scope", label_width);
    out << ' ' << scope->GetName();
    if (!scope->GetVersion().empty())
    {
      out << ' ' << scope->GetVersion();
    }
    if (!scope->GetSchemaURL().empty())
    {
      out << " (" << scope->GetSchemaURL() << ')';
    }
    out << '\n';
    PrintAttributeLines(out, scope->GetAttributes(), "    ");
  }
  if (resource != nullptr)
  {
    PrintLabel(out, "resource", label_width);
    out << '\n';
    PrintAttributeLines(out, resource->GetAttributes(), "    ");
  }
}

// The stream of the console exporters of a dry build: it takes every write
// and keeps nothing. One stream serves every such exporter; that is safe
// because the exporters only write() whole texts and flush(), which change
// no state of the stream.
inline std::ostream &DiscardStream()
{
  class DiscardBuffer final : public std::streambuf
  {
  protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char *, std::streamsize count) override { return count; }
  };
  static DiscardBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

// The stream a console exporter built through `registry` writes to.
inline std::ostream &BuildStream(const sdk::configuration::Registry *registry)
{
  return registry->IsDryRun() ? DiscardStream() : std::cout;
}

// What every console exporter's Export, ForceFlush and Shutdown do with
// its stream. The blocks of one Export (one per record of type `Data`,
// other records skipped) go out with one write, under `mutex`, so that
// exporters sharing a stream do not interleave; nothing is written once
// `shutdown` is set.
template <class Data, class Records, class Block>
sdk::common::ExportResult WriteBlocks(std::ostream &out,
                                      std::mutex &mutex,
                                      const bool &shutdown,
                                      const Records &records,
                                      Block block) noexcept
{
  try
  {
    std::string text;
    for (const auto &record : records)
    {
      if (const auto *data = dynamic_cast<const Data *>(record.get()))
      {
        text += block(*data);
      }
    }
    std::lock_guard<std::mutex> lock(mutex);
    if (shutdown)
    {
      return sdk::common::ExportResult::kFailure;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size())).flush();
    return out ? sdk::common::ExportResult::kSuccess : sdk::common::ExportResult::kFailure;
  }
  catch (...)
  {
    return sdk::common::ExportResult::kFailure;
  }
}

inline bool FlushStream(std::ostream &out, std::mutex &mutex, const bool &shutdown) noexcept
{
  std::lock_guard<std::mutex> lock(mutex);
  out.flush();
  return !shutdown;
}

inline bool ShutdownStream(std::ostream &out, std::mutex &mutex, bool &shutdown) noexcept
{
  std::lock_guard<std::mutex> lock(mutex);
  out.flush();
  shutdown = true;
  return true;
}
}  // namespace nerivant::inline v1::exporter::console::detail
