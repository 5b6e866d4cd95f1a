#pragma once

#include <cstdint>

namespace nerivant::inline v1::sdk::configuration
{
// Payload encoding of the nwp HTTP exporters.
enum class NwpHttpEncoding : std::uint8_t
{
  protobuf = 0,
  json     = 1,
};
}  // namespace nerivant::inline v1::sdk::configuration
