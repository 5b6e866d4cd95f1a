#pragma once

#include <memory>
#include <string>

#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/metric_producer_configuration.h"

namespace nerivant::inline v1::sdk::configuration
{
// A metric producer named by the user, built by the builder registered
// under `name`, which reads its own settings from `node`.
class ExtensionMetricProducerConfiguration : public MetricProducerConfiguration
{
public:
  void Accept(MetricProducerConfigurationVisitor *visitor) const override;

  std::string name;                    // the key the user wrote it under
  std::unique_ptr<DocumentNode> node;  // its unparsed value; valid while the Configuration lives
};
}  // namespace nerivant::inline v1::sdk::configuration
