/*
 * Lets code act on each kind of resource detector configuration without casts: a detector's Accept
 * forwards to the one Visit operation of its kind, so a visitor walking the detectors vector
 * handles each in file order.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
// Only declared here, so this header pulls in no detector definitions; an implementation includes
// those it reads.
class ContainerResourceDetectorConfiguration;
class HostResourceDetectorConfiguration;
class ProcessResourceDetectorConfiguration;
class ServiceResourceDetectorConfiguration;
class ExtensionResourceDetectorConfiguration;

// Receives each kind of resource detector.
class ResourceDetectorConfigurationVisitor
{
public:
  virtual ~ResourceDetectorConfigurationVisitor() = default;

  virtual void VisitContainer(const ContainerResourceDetectorConfiguration *model) = 0;
  virtual void VisitHost(const HostResourceDetectorConfiguration *model)           = 0;
  virtual void VisitProcess(const ProcessResourceDetectorConfiguration *model)     = 0;
  virtual void VisitService(const ServiceResourceDetectorConfiguration *model)     = 0;
  virtual void VisitExtension(const ExtensionResourceDetectorConfiguration *model) = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
