#include "nerivant/baggage/propagation/baggage_propagator.h"
#include "nerivant/common/detail/hex.h"

#include <string>
#include <utility>
#include <vector>

#include "nerivant/baggage/baggage.h"
#include "nerivant/baggage/baggage_context.h"
#include "nerivant/common/detail/hex.h"

namespace nerivant::inline v1::baggage::propagation
{
namespace
{
// RFC 7230 token characters: what a key may be made of.
bool IsTokenChar(unsigned char c) noexcept
{
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
  {
    return true;
  }
  return nostd::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) !=
         nostd::string_view::npos;
}

bool IsToken(nostd::string_view text) noexcept
{
  for (char c : text)
  {
    if (!IsTokenChar(static_cast<unsigned char>(c)))
    {
      return false;
    }
  }
  return !text.empty();
}

// What a value may hold on the wire: printable ASCII except blank, '"',
// ',', ';' and '\'.
bool IsBaggageOctet(unsigned char c) noexcept
{
  return c == 0x21 || (c >= 0x23 && c <= 0x2B) || (c >= 0x2D && c <= 0x3A) ||
         (c >= 0x3C && c <= 0x5B) || (c >= 0x5D && c <= 0x7E);
}

bool IsWireValue(nostd::string_view text) noexcept
{
  for (char c : text)
  {
    if (!IsBaggageOctet(static_cast<unsigned char>(c)))
    {
      return false;
    }
  }
  return true;
}

nostd::string_view Trim(nostd::string_view text) noexcept
{
  const auto first = text.find_first_not_of(" \t");
  if (first == nostd::string_view::npos)
  {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Calls `piece` for every part of `text` between separators.
template <class Callback>
void Split(nostd::string_view text, char separator, Callback &&piece)
{
  std::size_t start = 0;
  while (true)
  {
    const auto end = text.find(separator, start);
    piece(text.substr(start, end == nostd::string_view::npos ? end : end - start));
    if (end == nostd::string_view::npos)
    {
      return;
    }
    start = end + 1;
  }
}

// Checks a ";"-separated property list (key or key=value each) and returns
// it with the blanks around properties and around "=" removed; false when a
// property is malformed. Empty properties (";;" or a trailing ";") are
// dropped.
bool NormalizeProperties(nostd::string_view properties, std::string &normalized)
{
  bool valid = true;
  normalized.clear();
  Split(properties, ';',
        [&](nostd::string_view property)
        {
          property = Trim(property);
          if (!valid || property.empty())
          {
            return;
          }
          const auto eq                = property.find('=');
          const nostd::string_view key = Trim(property.substr(0, eq));
          if (!IsToken(key))
          {
            valid = false;
            return;
          }
          if (!normalized.empty())
          {
            normalized += ';';
          }
          normalized.append(key);
          if (eq != nostd::string_view::npos)
          {
            const nostd::string_view value = Trim(property.substr(eq + 1));
            if (!IsWireValue(value))
            {
              valid = false;
              return;
            }
            normalized.append(1, '=').append(value);
          }
        });
  return valid;
}

using common::detail::HexDigitValue;

// The length of the well-formed UTF-8 sequence at `text[i]`, 0 if there is none.
std::size_t Utf8SequenceLength(const std::string &text, std::size_t i) noexcept
{
  const auto byte = [&](std::size_t k) -> unsigned
  { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0x100; };
  const auto in = [&](std::size_t k, unsigned low, unsigned high)
  { return byte(k) >= low && byte(k) <= high; };
  const unsigned lead = byte(i);
  if (lead < 0x80)
  {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF)
  {
    return in(i + 1, 0x80, 0xBF) ? 2 : 0;
  }
  if (lead >= 0xE0 && lead <= 0xEF)
  {
    const unsigned low  = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
    const unsigned high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    return in(i + 1, low, high) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4)
  {
    const unsigned low  = lead == 0xF0 ? 0x90 : 0x80;  // no overlong forms
    const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
    return in(i + 1, low, high) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

// Decodes "%XX" escapes; a "%" without two hex digits stays as it is. Bytes
// that do not form UTF-8 become U+FFFD, one per byte.
std::string PercentDecode(nostd::string_view value)
{
  std::string bytes;
  bytes.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i)
  {
    if (value[i] == '%' && i + 2 < value.size() && HexDigitValue(value[i + 1]) >= 0 &&
        HexDigitValue(value[i + 2]) >= 0)
    {
      bytes += static_cast<char>(HexDigitValue(value[i + 1]) * 16 + HexDigitValue(value[i + 2]));
      i += 2;
    }
    else
    {
      bytes += value[i];
    }
  }
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();)
  {
    const std::size_t length = Utf8SequenceLength(bytes, i);
    if (length == 0)
    {
      text += "\xEF\xBF\xBD";
      ++i;
    }
    else
    {
      text.append(bytes, i, length);
      i += length;
    }
  }
  return text;
}

// Encodes every byte that may not appear raw in a value, and "%" so that
// decoding gives back exactly the original text.
std::string PercentEncode(nostd::string_view value)
{
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(value.size());
  for (char c : value)
  {
    const auto byte = static_cast<unsigned char>(c);
    if (IsBaggageOctet(byte) && c != '%')
    {
      encoded += c;
    }
    else
    {
      encoded.append(1, '%').append(1, kDigits[byte >> 4]).append(1, kDigits[byte & 0xF]);
    }
  }
  return encoded;
}

// Accepts members in order while they fit the limits.
class Budget
{
public:
  bool Full() const noexcept { return entries_ == BaggagePropagator::kMaxEntries; }

  // Takes a member of `size` bytes (plus its "," after the first) if it fits.
  bool Take(std::size_t size) noexcept
  {
    const std::size_t needed = size + (entries_ == 0 ? 0 : 1);
    if (Full() || bytes_ + needed > BaggagePropagator::kMaxBytes)
    {
      return false;
    }
    bytes_ += needed;
    ++entries_;
    return true;
  }

private:
  std::size_t entries_ = 0;
  std::size_t bytes_   = 0;
};

nostd::shared_ptr<Baggage> Parse(nostd::string_view header)
{
  std::vector<Baggage::Entry> entries;
  Budget budget;
  std::string metadata;
  Split(header, ',',
        [&](nostd::string_view member)
        {
          member = Trim(member);
          if (member.empty() || budget.Full())
          {
            return;
          }
          const auto semicolon          = member.find(';');
          const nostd::string_view pair = member.substr(0, semicolon);
          const auto eq                 = pair.find('=');
          if (eq == nostd::string_view::npos)
          {
            return;
          }
          const nostd::string_view key   = Trim(pair.substr(0, eq));
          const nostd::string_view value = Trim(pair.substr(eq + 1));
          if (!IsToken(key) || !IsWireValue(value))
          {
            return;
          }
          metadata.clear();
          if (semicolon != nostd::string_view::npos &&
              !NormalizeProperties(member.substr(semicolon + 1), metadata))
          {
            return;
          }
          if (budget.Take(member.size()))
          {
            entries.push_back(Baggage::Entry{std::string(key), PercentDecode(value), metadata});
          }
        });
  return std::make_shared<Baggage>(std::move(entries));
}

// The header for `baggage`. The walk over the entries must not throw, so an
// allocation failure ends it early; the members written so far still form a
// well-formed header, since each is appended whole or not at all.
std::string Serialize(const Baggage &baggage) noexcept
{
  std::string header;
  Budget budget;
  std::string member;
  std::string metadata;
  baggage.GetAllEntries(
      [&](nostd::string_view name, nostd::string_view value, nostd::string_view properties)
      {
        try
        {
          if (!IsToken(name))
          {
            return true;
          }
          member.assign(name).append(1, '=').append(PercentEncode(value));
          if (!properties.empty() && NormalizeProperties(properties, metadata) && !metadata.empty())
          {
            member.append(1, ';').append(metadata);
          }
          if (budget.Take(member.size()))
          {
            header += header.empty() ? member : "," + member;
          }
          return !budget.Full();
        }
        catch (...)
        {
          return false;
        }
      });
  return header;
}
}  // namespace

context::Context BaggagePropagator::Extract(const context::propagation::TextMapCarrier &carrier,
                                            const context::Context &context) noexcept
{
  try
  {
    const nostd::string_view header = carrier.Get(kBaggageHeader);
    if (header.empty())
    {
      return context;
    }
    nostd::shared_ptr<Baggage> baggage = Parse(header);
    if (baggage->empty())
    {
      return context;
    }
    return SetBaggage(context, baggage);
  }
  catch (...)
  {
    return context;
  }
}

void BaggagePropagator::Inject(context::propagation::TextMapCarrier &carrier,
                               const context::Context &context) noexcept
{
  try
  {
    const nostd::shared_ptr<Baggage> baggage = GetBaggage(context);
    if (baggage->empty())
    {
      return;
    }
    const std::string header = Serialize(*baggage);
    if (!header.empty())
    {
      carrier.Set(kBaggageHeader, header);
    }
  }
  catch (...)
  {
    // Only allocation can fail here; the message then goes without the header.
  }
}

bool BaggagePropagator::Fields(
    nostd::function_ref<bool(nostd::string_view)> callback) const noexcept
{
  return callback(kBaggageHeader);
}
}  // namespace nerivant::inline v1::baggage::propagation
