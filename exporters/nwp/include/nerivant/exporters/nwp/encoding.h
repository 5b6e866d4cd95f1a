#pragma once

// Request and response bodies of the nwp protocol: any of its messages as
// binary protobuf or as protobuf's canonical JSON mapping, and back.

#include <optional>
#include <string>
#include <string_view>

#include "nerivant/sdk/configuration/nwp_http_encoding.h"

namespace google::protobuf
{
class Message;
}  // namespace google::protobuf

namespace nerivant::inline v1::exporters::nwp
{
using sdk::configuration::NwpHttpEncoding;

// The body for `message`. JSON uses lowerCamelCase field names, enum names,
// 64-bit integers as strings and bytes in base64, and leaves out fields at
// their default value. Nothing when the message cannot be encoded (binary
// over 2 GiB; JSON with a string that is not UTF-8).
std::optional<std::string> Encode(const google::protobuf::Message &message,
                                  NwpHttpEncoding encoding);

// Fills `message` (cleared first) from `body`. Fields the message does not
// know are skipped, so bodies from newer peers are understood. False for a
// malformed body; `message` is then unspecified.
bool Decode(std::string_view body, NwpHttpEncoding encoding, google::protobuf::Message *message);
}  // namespace nerivant::inline v1::exporters::nwp
