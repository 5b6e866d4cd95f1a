#include "nerivant/sdk/resource/percent_decode.h"

namespace nerivant::inline v1::sdk::resource::detail
{
namespace
{
int HexValue(char c) noexcept
{
  if (c >= '0' && c <= '9')
  {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f')
  {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F')
  {
    return c - 'A' + 10;
  }
  return -1;
}
}  // namespace

std::string PercentDecode(const std::string &encoded)
{
  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i)
  {
    if (encoded[i] == '%' && i + 2 < encoded.size())
    {
      const int high = HexValue(encoded[i + 1]);
      const int low  = HexValue(encoded[i + 2]);
      if (high >= 0 && low >= 0)
      {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(encoded[i]);
  }
  return decoded;
}
}  // namespace nerivant::inline v1::sdk::resource::detail
