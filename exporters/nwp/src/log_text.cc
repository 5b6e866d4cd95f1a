/*
 * Two helpers that make text fit for log messages: LogExcerpt cuts and sanitizes a snippet, and
 * RedactEndpoint drops a URL's query, fragment and user-info.
 */
#include "nerivant/exporters/nwp/log_text.h"

namespace nerivant::inline v1::exporters::nwp
{
std::string LogExcerpt(std::string_view text, std::size_t max_size)
{
  std::string excerpt(text.substr(0, max_size));
  for (char &c : excerpt)
  {
    // Control bytes and every byte from 0x7f up, including UTF-8 multibyte bytes, become spaces,
    // which are then trimmed; for example "\tok\n" yields "ok".
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
    {
      c = ' ';
    }
  }
  const std::size_t begin = excerpt.find_first_not_of(' ');
  if (begin == std::string::npos)
  {
    return std::string();
  }
  return excerpt.substr(begin, excerpt.find_last_not_of(' ') + 1 - begin);
}

std::string RedactEndpoint(const std::string &endpoint)
{
  std::string shown        = endpoint.substr(0, endpoint.find_first_of("?#"));
  const std::size_t scheme = shown.find("://");
  const std::size_t host   = scheme == std::string::npos ? 0 : scheme + 3;
  const std::size_t at     = shown.rfind('@', shown.find('/', host));
  if (at != std::string::npos && at >= host)
  {
    shown.erase(host, at + 1 - host);
  }
  return shown;
}
}  // namespace nerivant::inline v1::exporters::nwp
