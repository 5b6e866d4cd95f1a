#pragma once

#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::sdk::resource
{
// Finds attributes describing the running process or host. Detection must
// not throw for a missing source; it returns what it could find.
class ResourceDetector
{
public:
  virtual ~ResourceDetector() = default;
  virtual Resource Detect()   = 0;
};
}  // namespace nerivant::inline v1::sdk::resource
