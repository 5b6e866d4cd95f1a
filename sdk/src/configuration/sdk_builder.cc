/*
 * Turns a parsed configuration tree into a ConfiguredSdk. CreateConfiguredSdk sets the log level,
 * builds the resource, then gets the tracer, meter and logger providers and the propagator from
 * builders found in the registry that registry() hands out. A missing registry, builder or model,
 * or a null product where it is checked, raises UnsupportedException. Resource building runs from
 * SetResource through CreateDetectedResource, which routes each detector record through the
 * ResourceDetectorBuilder visitor to the matching Create*ResourceDetector method.
 * ResourceAttributeValueSetter turns each typed attribute record into an attribute value, and the
 * file-local helpers hold the shared checks, filters and parsing.
 */
#include "nerivant/sdk/configuration/sdk_builder.h"

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nerivant/context/propagation/composite_propagator.h"
#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/match_name_pattern.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/resource/percent_decode.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
using sdk::common::internal_log::LogLevel;

// Stores one configured attribute, converted to the API's attribute value.
// Arrays are handed over as spans of temporaries: the map copies them.
class ResourceAttributeValueSetter : public AttributeValueConfigurationVisitor
{
public:
  // The map is held by address and the name by copy, so the setter must not outlive the map it
  // writes to.
  ResourceAttributeValueSetter(sdk::common::AttributeMap &map, const std::string &name)
      : map_(&map), name_(name)
  {
  }

  void VisitString(const StringAttributeValueConfiguration *model) override
  {
    map_->SetAttribute(name_, nostd::string_view(model->value));
  }
  void VisitInteger(const IntegerAttributeValueConfiguration *model) override
  {
    map_->SetAttribute(name_, model->value);
  }
  void VisitDouble(const DoubleAttributeValueConfiguration *model) override
  {
    map_->SetAttribute(name_, model->value);
  }
  void VisitBoolean(const BooleanAttributeValueConfiguration *model) override
  {
    map_->SetAttribute(name_, model->value);
  }
  void VisitStringArray(const StringArrayAttributeValueConfiguration *model) override
  {
    // The views point into the strings of model->value, which stay alive for the call; the vector
    // is needed because the map takes a contiguous span of string_view, not of std::string.
    const std::vector<nostd::string_view> views(model->value.begin(), model->value.end());
    map_->SetAttribute(name_, nostd::span<const nostd::string_view>(views));
  }
  void VisitIntegerArray(const IntegerArrayAttributeValueConfiguration *model) override
  {
    map_->SetAttribute(name_, nostd::span<const int64_t>(model->value));
  }
  void VisitDoubleArray(const DoubleArrayAttributeValueConfiguration *model) override
  {
    map_->SetAttribute(name_, nostd::span<const double>(model->value));
  }
  void VisitBooleanArray(const BooleanArrayAttributeValueConfiguration *model) override
  {
    // std::vector<bool> packs its bits: spell them out one bool each.
    const std::unique_ptr<bool[]> values(new bool[model->value.size()]);
    for (std::size_t i = 0; i < model->value.size(); ++i)
    {
      values[i] = model->value[i];
    }
    // An empty array gives a zero-length allocation and an empty span, which is still stored under
    // the name.
    map_->SetAttribute(name_, nostd::span<const bool>(values.get(), model->value.size()));
  }

private:
  sdk::common::AttributeMap *map_;
  std::string name_;
};

// Makes the detector of one detector record through the builder's create
// operation of its kind.
class ResourceDetectorBuilder : public ResourceDetectorConfigurationVisitor
{
public:
  // The builder pointer is used only while Accept runs, so it must stay valid until the visit
  // returns.
  explicit ResourceDetectorBuilder(const SdkBuilder *builder) : builder_(builder) {}

  void VisitContainer(const ContainerResourceDetectorConfiguration *model) override
  {
    detector = builder_->CreateContainerResourceDetector(model);
  }
  void VisitHost(const HostResourceDetectorConfiguration *model) override
  {
    detector = builder_->CreateHostResourceDetector(model);
  }
  void VisitProcess(const ProcessResourceDetectorConfiguration *model) override
  {
    detector = builder_->CreateProcessResourceDetector(model);
  }
  void VisitService(const ServiceResourceDetectorConfiguration *model) override
  {
    detector = builder_->CreateServiceResourceDetector(model);
  }
  void VisitExtension(const ExtensionResourceDetectorConfiguration *model) override
  {
    detector = builder_->CreateExtensionResourceDetector(model);
  }

