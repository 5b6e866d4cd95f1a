#pragma once

// What a provider's records refer to without owning it: the provider's
// resource and the scopes of its tracers or loggers, in one shared owner.

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/resource/resource.h"

namespace nerivant::inline v1::sdk::instrumentationscope::detail
{
// A provider's context holds it and gives it to every processor (KeepAlive),
// so the resource and scopes outlive an export still running after the
// context is gone. Any thread may call its members.
class RecordReferences
{
public:
  explicit RecordReferences(const sdk::resource::Resource &resource) : resource_(resource) {}

  const sdk::resource::Resource &resource() const noexcept { return resource_; }

  // Takes `scope` over and returns it; it stays valid as long as this object.
  // REQUIRES: `scope` is not null.
  const InstrumentationScope &KeepScope(std::unique_ptr<InstrumentationScope> scope)
  {
    std::lock_guard<std::mutex> lock(mutex_);
    scopes_.push_back(std::move(scope));
    return *scopes_.back();
  }

private:
  const sdk::resource::Resource resource_;
  std::mutex mutex_;  // guards scopes_
  std::vector<std::unique_ptr<InstrumentationScope>> scopes_;
};
}  // namespace nerivant::inline v1::sdk::instrumentationscope::detail
