#pragma once

// Builders and products for tests of the SDK builder: they record what was
// asked of them so tests can check order, arguments and results.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/logs/noop_logger.h"
#include "nerivant/metrics/noop_meter.h"
#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/trace/noop_tracer.h"

namespace nerivant::sdk::configuration::testing
{
// What the test builders were asked to build, in order.
using CallLog = std::shared_ptr<std::vector<std::string>>;

class FakeDetector : public sdk::resource::ResourceDetector
{
public:
  explicit FakeDetector(sdk::resource::Resource resource) : resource_(std::move(resource)) {}
  sdk::resource::Resource Detect() override { return resource_; }

private:
  sdk::resource::Resource resource_;
};

// A detector builder of interface `Interface` for records `Model` whose
// detectors find `resource`.
template <class Interface, class Model>
class FakeDetectorBuilder : public Interface
{
public:
  explicit FakeDetectorBuilder(sdk::resource::Resource resource) : resource_(std::move(resource)) {}
  std::unique_ptr<sdk::resource::ResourceDetector> Build(const Model *) const override
  {
    return std::make_unique<FakeDetector>(resource_);
  }

private:
  sdk::resource::Resource resource_;
};

class FakeTracerProvider : public sdk::trace::TracerProvider
{
public:
  nostd::shared_ptr<nerivant::trace::Tracer> GetTracer(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view,
      const nerivant::common::KeyValueIterable *) noexcept override
  {
    return std::make_shared<nerivant::trace::NoopTracer>();
  }
  bool ForceFlush(Timeout) noexcept override { return true; }
  bool Shutdown(Timeout) noexcept override { return true; }
};

class FakeMeterProvider : public sdk::metrics::MeterProvider
{
public:
  nostd::shared_ptr<nerivant::metrics::Meter> GetMeter(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view,
      const nerivant::common::KeyValueIterable *) noexcept override
  {
    return std::make_shared<nerivant::metrics::NoopMeter>();
  }
  bool ForceFlush(Timeout) noexcept override { return true; }
  bool Shutdown(Timeout) noexcept override { return true; }
};

class FakeLoggerProvider : public sdk::logs::LoggerProvider
{
public:
  nostd::shared_ptr<nerivant::logs::Logger> GetLogger(
      nostd::string_view,
      nostd::string_view,
      nostd::string_view,
      const nerivant::common::KeyValueIterable *) noexcept override
  {
    return std::make_shared<nerivant::logs::NoopLogger>();
  }
  bool ForceFlush(Timeout) noexcept override { return true; }
  bool Shutdown(Timeout) noexcept override { return true; }
};

// What a provider builder was handed, by builder name: the resource and
// the root attribute limits (absent when the context had none; the meter
// provider's context never has them).
struct ProviderInputs
{
  sdk::resource::Resource resource;
  std::optional<AttributeLimitsConfiguration> attribute_limits;
};
using InputLog = std::shared_ptr<std::map<std::string, ProviderInputs>>;

// A provider builder that logs its call, checks the context it was given,
// records its inputs in `inputs` (when given), and returns `Product` (or
// null when `return_null`).
template <class Interface, class Context, class Model, class Product>
class RecordingProviderBuilder : public Interface
{
public:
  RecordingProviderBuilder(CallLog log,
                           std::string name,
                           bool return_null = false,
                           InputLog inputs  = nullptr)
      : log_(std::move(log)),
        name_(std::move(name)),
        return_null_(return_null),
        inputs_(std::move(inputs))
  {
  }

  auto Build(const Context &context, const Model *model) const
      -> decltype(std::declval<Interface>().Build(context, model)) override
  {
    std::string entry = name_;
    if (context.registry == nullptr || context.resource == nullptr || model == nullptr)
    {
      entry += " (incomplete context)";
    }
    log_->push_back(entry);
    if (inputs_ && context.resource != nullptr)
    {
      ProviderInputs &received = (*inputs_)[name_];
      received.resource        = *context.resource;
      if constexpr (requires { context.attribute_limits; })
      {
        if (context.attribute_limits != nullptr)
        {
          received.attribute_limits = *context.attribute_limits;
        }
      }
    }
    if (return_null_)
    {
      return nullptr;
    }
    return std::make_shared<Product>();
  }

private:
  CallLog log_;
  std::string name_;
  bool return_null_;
  InputLog inputs_;
};

using RecordingTracerProviderBuilder = RecordingProviderBuilder<TracerProviderBuilder,
                                                                TracerProviderBuilderContext,
                                                                TracerProviderConfiguration,
                                                                FakeTracerProvider>;
using RecordingMeterProviderBuilder  = RecordingProviderBuilder<MeterProviderBuilder,
                                                               MeterProviderBuilderContext,
                                                               MeterProviderConfiguration,
                                                               FakeMeterProvider>;
using RecordingLoggerProviderBuilder = RecordingProviderBuilder<LoggerProviderBuilder,
                                                                LoggerProviderBuilderContext,
                                                                LoggerProviderConfiguration,
                                                                FakeLoggerProvider>;

// Wraps the standard builder of a propagator and logs each Build.
class RecordingPropagatorBuilder : public TextMapPropagatorBuilder
{
public:
  RecordingPropagatorBuilder(CallLog log, std::string name, const TextMapPropagatorBuilder *real)
      : log_(std::move(log)), name_(std::move(name)), real_(real)
  {
  }
  std::unique_ptr<context::propagation::TextMapPropagator> Build() const override
  {
    log_->push_back("propagator " + name_);
    return real_->Build();
  }

private:
  CallLog log_;
  std::string name_;
  const TextMapPropagatorBuilder *real_;
};
}  // namespace nerivant::sdk::configuration::testing
