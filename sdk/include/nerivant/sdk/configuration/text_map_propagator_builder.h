#pragma once

#include <memory>

#include "nerivant/context/propagation/text_map_propagator.h"

namespace nerivant::inline v1::sdk::configuration
{
// Makes a new text-map propagator on every call.
class TextMapPropagatorBuilder
{
public:
  virtual ~TextMapPropagatorBuilder()                                            = default;
  virtual std::unique_ptr<context::propagation::TextMapPropagator> Build() const = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
