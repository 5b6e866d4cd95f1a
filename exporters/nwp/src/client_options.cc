/*
 * Turns exporter configuration into checked settings: a compression name, headers from a map and
 * from a comma-separated list of name=value entries, a timeout, and TLS PEM contents read from
 * files. Every rejected setting throws UnsupportedException with a message naming it, while a
 * repeated header name only logs a warning and keeps the first value. Map headers are added before
 * list entries, so a name given in both keeps the map's value.
 */
#include "nerivant/exporters/nwp/client_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/resource/percent_decode.h"

namespace nerivant::inline v1::exporters::nwp
{
namespace
{
using sdk::configuration::UnsupportedException;

// Larger than any sensible PEM bundle; stops a path such as /dev/zero from
// being read forever.
constexpr std::size_t kMaxTlsFileSize = 1 << 20;

// Longer timeouts are clamped to this value (100 days) by ParseTimeout rather than rejected.
constexpr std::chrono::milliseconds kMaxTimeout = std::chrono::hours(24 * 100);

bool IsBlank(char c) noexcept
{
  return c == ' ' || c == '\t';
}

// Trims only spaces and tabs from [begin, end); for example, Trim(" a=b ,", 0, 5) moves begin to 1
// and end to 4 and gives "a=b".
std::string Trim(const std::string &text, std::size_t begin, std::size_t end)
{
  while (begin < end && IsBlank(text[begin]))
  {
    ++begin;
  }
  while (end > begin && IsBlank(text[end - 1]))
  {
    --end;
  }
  return text.substr(begin, end - begin);
}

// RFC 9110 token: what a field name may consist of.
bool IsToken(const std::string &name) noexcept
{
  if (name.empty())
  {
    return false;
  }
  for (const char c : name)
  {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && std::strchr("!#$%&'*+-.^_`|~", c) == nullptr)
    {
      return false;
    }
  }
  return true;
}

// A name fit for a message or log line whatever bytes it holds.
std::string Printable(const std::string &text)
{
  std::string printable = text;
  for (char &c : printable)
  {
    // Control bytes, DEL and every byte above ASCII become '?', so a bad name cannot break the
    // message it is shown in.
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
    {
      c = '?';
    }
  }
  return printable;
}

bool EqualIgnoringCase(const std::string &a, const std::string &b) noexcept
{
  if (a.size() != b.size())
  {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i)
  {
    // Lowers ASCII letters only: 'A' + 32 is 'a'. A name that reaches this comparison has already
    // passed IsToken.
    const auto lower = [](char c)
    { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i]))
    {
      return false;
    }
  }
  return true;
}

void AddHeader(std::vector<Header> *headers, const std::string &name, std::string value)
{
  if (!IsToken(name))
  {
    throw UnsupportedException("Invalid nwp header name: \"" + Printable(name) + "\"");
  }
  // The explicit length of 3 keeps the NUL in the set; a literal alone would end at it.
  if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
  {
    throw UnsupportedException("Line break or NUL in the value of nwp header: " + name);
  }
  // Header names compare without case, so "Auth" and "auth" count as the same name and the first
  // one given wins.
  for (const Header &header : *headers)
  {
    if (EqualIgnoringCase(header.name, name))
    {
      NRVT_LOG_WARN("[Nwp Exporter] Header given more than once, the first is kept: " << name);
      return;
    }
  }
  headers->push_back(Header{name, std::move(value)});
}

std::string ReadTlsFile(const char *field, const std::string &path)
{
  const std::string what = std::string("Cannot read tls ") + field + ": " + path;
  // fclose runs on every path out, including each throw below.
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"),
                                                        &std::fclose);
  if (file == nullptr)
  {
    throw UnsupportedException(what + " (" + std::strerror(errno) + ")");
  }
  std::string contents;
  char buffer[8192];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0)
  {
    contents.append(buffer, count);
    // Checked after each append, so reading stops at most one buffer past the 1 MiB limit.
    if (contents.size() > kMaxTlsFileSize)
    {
      throw UnsupportedException(what + " (larger than 1 MiB)");
    }
  }
  if (std::ferror(file.get()) != 0)
  {
    throw UnsupportedException(what + " (" + std::strerror(errno) + ")");
  }
  // A file that reads as empty is rejected rather than returned as empty contents.
  if (contents.empty())
  {
    throw UnsupportedException(what + " (empty)");
  }
  return contents;
}
}  // namespace

Compression ParseCompression(const std::string &value)
{
  if (value.empty() || value == "none")
  {
    return Compression::kNone;
  }
  if (value == "gzip")
  {
    return Compression::kGzip;
  }
  throw UnsupportedException("Unsupported nwp compression (use gzip or none): " + value);
}

std::vector<Header> ParseHeaders(const sdk::configuration::HeadersConfiguration *headers,
                                 const std::string &headers_list)
{
  std::vector<Header> parsed;
  if (headers != nullptr)
  {
    for (const auto &[name, value] : headers->kv_map)
    {
      AddHeader(&parsed, name, value);
    }
  }
  std::size_t entry = 0;
  std::size_t begin = 0;
  // The <= reads the final entry after the last comma, or the whole list when there is none; begin
  // then becomes size + 1. For "a=1,,b=2" the second entry is empty and skipped without a warning,
  // but still counts in the entry numbers used by warnings.
  while (begin <= headers_list.size())
  {
    std::size_t end = headers_list.find(',', begin);
    if (end == std::string::npos)
    {
      end = headers_list.size();
    }
    ++entry;
    const std::string member = Trim(headers_list, begin, end);
    if (!member.empty())
    {
      const std::size_t equals = member.find('=');
      if (equals == std::string::npos)
      {
        // The entry itself is not logged: it may be a secret missing its name.
        NRVT_LOG_WARN("[Nwp Exporter] headers_list entry " << entry
                                                           << " has no '=' and is skipped");
      }
      else
      {
        // Only the value is percent-decoded, after trimming; the name is used as written and must
        // be a token.
        AddHeader(&parsed, Trim(member, 0, equals),
                  sdk::resource::detail::PercentDecode(Trim(member, equals + 1, member.size())));
      }
    }
    begin = end + 1;
  }
  return parsed;
}

std::chrono::milliseconds ParseTimeout(std::size_t milliseconds)
{
  if (milliseconds == 0)
  {
    throw UnsupportedException("nwp exporter timeout must be at least 1 ms: 0");
  }
  if (milliseconds > static_cast<std::size_t>(kMaxTimeout.count()))
  {
    return kMaxTimeout;
  }
  return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(milliseconds));
}

TlsCredentials ReadTlsCredentials(const std::string &ca_file,
                                  const std::string &cert_file,
                                  const std::string &key_file)
{
  // A certificate and its key must come together; a CA file alone is allowed.
  if (cert_file.empty() != key_file.empty())
  {
    throw UnsupportedException(cert_file.empty()
                                   ? "nwp tls key_file given without cert_file: " + key_file
                                   : "nwp tls cert_file given without key_file: " + cert_file);
  }
  TlsCredentials credentials;
  if (!ca_file.empty())
  {
    credentials.ca_pem = ReadTlsFile("ca_file", ca_file);
  }
  if (!cert_file.empty())
  {
    credentials.cert_pem = ReadTlsFile("cert_file", cert_file);
    credentials.key_pem  = ReadTlsFile("key_file", key_file);
  }
  return credentials;
}
}  // namespace nerivant::inline v1::exporters::nwp
