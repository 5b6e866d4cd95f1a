#include "nerivant/exporters/nwp/log_text.h"

namespace nerivant::inline v1::exporters::nwp
{
std::string LogExcerpt(std::string_view text, std::size_t max_size)
{
  std::string excerpt(text.substr(0, max_size));
  for (char &c : excerpt)
  {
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
}  // namespace nerivant::inline v1::exporters::nwp
