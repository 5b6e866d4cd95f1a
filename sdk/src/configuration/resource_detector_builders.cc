/*
 * Registers builders for the container, host, process and service resource detectors, all from one
 * template that takes the builder interface, its configuration model and a factory function as
 * parameters. Because these detectors have no settings, each builder ignores its model and simply
 * calls its factory.
 */
#include "nerivant/sdk/configuration/resource_detector_builders.h"

#include "nerivant/sdk/resource/detectors.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
// One builder shape for the four detectors, which take no settings.
template <class Interface,
          class Model,
          std::unique_ptr<sdk::resource::ResourceDetector> (*Create)()>
class DetectorBuilder final : public Interface
{
public:
  // The model is never read, so a null model gives the same result as any other.
  std::unique_ptr<sdk::resource::ResourceDetector> Build(const Model * /*model*/) const override
  {
    // Each call returns a new detector from the factory bound as the template argument.
    return Create();
  }
};
}  // namespace

// Each setter receives a builder whose interface, model type and factory all belong to the same
// detector kind, so the three template arguments must be kept consistent when editing.
void RegisterDefaultResourceDetectorBuilders(Registry *registry)
{
  registry->SetContainerResourceDetectorBuilder(
      std::make_unique<
          DetectorBuilder<ContainerResourceDetectorBuilder, ContainerResourceDetectorConfiguration,
                          &sdk::resource::CreateContainerResourceDetector>>());
  registry->SetHostResourceDetectorBuilder(
      std::make_unique<
          DetectorBuilder<HostResourceDetectorBuilder, HostResourceDetectorConfiguration,
                          &sdk::resource::CreateHostResourceDetector>>());
  registry->SetProcessResourceDetectorBuilder(
      std::make_unique<
          DetectorBuilder<ProcessResourceDetectorBuilder, ProcessResourceDetectorConfiguration,
                          &sdk::resource::CreateProcessResourceDetector>>());
  registry->SetServiceResourceDetectorBuilder(
      std::make_unique<
          DetectorBuilder<ServiceResourceDetectorBuilder, ServiceResourceDetectorConfiguration,
                          &sdk::resource::CreateServiceResourceDetector>>());
}
}  // namespace nerivant::inline v1::sdk::configuration
