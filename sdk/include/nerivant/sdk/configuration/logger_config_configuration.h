#pragma once

#include "nerivant/sdk/configuration/severity_number.h"

namespace nerivant::inline v1::sdk::configuration
{
// How one logger behaves: records below `minimum_severity` are dropped, and
// with `trace_based` so are those of unsampled traces.
class LoggerConfigConfiguration
{
public:
  bool enabled{true};
  SeverityNumber minimum_severity{SeverityNumber::trace};
  bool trace_based{false};
};
}  // namespace nerivant::inline v1::sdk::configuration
