#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/composable_sampler_configuration.h"
#include "nerivant/sdk/configuration/document_node.h"

namespace nerivant::inline v1::sdk::configuration
{
// A composable sampler named by the user, built by the builder registered
// under `name`, which reads its own settings from `node`.
class ExtensionComposableSamplerConfiguration : public ComposableSamplerConfiguration
{
public:
  void Accept(ComposableSamplerConfigurationVisitor *visitor) const override;

  std::string name;                    // the key the user wrote it under
  std::unique_ptr<DocumentNode> node;  // its unparsed value; valid while the Configuration lives
  std::size_t depth{0};                // composable nesting depth it was written at
};
}  // namespace nerivant::inline v1::sdk::configuration
