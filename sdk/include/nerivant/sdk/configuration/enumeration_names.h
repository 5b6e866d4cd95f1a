/*
 * Maps configuration enumerations to and from their spellings in files through overloads of
 * EnumerationNames, each returning a constexpr table chosen by the enum's type. EnumerationName
 * reads the table at the enumerator's numeric value, and EnumerationFromName scans it for an exact
 * match. Each table's order must therefore follow the enumerators' values from 0 upward.
 */
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "nerivant/sdk/configuration/default_histogram_aggregation.h"
#include "nerivant/sdk/configuration/exemplar_filter.h"
#include "nerivant/sdk/configuration/instrument_type.h"
#include "nerivant/sdk/configuration/nwp_http_encoding.h"
#include "nerivant/sdk/configuration/severity_number.h"
#include "nerivant/sdk/configuration/temporality_preference.h"
#include "nerivant/sdk/configuration/translation_strategy.h"

namespace nerivant::inline v1::sdk::configuration
{
// How each enumerator of the model is spelled in configuration files,
// indexed by its value: the one table that reading and writing files share.
constexpr std::array<std::string_view, 24> EnumerationNames(SeverityNumber) noexcept
{
  // Position i holds the spelling of the SeverityNumber whose value is i, and the array size fixes
  // how many enumerators have a name.
  return {"trace", "trace2", "trace3", "trace4", "debug", "debug2", "debug3", "debug4",
          "info",  "info2",  "info3",  "info4",  "warn",  "warn2",  "warn3",  "warn4",
          "error", "error2", "error3", "error4", "fatal", "fatal2", "fatal3", "fatal4"};
}
constexpr std::array<std::string_view, 2> EnumerationNames(NwpHttpEncoding) noexcept
{
  return {"protobuf", "json"};
}
constexpr std::array<std::string_view, 3> EnumerationNames(TemporalityPreference) noexcept
{
  return {"cumulative", "delta", "low_memory"};
}
constexpr std::array<std::string_view, 2> EnumerationNames(DefaultHistogramAggregation) noexcept
{
  return {"explicit_bucket_histogram", "base2_exponential_bucket_histogram"};
}
// `none` is spelled as the empty text (a selector without a type).
constexpr std::array<std::string_view, 8> EnumerationNames(InstrumentType) noexcept
{
  // Index 0 is the empty text, so EnumerationFromName<InstrumentType>("") returns the enumerator
  // of value 0 rather than no value.
  return {"",
          "counter",
          "gauge",
          "histogram",
          "observable_counter",
          "observable_gauge",
          "observable_up_down_counter",
          "up_down_counter"};
}
constexpr std::array<std::string_view, 3> EnumerationNames(ExemplarFilter) noexcept
{
  return {"always_on", "always_off", "trace_based"};
}
constexpr std::array<std::string_view, 4> EnumerationNames(TranslationStrategy) noexcept
{
  return {"underscore_escaping_with_suffixes", "underscore_escaping_without_suffixes/development",
          "no_utf8_escaping_with_suffixes/development", "no_translation/development"};
}

template <class Enum>
constexpr std::string_view EnumerationName(Enum value) noexcept
{
  // The argument serves as both overload tag and index:
  // EnumerationName(ExemplarFilter::trace_based) picks the ExemplarFilter table and reads entry 2,
  // "trace_based".
  return EnumerationNames(value)[static_cast<std::size_t>(value)];
}

// The enumerator spelled exactly `text` (case-sensitive), if any.
template <class Enum>
constexpr std::optional<Enum> EnumerationFromName(std::string_view text) noexcept
{
  // Enum{} is a value-initialized enumerator used only to select the table overload.
  const auto names = EnumerationNames(Enum{});
  for (std::size_t i = 0; i < names.size(); ++i)
  {
    // The comparison is exact, so "Delta" finds no match in the TemporalityPreference table and
    // yields no value.
    if (names[i] == text)
    {
      return static_cast<Enum>(i);
    }
  }
  return std::nullopt;
}
}  // namespace nerivant::inline v1::sdk::configuration
