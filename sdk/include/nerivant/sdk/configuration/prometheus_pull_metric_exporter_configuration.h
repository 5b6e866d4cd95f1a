#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/include_exclude_configuration.h"
#include "nerivant/sdk/configuration/pull_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/translation_strategy.h"

namespace nerivant::inline v1::sdk::configuration
{
// Serves metrics to Prometheus scrapes. The three flags hold the positive
// form whatever the file format spelled.
class PrometheusPullMetricExporterConfiguration : public PullMetricExporterConfiguration
{
public:
  void Accept(PullMetricExporterConfigurationVisitor *visitor) const override;

  std::string host{"localhost"};
  std::size_t port{9464};
  bool scope_info_enabled{true};
  bool target_info_enabled{true};
  // Resource attributes that become constant labels.
  std::unique_ptr<IncludeExcludeConfiguration> resource_constant_labels;
  TranslationStrategy translation_strategy{TranslationStrategy::underscore_escaping_with_suffixes};
};
}  // namespace nerivant::inline v1::sdk::configuration
