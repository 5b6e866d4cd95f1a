/*
 * Decodes %XX escapes and copies every other character, including malformed escapes, unchanged.
 */
#include "nerivant/sdk/resource/percent_decode.h"

#include "nerivant/common/detail/hex.h"

namespace nerivant::inline v1::sdk::resource::detail
{
std::string PercentDecode(const std::string &encoded)
{
  std::string decoded;
  decoded.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i)
  {
    // A % needs two characters after it, so a trailing % or %4 is copied literally. %zz is also
    // kept, because HexDigitValue rejects its digits.
    if (encoded[i] == '%' && i + 2 < encoded.size())
    {
      const int high = nerivant::common::detail::HexDigitValue(encoded[i + 1]);
      const int low  = nerivant::common::detail::HexDigitValue(encoded[i + 2]);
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