  // Set by whichever Visit method Accept calls; it holds null when that create step's builder
  // returned null, which CreateDetectedResource checks.
  std::unique_ptr<sdk::resource::ResourceDetector> detector;

private:
  const SdkBuilder *builder_;
};

// Names the registry slot whose builder makes a detector record, for the
// message that refuses that builder's null product.
class DetectorSlotNamer final : public ResourceDetectorConfigurationVisitor
{
public:
  void VisitContainer(const ContainerResourceDetectorConfiguration *) override
  {
    slot_ = "ContainerResourceDetectorBuilder";
  }
  void VisitHost(const HostResourceDetectorConfiguration *) override
  {
    slot_ = "HostResourceDetectorBuilder";
  }
  void VisitProcess(const ProcessResourceDetectorConfiguration *) override
  {
    slot_ = "ProcessResourceDetectorBuilder";
  }
  void VisitService(const ServiceResourceDetectorConfiguration *) override
  {
    slot_ = "ServiceResourceDetectorBuilder";
  }
  void VisitExtension(const ExtensionResourceDetectorConfiguration *model) override
  {
    slot_ = "ExtensionResourceDetectorBuilder";
    name_ = model->name;
  }

  // name_ is set only in the extension case, so a fresh namer for each message gives other records
  // no suffix: an extension record named env gives "ExtensionResourceDetectorBuilder returned a
  // null detector for env", and a host record gives the same text with the host slot name and no "
  // for".
  std::string NullProductMessage(const ResourceDetectorConfiguration &model)
  {
    model.Accept(this);
    return slot_ + " returned a null detector" + (name_.empty() ? "" : " for " + name_);
  }

private:
  std::string slot_;
  std::string name_;
};

// `model`, which a caller handed over; a null one is refused by name rather
// than dereferenced.
template <class Model>
const Model &Require(const Model *model, const char *operation)
{
  // The message names the operation, so Require(nullptr, "CreatePropagator") throws
  // "CreatePropagator() got a null model".
  if (model == nullptr)
  {
    throw UnsupportedException(std::string(operation) + "() got a null model");
  }
  return *model;
}

// The detector of a standard kind from its typed registry slot.
template <class Builder, class Model>
std::unique_ptr<sdk::resource::ResourceDetector> CreateStandardDetector(const Builder *builder,
                                                                        const Model *model,
                                                                        const char *kind)
{
  // The model is checked before the builder, so a null model is reported even when the slot is
  // also empty; for kind "Host" the texts are "CreateHostResourceDetector() got a null model" and
  // "No builder for HostResourceDetector".
  if (model == nullptr)
  {
    throw UnsupportedException(std::string("Create") + kind +
                               "ResourceDetector() got a null model");
  }
  if (builder == nullptr)
  {
    throw UnsupportedException(std::string("No builder for ") + kind + "ResourceDetector");
  }
  NRVT_LOG_DEBUG("[SDK Builder] Create" << kind << "ResourceDetector() using registered builder");
  // The product goes back as is; a null detector is caught later in CreateDetectedResource.
  return builder->Build(model);
}

// A provider from the registry's builder of its kind; neither a missing
// builder nor a null provider goes unnoticed.
template <class Builder, class Context, class Model>
auto BuildProvider(const Builder *builder,
                   const Context &context,
                   const Model *model,
                   const std::string &kind)
{
  // With kind "MeterProvider" the texts are "No builder for MeterProvider" and
  // "MeterProviderBuilder returned a null provider"; the return type is whatever the builder's
  // Build returns.
  if (builder == nullptr)
  {
    throw UnsupportedException("No builder for " + kind);
  }
  auto provider = builder->Build(context, model);
  if (!provider)
  {
    throw UnsupportedException(kind + "Builder returned a null provider");
  }
  return provider;
}

// patterns must be non-null, and PassesFilter tests that before calling. The loop stops at the
// first pattern that MatchNamePattern accepts.
bool MatchesAny(const std::unique_ptr<StringArrayConfiguration> &patterns, const std::string &name)
{
  for (const std::string &pattern : patterns->string_array)
  {
    if (MatchNamePattern(pattern, name))
    {
      return true;
    }
  }
  return false;
}

// An absent or empty include list admits every name. Exclusion is tested after inclusion, so a
// name that matches both an include pattern and an exclude pattern is dropped.
bool PassesFilter(const IncludeExcludeConfiguration &filter, const std::string &name)
{
  if (filter.included && !filter.included->string_array.empty() &&
      !MatchesAny(filter.included, name))
  {
    return false;
  }
  return !(filter.excluded && !filter.excluded->string_array.empty() &&
           MatchesAny(filter.excluded, name));
}

