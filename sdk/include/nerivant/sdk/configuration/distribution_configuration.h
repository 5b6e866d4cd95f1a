#pragma once

#include <memory>
#include <vector>

#include "nerivant/sdk/configuration/distribution_entry_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// Sections that belong to a particular distribution, kept unparsed; never
// empty once parsed.
class DistributionConfiguration
{
public:
  std::vector<std::unique_ptr<DistributionEntryConfiguration>> entries;  // in file order
};
}  // namespace nerivant::inline v1::sdk::configuration
