#pragma once

namespace nerivant::inline v1::sdk::metrics
{
// How a meter behaves, as chosen per instrumentation scope by the meter
// configurator. A disabled meter hands out instruments that record nothing.
class MeterConfig
{
public:
  // Same as Default().
  constexpr MeterConfig() noexcept = default;

  // What a meter gets when no configurator condition says otherwise: enabled.
  static constexpr MeterConfig Default() noexcept { return MeterConfig{}; }
  static constexpr MeterConfig Enabled() noexcept { return MeterConfig{}; }
  static constexpr MeterConfig Disabled() noexcept { return MeterConfig{true}; }

  constexpr bool IsEnabled() const noexcept { return !disabled_; }

  constexpr bool operator==(const MeterConfig &) const noexcept = default;

private:
  explicit constexpr MeterConfig(bool disabled) noexcept : disabled_(disabled) {}

  bool disabled_{false};
};
}  // namespace nerivant::inline v1::sdk::metrics