// The cast keeps negative char values, such as bytes above 127 where char is signed, away from
// std::isspace, whose argument must fit in unsigned char or be EOF.
bool IsSpace(char c)
{
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// "key=value" members separated by commas; values are percent-decoded.
sdk::common::AttributeMap ParseAttributesList(const std::string &text)
{
  sdk::common::AttributeMap attributes;
  std::size_t begin = 0;
  // The loop runs while begin <= size so that the piece after the last comma is still seen. For
  // "a=1, b=2," the members are "a=1" and "b=2", and the empty tail is skipped by the first < last
  // test.
  while (begin <= text.size())
  {
    std::size_t end = text.find(',', begin);
    if (end == std::string::npos)
    {
      end = text.size();
    }
    std::size_t first = begin;
    std::size_t last  = end;
    // Only the two ends of a member are trimmed, not the space around '=': "a = 1" gives the key
    // "a " and the undecoded value " 1".
    while (first < last && IsSpace(text[first]))
    {
      ++first;
    }
    while (last > first && IsSpace(text[last - 1]))
    {
      --last;
    }
    if (first < last)
    {
      const std::string member = text.substr(first, last - first);
      // The first '=' splits, so "k=a=b" gives key "k" and value "a=b". A member without '=' is
      // logged and dropped, and later members still parse.
      const std::size_t equals = member.find('=');
      if (equals == std::string::npos)
      {
        NRVT_LOG_WARN("[SDK Builder] Found invalid key/value pair in attributes_list");
      }
      else
      {
        const std::string value = sdk::resource::detail::PercentDecode(member.substr(equals + 1));
        // Only the value is percent-decoded; the key is stored as written.
        attributes.SetAttribute(member.substr(0, equals), nostd::string_view(value));
      }
    }
    begin = end + 1;
  }
  return attributes;
}
}  // namespace

// Every create step fetches the registry through here, so its name appears in the error, for
// example "CreateHostResourceDetector() got a null registry".
const Registry &SdkBuilder::registry(const char *operation) const
{
  if (!registry_)
  {
    throw UnsupportedException(std::string(operation) + "() got a null registry");
  }
  return *registry_;
}

std::unique_ptr<context::propagation::TextMapPropagator> SdkBuilder::CreateTextMapPropagator(
    const std::string &name) const
{
  // The lookup uses the exact name, so a piece with a stray space from composite_list selects a
  // different slot than the trimmed name.
  const TextMapPropagatorBuilder *builder =
      registry("CreateTextMapPropagator").GetTextMapPropagatorBuilder(name);
  if (builder == nullptr)
  {
    throw UnsupportedException("CreateTextMapPropagator() no builder for " + name);
  }
  NRVT_LOG_DEBUG("[SDK Builder] CreateTextMapPropagator() using registered builder " << name);
  return builder->Build();
}

std::unique_ptr<context::propagation::TextMapPropagator> SdkBuilder::CreatePropagator(
    const std::unique_ptr<PropagatorConfiguration> &model) const
{
  const PropagatorConfiguration &propagator = Require(model.get(), "CreatePropagator");
  std::vector<std::unique_ptr<context::propagation::TextMapPropagator>> propagators;
  std::vector<std::string> used;
  // A name that was already built is skipped, so each propagator appears once, in order of first
  // mention. If CreateTextMapPropagator throws, the whole call fails.
  const auto add = [&](const std::string &name)
  {
    for (const std::string &seen : used)
    {
      if (seen == name)
      {
        return;
      }
    }
    propagators.push_back(CreateTextMapPropagator(name));
    used.push_back(name);
  };

  // Names from composite come before those from composite_list: composite ["a"] with list "b,a"
  // builds a, then b.
  for (const std::string &name : propagator.composite)
  {
    add(name);
  }
  if (!propagator.composite_list.empty())
  {
    // Pieces are names as written: not trimmed, empty ones included.
    std::size_t begin = 0;
    while (true)
    {
      const std::size_t end = propagator.composite_list.find(',', begin);
      // substr(begin, npos) takes the rest of the string, so the last piece needs no special case;
      // "a,,b" adds "a", "" and "b".
      add(propagator.composite_list.substr(begin, end == std::string::npos ? end : end - begin));
      if (end == std::string::npos)
      {
        break;
      }
      begin = end + 1;
    }
  }

  // With both lists empty there is no propagator, so the caller stores null rather than an empty
  // composite.
  if (propagators.empty())
  {
    return nullptr;
  }
  return std::make_unique<context::propagation::CompositePropagator>(std::move(propagators));
}

