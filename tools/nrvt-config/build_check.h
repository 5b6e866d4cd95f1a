#pragma once

#include <memory>
#include <optional>

#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/parse_report.h"
#include "nerivant/sdk/configuration/registry.h"

namespace nerivant::tools
{
// What building a parsed file gave: the SDK, or the one diagnostic that
// stopped the build.
struct BuildOutcome
{
  std::unique_ptr<nerivant::sdk::configuration::ConfiguredSdk> sdk;
  std::optional<nerivant::sdk::configuration::Diagnostic> failure;
};

// Builds the model of `report` (which must hold one) with `registry`,
// without installing it. A failure keeps the library's message verbatim and
// is placed where the file says so: at the node an extension builder
// rejected, or, for "No builder for ...", at the first component of that
// kind (or extension of that name) in the file; elsewhere at the file alone.
// Never throws.
BuildOutcome BuildReport(const nerivant::sdk::configuration::ParseReport &report,
                         std::shared_ptr<nerivant::sdk::configuration::Registry> registry);
}  // namespace nerivant::tools
