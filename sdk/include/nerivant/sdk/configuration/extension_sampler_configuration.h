#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/sampler_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A sampler named by the user, built by the builder registered under
// `name`, which reads its own settings from `node`.
class ExtensionSamplerConfiguration : public SamplerConfiguration
{
public:
  void Accept(SamplerConfigurationVisitor *visitor) const override;

  std::string name;                    // the key the user wrote it under
  std::unique_ptr<DocumentNode> node;  // its unparsed value; valid while the Configuration lives
  std::size_t depth{0};  // nesting depth it was written at; the provider's own sampler is 0
};
}  // namespace nerivant::inline v1::sdk::configuration