void SdkBuilder::SetResourceAttribute(sdk::common::AttributeMap &map,
                                      const std::string &name,
                                      const AttributeValueConfiguration *value) const
{
  ResourceAttributeValueSetter setter(map, name);
  // A null value throws before any Visit method runs; otherwise the one Visit method that matches
  // writes into map under name.
  Require(value, "SetResourceAttribute").Accept(&setter);
}

std::unique_ptr<sdk::resource::ResourceDetector> SdkBuilder::CreateResourceDetector(
    const std::unique_ptr<ResourceDetectorConfiguration> &model) const
{
  // A null record throws before dispatch; otherwise the visitor calls the Create*ResourceDetector
  // method for the record's kind.
  ResourceDetectorBuilder visitor(this);
  Require(model.get(), "CreateResourceDetector").Accept(&visitor);
  return std::move(visitor.detector);
}

std::unique_ptr<sdk::resource::ResourceDetector> SdkBuilder::CreateContainerResourceDetector(
    const ContainerResourceDetectorConfiguration *model) const
{
  return CreateStandardDetector(
      registry("CreateContainerResourceDetector").GetContainerResourceDetectorBuilder(), model,
      "Container");
}

std::unique_ptr<sdk::resource::ResourceDetector> SdkBuilder::CreateHostResourceDetector(
    const HostResourceDetectorConfiguration *model) const
{
  return CreateStandardDetector(
      registry("CreateHostResourceDetector").GetHostResourceDetectorBuilder(), model, "Host");
}

std::unique_ptr<sdk::resource::ResourceDetector> SdkBuilder::CreateProcessResourceDetector(
    const ProcessResourceDetectorConfiguration *model) const
{
  return CreateStandardDetector(
      registry("CreateProcessResourceDetector").GetProcessResourceDetectorBuilder(), model,
      "Process");
}

std::unique_ptr<sdk::resource::ResourceDetector> SdkBuilder::CreateServiceResourceDetector(
    const ServiceResourceDetectorConfiguration *model) const
{
  return CreateStandardDetector(
      registry("CreateServiceResourceDetector").GetServiceResourceDetectorBuilder(), model,
      "Service");
}

std::unique_ptr<sdk::resource::ResourceDetector> SdkBuilder::CreateExtensionResourceDetector(
    const ExtensionResourceDetectorConfiguration *model) const
{
  // The model is checked first because its name selects the registry slot.
  Require(model, "CreateExtensionResourceDetector");
  const ExtensionResourceDetectorBuilder *builder =
      registry("CreateExtensionResourceDetector").GetExtensionResourceDetectorBuilder(model->name);
  if (builder == nullptr)
  {
    throw UnsupportedException("CreateExtensionResourceDetector() no builder for " + model->name);
  }
  NRVT_LOG_DEBUG("[SDK Builder] CreateExtensionResourceDetector() using registered builder "
                 << model->name);
  return builder->Build(model);
}

sdk::resource::Resource SdkBuilder::CreateDetectedResource(
    const std::unique_ptr<ResourceDetectionConfiguration> &model) const
{
  Require(model.get(), "CreateDetectedResource");
  // Starts from an empty resource and folds in each detector's output with Merge, in the order the
  // detectors are listed; each Detect runs once, at build time.
  sdk::resource::Resource detected;
  for (const auto &detector_model : model->detectors)
  {
    std::unique_ptr<sdk::resource::ResourceDetector> detector =
        CreateResourceDetector(detector_model);
    if (detector == nullptr)
    {
      // A builder broke its contract; naming it beats dereferencing null.
      throw UnsupportedException(DetectorSlotNamer().NullProductMessage(*detector_model));
    }
    detected = detected.Merge(detector->Detect());
  }
  // Without an attributes filter every detected attribute is kept.
  if (!model->attributes)
  {
    return detected;
  }

  // The filter drops attributes but keeps the schema URL of the merged detection.
  sdk::common::AttributeMap kept;
  for (const auto &[name, value] : detected.GetAttributes())
  {
    if (PassesFilter(*model->attributes, name))
    {
      kept.insert_or_assign(name, value);
    }
  }
  return sdk::resource::Resource(kept, detected.GetSchemaURL());
}

