#pragma once

// Text from a peer (an error body, a partial-success message) or from the
// configuration (an endpoint), made fit for one log line.

#include <cstddef>
#include <string>
#include <string_view>

namespace nerivant::inline v1::exporters::nwp
{
// The first `max_size` bytes of `text` with every control or non-ASCII byte
// turned into a blank, trimmed: whatever a peer sends cannot break a log
// line apart, forge another one or grow it without bound.
std::string LogExcerpt(std::string_view text, std::size_t max_size = 200);

// An endpoint for log lines and messages: without user information, query
// or fragment, which may hold credentials.
std::string RedactEndpoint(const std::string &endpoint);
}  // namespace nerivant::inline v1::exporters::nwp
