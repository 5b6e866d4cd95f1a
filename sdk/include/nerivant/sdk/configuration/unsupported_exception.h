#pragma once

#include <stdexcept>
#include <string>

namespace nerivant::inline v1::sdk::configuration
{
// A valid configuration that asks for something that cannot be built here,
// such as a component no builder is registered for.
class UnsupportedException : public std::runtime_error
{
public:
  explicit UnsupportedException(const std::string &message) : std::runtime_error(message) {}
};
}  // namespace nerivant::inline v1::sdk::configuration