void SdkBuilder::SetResource(sdk::resource::Resource &resource,
                             const std::unique_ptr<ResourceConfiguration> &model) const
{
  // The resource is reset to the default even when model is null, so any earlier value is
  // replaced.
  resource = sdk::resource::Resource::GetDefault();
  if (!model)
  {
    return;
  }
  // Layers are merged in a fixed order: default, detected, attributes_list, and then the typed
  // attributes together with schema_url.
  if (model->detection)
  {
    resource = resource.Merge(CreateDetectedResource(model->detection));
  }
  if (!model->attributes_list.empty())
  {
    resource = resource.Merge(sdk::resource::Resource(ParseAttributesList(model->attributes_list)));
  }
  sdk::common::AttributeMap configured;
  if (model->attributes)
  {
    for (const auto &[name, value] : model->attributes->kv_map)
    {
      // Entries with a null value are skipped quietly and never reach the null check in
      // SetResourceAttribute.
      if (value)
      {
        SetResourceAttribute(configured, name, value.get());
      }
    }
  }
  resource = resource.Merge(sdk::resource::Resource(configured, model->schema_url));
}

void SdkBuilder::SetLogLevel(LogLevel &level, SeverityNumber severity) const
{
  // Bounds are tested from low to high, so a severity falls into the first bucket whose upper
  // bound it does not pass: debug4 or below gives Debug, up to info4 gives Info, up to warn4 gives
  // Warning, and above warn4 up to fatal4 gives Error.
  const auto value = static_cast<uint8_t>(severity);
  if (value <= static_cast<uint8_t>(SeverityNumber::debug4))
  {
    level = LogLevel::Debug;
  }
  else if (value <= static_cast<uint8_t>(SeverityNumber::info4))
  {
    level = LogLevel::Info;
  }
  else if (value <= static_cast<uint8_t>(SeverityNumber::warn4))
  {
    level = LogLevel::Warning;
  }
  else if (value <= static_cast<uint8_t>(SeverityNumber::fatal4))
  {
    level = LogLevel::Error;
  }
  else
  {
    // Anything above fatal4 reaches this branch and gets Info.
    level = LogLevel::Info;
  }
}

std::unique_ptr<ConfiguredSdk> SdkBuilder::CreateConfiguredSdk(
    const std::unique_ptr<Configuration> &model) const
{
  Require(model.get(), "CreateConfiguredSdk");
  // Without a registry nothing can be built: even a disabled configuration
  // fails, so that the mistake shows before the first enabled one.
  const Registry &registry = this->registry("CreateConfiguredSdk");
  // The SDK is filled in place; the provider contexts below receive the address of its resource,
  // which stays valid because the object is on the heap and is returned owned.
  auto sdk                 = std::make_unique<ConfiguredSdk>();
  // The log level is set even for a disabled configuration.
  SetLogLevel(sdk->log_level, model->log_level);

  if (!model->disabled)
  {
    // SetResource runs before any provider, so a builder that reads the resource through its
    // context sees the final value.
    SetResource(sdk->resource, model->resource);

    if (model->tracer_provider)
    {
      // The tracer and logger contexts also carry the attribute limits, which may be null; the
      // meter context does not.
      sdk->tracer_provider = BuildProvider(
          registry.GetTracerProviderBuilder(),
          TracerProviderBuilderContext{&registry, &sdk->resource, model->attribute_limits.get()},
          model->tracer_provider.get(), "TracerProvider");
    }
    if (model->propagator)
    {
      // This stays null when the propagator record names nothing.
      sdk->propagator = CreatePropagator(model->propagator);
    }
    if (model->meter_provider)
    {
      sdk->meter_provider = BuildProvider(registry.GetMeterProviderBuilder(),
                                          MeterProviderBuilderContext{&registry, &sdk->resource},
                                          model->meter_provider.get(), "MeterProvider");
    }
    if (model->logger_provider)
    {
      sdk->logger_provider = BuildProvider(
          registry.GetLoggerProviderBuilder(),
          LoggerProviderBuilderContext{&registry, &sdk->resource, model->attribute_limits.get()},
          model->logger_provider.get(), "LoggerProvider");
    }
    if (model->distribution)
    {
      NRVT_LOG_WARN("[SDK Builder] the distribution model is not yet supported, ignoring");
    }
  }

  // The global log level changes only here, after all building, so the debug lines written during
  // the build still follow the previous level.
  sdk::common::internal_log::GlobalLogHandler::SetLogLevel(sdk->log_level);
  NRVT_LOG_DEBUG("[SDK Builder] Configured SDK is " << (model->disabled ? "disabled" : "enabled"));
  return sdk;
}
}  // namespace nerivant::inline v1::sdk::configuration
