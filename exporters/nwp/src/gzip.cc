#include "nerivant/exporters/nwp/gzip.h"

#include <zlib.h>

#include <limits>

namespace nerivant::inline v1::exporters::nwp
{
std::optional<std::string> GzipCompress(std::string_view data)
{
  if (data.size() > std::numeric_limits<uInt>::max())
  {
    return std::nullopt;
  }
  z_stream stream{};
  // 15 window bits + 16 asks zlib for a gzip header and trailer.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
  {
    return std::nullopt;
  }
  const uLong bound = deflateBound(&stream, static_cast<uLong>(data.size()));
  if (bound > std::numeric_limits<uInt>::max())
  {
    deflateEnd(&stream);
    return std::nullopt;
  }
  std::string compressed(bound, '\0');
  stream.next_in   = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
  stream.avail_in  = static_cast<uInt>(data.size());
  stream.next_out  = reinterpret_cast<Bytef *>(compressed.data());
  stream.avail_out = static_cast<uInt>(compressed.size());
  // deflateBound leaves room for the whole output, so one call finishes.
  const int status = deflate(&stream, Z_FINISH);
  deflateEnd(&stream);
  if (status != Z_STREAM_END)
  {
    return std::nullopt;
  }
  compressed.resize(stream.total_out);
  return compressed;
}
}  // namespace nerivant::inline v1::exporters::nwp
