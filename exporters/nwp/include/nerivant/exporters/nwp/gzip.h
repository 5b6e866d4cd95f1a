#pragma once

// gzip compression of request bodies.

#include <optional>
#include <string>
#include <string_view>

namespace nerivant::inline v1::exporters::nwp
{
// `data` as one gzip member (RFC 1952) at zlib's fastest level: on encoded
// telemetry it costs about half the time of the default level for some 8%
// more bytes, and the time is spent on the exporter's thread. Nothing when
// zlib fails (out of memory, or input over 4 GiB).
std::optional<std::string> GzipCompress(std::string_view data);
}  // namespace nerivant::inline v1::exporters::nwp
