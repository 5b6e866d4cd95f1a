#pragma once

#include <cstdint>

namespace nerivant::inline v1::sdk::configuration
{
// How metric names become Prometheus names.
enum class TranslationStrategy : std::uint8_t
{
  underscore_escaping_with_suffixes    = 0,
  underscore_escaping_without_suffixes = 1,
  no_utf8_escaping_with_suffixes       = 2,
  no_translation                       = 3,
};
}  // namespace nerivant::inline v1::sdk::configuration
