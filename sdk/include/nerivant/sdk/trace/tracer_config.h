#pragma once

namespace nerivant::inline v1::sdk::trace
{
// What a tracer configurator decides for one tracer: whether it is enabled.
// A disabled tracer hands out non-recording spans that only carry their
// parent's context.
class TracerConfig
{
public:
  // Same as Default().
  TracerConfig() noexcept = default;

  // Enabled: a tracer no rule mentions behaves as without a configurator.
  static TracerConfig Default() noexcept;
  static TracerConfig Enabled() noexcept;
  static TracerConfig Disabled() noexcept;

  bool IsEnabled() const noexcept { return enabled_; }

  bool operator==(const TracerConfig &other) const noexcept = default;

private:
  explicit TracerConfig(bool enabled) noexcept : enabled_(enabled) {}

  bool enabled_ = true;
};
}  // namespace nerivant::inline v1::sdk::trace
