/*
 * Converts protobuf messages to and from HTTP bodies, in JSON or binary protobuf form as the
 * encoding argument selects. A conversion that fails gives std::nullopt from Encode and false from
 * Decode.
 */
#include "nerivant/exporters/nwp/encoding.h"

#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

#include <limits>

namespace nerivant::inline v1::exporters::nwp
{
std::optional<std::string> Encode(const google::protobuf::Message &message,
                                  NwpHttpEncoding encoding)
{
  std::string body;
  if (encoding == NwpHttpEncoding::json)
  {
    if (!google::protobuf::util::MessageToJsonString(message, &body).ok())
    {
      return std::nullopt;
    }
    return body;
  }
  if (!message.SerializeToString(&body))
  {
    return std::nullopt;
  }
  return body;
}

bool Decode(std::string_view body, NwpHttpEncoding encoding, google::protobuf::Message *message)
{
  // Clearing first means fields from an earlier response never mix into the result, whether or not
  // the parse succeeds.
  message->Clear();
  if (encoding == NwpHttpEncoding::json)
  {
    google::protobuf::util::JsonParseOptions options;
    // Fields the receiver sends beyond this schema are skipped instead of failing the whole parse.
    options.ignore_unknown_fields = true;
    return google::protobuf::util::JsonStringToMessage(
               google::protobuf::StringPiece(body.data(), body.size()), message, options)
        .ok();
  }
  // ParseFromArray takes an int length, so a body over INT_MAX bytes is rejected here rather than
  // cut short by the cast below.
  if (body.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
  {
    return false;
  }
  return message->ParseFromArray(body.data(), static_cast<int>(body.size()));
}
}  // namespace nerivant::inline v1::exporters::nwp
