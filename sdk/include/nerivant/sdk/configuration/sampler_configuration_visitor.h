/*
 * Lets code act on each kind of sampler configuration without casts: a sampler's Accept forwards
 * to the Visit operation of its own kind. Since a sampler can be nested in another, a visit
 * operation may in turn call Accept on the nested one.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class AlwaysOffSamplerConfiguration;
class AlwaysOnSamplerConfiguration;
class JaegerRemoteSamplerConfiguration;
class ParentBasedSamplerConfiguration;
class ProbabilitySamplerConfiguration;
class TraceIdRatioBasedSamplerConfiguration;
class ExtensionSamplerConfiguration;
class CompositeSamplerConfiguration;

// Receives each kind of sampler.
class SamplerConfigurationVisitor
{
public:
  virtual ~SamplerConfigurationVisitor() = default;

  // Every operation is pure virtual, so adding a sampler kind here leaves each visitor abstract
  // until it handles that kind too.
  virtual void VisitAlwaysOff(const AlwaysOffSamplerConfiguration *model)                 = 0;
  virtual void VisitAlwaysOn(const AlwaysOnSamplerConfiguration *model)                   = 0;
  virtual void VisitJaegerRemote(const JaegerRemoteSamplerConfiguration *model)           = 0;
  virtual void VisitParentBased(const ParentBasedSamplerConfiguration *model)             = 0;
  virtual void VisitProbability(const ProbabilitySamplerConfiguration *model)             = 0;
  virtual void VisitTraceIdRatioBased(const TraceIdRatioBasedSamplerConfiguration *model) = 0;
  virtual void VisitExtension(const ExtensionSamplerConfiguration *model)                 = 0;
  virtual void VisitComposite(const CompositeSamplerConfiguration *model)                 = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
