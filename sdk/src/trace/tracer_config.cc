/*
 * Named constructors for a tracer's config; Default returns exactly what Enabled returns.
 */
#include "nerivant/sdk/trace/tracer_config.h"

namespace nerivant::inline v1::sdk::trace
{
TracerConfig TracerConfig::Default() noexcept
{
  return Enabled();
}

TracerConfig TracerConfig::Enabled() noexcept
{
  return TracerConfig(true);
}

TracerConfig TracerConfig::Disabled() noexcept
{
  return TracerConfig(false);
}
}  // namespace nerivant::inline v1::sdk::trace
