#pragma once

#include <memory>
#include <string>

#include "nerivant/context/propagation/text_map_propagator.h"
#include "nerivant/sdk/common/attribute_map.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/configuration.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/resource/resource.h"
#include "nerivant/sdk/resource/resource_detector.h"

namespace nerivant::inline v1::sdk::configuration
{
class ConfiguredSdk;

// Turns a configuration into SDK objects through the builders of a registry;
// it creates no component itself. Every missing builder is an
// UnsupportedException naming it; so is a null registry (when an operation
// needs it) and a null model or record handed to an operation, except to
// SetResource, for which a null model means "no resource section". Holds no
// mutable state.
class SdkBuilder
{
public:
  explicit SdkBuilder(std::shared_ptr<Registry> registry) : registry_(std::move(registry)) {}

  // The propagator registered under `name`.
  std::unique_ptr<context::propagation::TextMapPropagator> CreateTextMapPropagator(
      const std::string &name) const;

  // A composite of the named propagators, each name built once ("composite"
  // entries first, then the comma-separated "composite_list", untrimmed);
  // null when no name is given.
  std::unique_ptr<context::propagation::TextMapPropagator> CreatePropagator(
      const std::unique_ptr<PropagatorConfiguration> &model) const;

  void SetResourceAttribute(sdk::common::AttributeMap &map,
                            const std::string &name,
                            const AttributeValueConfiguration *value) const;

  std::unique_ptr<sdk::resource::ResourceDetector> CreateResourceDetector(
      const std::unique_ptr<ResourceDetectorConfiguration> &model) const;
  std::unique_ptr<sdk::resource::ResourceDetector> CreateContainerResourceDetector(
      const ContainerResourceDetectorConfiguration *model) const;
  std::unique_ptr<sdk::resource::ResourceDetector> CreateHostResourceDetector(
      const HostResourceDetectorConfiguration *model) const;
  std::unique_ptr<sdk::resource::ResourceDetector> CreateProcessResourceDetector(
      const ProcessResourceDetectorConfiguration *model) const;
  std::unique_ptr<sdk::resource::ResourceDetector> CreateServiceResourceDetector(
      const ServiceResourceDetectorConfiguration *model) const;
  std::unique_ptr<sdk::resource::ResourceDetector> CreateExtensionResourceDetector(
      const ExtensionResourceDetectorConfiguration *model) const;

  // What the detectors find, merged in order, filtered by the include and
  // exclude patterns of the model.
  sdk::resource::Resource CreateDetectedResource(
      const std::unique_ptr<ResourceDetectionConfiguration> &model) const;

  // The default resource merged with the detected one, "attributes_list"
  // and the configured attributes with "schema_url", in this order.
  void SetResource(sdk::resource::Resource &resource,
                   const std::unique_ptr<ResourceConfiguration> &model) const;

  void SetLogLevel(sdk::common::internal_log::LogLevel &level, SeverityNumber severity) const;

  // Throws on any failure; ConfiguredSdk::Create is the entry point that
  // does not.
  std::unique_ptr<ConfiguredSdk> CreateConfiguredSdk(
      const std::unique_ptr<Configuration> &model) const;

private:
  // The registry; when it is null, throws naming `operation`, the public
  // operation that needed it.
  const Registry &registry(const char *operation) const;

  std::shared_ptr<Registry> registry_;
};
}  // namespace nerivant::inline v1::sdk::configuration
