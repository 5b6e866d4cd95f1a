// Resource assembly, propagators, detectors and the log level, built from
// parsed texts with test builders.

#include "nerivant/sdk/configuration/sdk_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "nerivant/sdk/configuration/configured_sdk.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "parse_helpers.h"
#include "sdk_test_fakes.h"

using namespace nerivant::sdk::configuration;
using namespace nerivant::sdk::configuration::testing;
using nerivant::sdk::common::AttributeMap;
using nerivant::sdk::common::internal_log::LogLevel;
using nerivant::sdk::resource::Resource;

namespace
{
// Parses the shared header followed by `text`; a null model reports the first parse error (if any)
// without stopping the test.
std::unique_ptr<Configuration> Model(const std::string &text)
{
  Parsed parsed = ParseText(kHeader + text);
  EXPECT_NE(parsed.model, nullptr) << (parsed.errors.empty() ? "" : parsed.errors[0]);
  return std::move(parsed.model);
}

// String attributes as a plain map; other kinds shown as "<kind>".
std::map<std::string, std::string> Strings(const Resource &resource)
{
  std::map<std::string, std::string> result;
  for (const auto &[name, value] : resource.GetAttributes())
  {
    const auto *text = std::get_if<std::string>(&value);
    // A non-string value is shown by its variant alternative index, so maps compare the kind of
    // such values but not their contents.
    result[name]     = text != nullptr ? *text : "<" + std::to_string(value.index()) + ">";
  }
  return result;
}

std::vector<std::string> FieldsOf(const nerivant::context::propagation::TextMapPropagator &p)
{
  std::vector<std::string> fields;
  p.Fields(
      [&fields](nerivant::nostd::string_view field)
      {
        fields.emplace_back(field);
        return true;
      });
  return fields;
}

// The fixture's registry holds a fake host detector, which finds four attributes and a schema URL,
// and an extension detector "my_detector", which finds cloud.region; `builder` uses that same
// registry.
class SdkBuilderTest : public ::testing::Test
{
protected:
  SdkBuilderTest()
  {
    // The host attributes are chosen to collide: service.name replaces the default,
    // service.version is excluded later, and service.namespace and host.name are both also
    // configured.
    registry->SetHostResourceDetectorBuilder(
        std::make_unique<
            FakeDetectorBuilder<HostResourceDetectorBuilder, HostResourceDetectorConfiguration>>(
            Resource(AttributeMap{{"host.name", "box"},
                                  {"service.name", "detected"},
                                  {"service.version", "9"},
                                  {"service.namespace", "shop"}},
                     "https://detected")));
    registry->SetExtensionResourceDetectorBuilder(
        "my_detector",
        std::make_unique<FakeDetectorBuilder<ExtensionResourceDetectorBuilder,
                                             ExtensionResourceDetectorConfiguration>>(
            Resource(AttributeMap{{"cloud.region", "eu"}})));
  }

  Resource ResourceOf(const std::string &text)
  {
    const auto model = Model(text);
    Resource resource;
    // SetResource writes the assembled resource into `resource` from the model's resource section.
    builder.SetResource(resource, model->resource);
    return resource;
  }

  // Declared before `builder` so that it is initialized first and the builder receives a
  // constructed registry.
  std::shared_ptr<Registry> registry = std::make_shared<Registry>();
  SdkBuilder builder{registry};
};
}  // namespace

TEST_F(SdkBuilderTest, ResourceWithoutSectionIsTheDefault)
{
  // An empty text has no resource section, so the default attributes result and the schema URL
  // stays empty.
  const Resource resource = ResourceOf("");
  EXPECT_EQ(Strings(resource), Strings(Resource::GetDefault()));
  EXPECT_EQ(resource.GetSchemaURL(), "");
}

TEST_F(SdkBuilderTest, ResourceSourcesMergeInOrderAndOnlyDetectedOnesAreFiltered)
{
  // Captures log output so the test can assert that none of these sources caused a warning.
  LogCapture capture;
  const Resource resource = ResourceOf(
      "resource:\n"
      "  schema_url: https://configured\n"
      "  attributes_list: \"service.namespace=from-list,list.only=%E2%9C%93\"\n"
      "  attributes:\n"
      "    - {name: service.namespace, value: configured}\n"
      "    - {name: host.name, value: configured-host}\n"
      "    - {name: port, value: 8080, type: int}\n"
      "    - {name: tags, value: [a, b], type: string_array}\n"
      "    - {name: flags, value: [true, false, true], type: bool_array}\n"
      "    - {name: offsets, value: [-9223372036854775808, -1, 9223372036854775807],\n"
      "       type: int_array}\n"
      "  detection/development:\n"
      "    attributes: {included: [\"service.*\"], excluded: [service.version]}\n"
      "    detectors: [{host: }, {my_detector: }]\n");
  const auto strings = Strings(resource);
  // Detected attributes pass the filter only if they match "service.*" and are not excluded: the
  // detected service.name survives and replaces the default value.
  EXPECT_EQ(strings.at("service.name"), "detected");      // detected wins over the default
  EXPECT_EQ(strings.count("service.version"), 0u);        // excluded
  EXPECT_EQ(strings.count("cloud.region"), 0u);           // not included
  // The detected host.name would fail the include filter, but configured attributes bypass
  // filtering.
  EXPECT_EQ(strings.at("host.name"), "configured-host");  // configured: never filtered
  // service.namespace comes from the detector, the list and the attributes; the configured
  // attribute wins.
  EXPECT_EQ(strings.at("service.namespace"), "configured");
  // Percent escapes in the list decode to raw bytes: %E2%9C%93 becomes the three bytes E2 9C 93.
  EXPECT_EQ(strings.at("list.only"), "\xE2\x9C\x93");
  EXPECT_EQ(strings.at("telemetry.sdk.name"), "nerivant");
  EXPECT_EQ(std::get<int64_t>(resource.GetAttributes().at("port")), 8080);
  EXPECT_EQ(std::get<std::vector<std::string>>(resource.GetAttributes().at("tags")),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(std::get<std::vector<bool>>(resource.GetAttributes().at("flags")),
            (std::vector<bool>{true, false, true}));
  // Both int64 extremes must come through the int_array parse unchanged.
  EXPECT_EQ(std::get<std::vector<int64_t>>(resource.GetAttributes().at("offsets")),
            (std::vector<int64_t>{INT64_MIN, -1, INT64_MAX}));
  EXPECT_EQ(resource.GetSchemaURL(), "https://configured");
  EXPECT_TRUE(capture.Lines(LogCapture::LogLevel::Warning).empty());
}

TEST_F(SdkBuilderTest, AttributesList)
{
  struct Case
  {
    std::string list;
    std::map<std::string, std::string> added;
    std::size_t warnings;
  };
  const Case cases[] = {
      {"a=1, b=%20x ,c", {{"a", "1"}, {"b", " x"}}, 1},
      {"a = 1", {{"a ", " 1"}}, 0},
      {",,, ,", {}, 0},
      {"k=v=w,empty=", {{"k", "v=w"}, {"empty", ""}}, 0},
      {"bad%zz=%zz%41", {{"bad%zz", "%zzA"}}, 0},
      {"nokey,alsono", {}, 2},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.list);
    LogCapture capture;
    auto expected = Strings(Resource::GetDefault());
    // `map::insert` does not overwrite existing keys, so these cases use only keys absent from the
    // default resource.
    expected.insert(c.added.begin(), c.added.end());
    EXPECT_EQ(Strings(ResourceOf("resource: {attributes_list: \"" + c.list + "\"}\n")), expected);
    const auto warnings = capture.Lines(LogCapture::LogLevel::Warning);
    EXPECT_EQ(warnings.size(), c.warnings);
    for (const auto &line : warnings)
    {
      EXPECT_EQ(line, "[SDK Builder] Found invalid key/value pair in attributes_list");
    }
  }
}

// Callers of the public operations may pass null; each refuses by name.
TEST_F(SdkBuilderTest, NullRegistryAndNullModelsAreRefused)
{
  const SdkBuilder without_registry(nullptr);
  const auto model = Model(
      "propagator: {composite: [{tracecontext: }]}\n"
      "resource: {detection/development: {detectors: [{host: }]}}\n");
  AttributeMap map;
  Resource resource;
  // Each call is paired with its exact message. When the registry is missing, the message names
  // the first operation that needed it: CreatePropagator reports CreateTextMapPropagator, and
  // SetResource reports the host detector step.
  const std::pair<std::function<void()>, std::string> cases[] = {
      // The operation that needed the registry is named.
      {[&] { without_registry.CreateTextMapPropagator("tracecontext"); },
       "CreateTextMapPropagator() got a null registry"},
      {[&] { without_registry.CreatePropagator(model->propagator); },
       "CreateTextMapPropagator() got a null registry"},
      {[&] { without_registry.SetResource(resource, model->resource); },
       "CreateHostResourceDetector() got a null registry"},
      {[&] { without_registry.CreateConfiguredSdk(model); },
       "CreateConfiguredSdk() got a null registry"},
      {[&] { builder.CreatePropagator(nullptr); }, "CreatePropagator() got a null model"},
      {[&] { builder.SetResourceAttribute(map, "a", nullptr); },
       "SetResourceAttribute() got a null model"},
      {[&] { builder.CreateResourceDetector(nullptr); },
       "CreateResourceDetector() got a null model"},
      {[&] { builder.CreateHostResourceDetector(nullptr); },
       "CreateHostResourceDetector() got a null model"},
      {[&] { builder.CreateExtensionResourceDetector(nullptr); },
       "CreateExtensionResourceDetector() got a null model"},
      {[&] { builder.CreateDetectedResource(nullptr); },
       "CreateDetectedResource() got a null model"},
      {[&] { builder.CreateConfiguredSdk(nullptr); }, "CreateConfiguredSdk() got a null model"},
  };
  for (const auto &[call, message] : cases)
  {
    try
    {
      // The call must throw UnsupportedException; any other exception type escapes the test and
      // fails it.
      call();
      ADD_FAILURE() << "no exception, expected " << message;
    }
    catch (const UnsupportedException &e)
    {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // Without a resource section there is nothing to refuse.
  without_registry.SetResource(resource, nullptr);
  EXPECT_EQ(Strings(resource), Strings(Resource::GetDefault()));
}

// A detector builder that breaks its contract and returns none.
template <class Interface, class Model>
class NullDetectorBuilder : public Interface
{
public:
  std::unique_ptr<nerivant::sdk::resource::ResourceDetector> Build(const Model *) const override
  {
    return nullptr;
  }
};

TEST_F(SdkBuilderTest, MissingDetectorBuilders)
{
  registry->SetExtensionResourceDetectorBuilder(
      "null_detector",
      std::make_unique<NullDetectorBuilder<ExtensionResourceDetectorBuilder,
                                           ExtensionResourceDetectorConfiguration>>());
  // Standard detectors without a builder report "No builder for" and the type. An unknown
  // extension name is reported by CreateExtensionResourceDetector, and a registered builder that
  // returns null is reported with its name.
  const std::pair<std::string, std::string> cases[] = {
      {"[{process: }]", "No builder for ProcessResourceDetector"},
      {"[{container: }]", "No builder for ContainerResourceDetector"},
      {"[{service: }]", "No builder for ServiceResourceDetector"},
      {"[{unknown_detector: }]",
       "CreateExtensionResourceDetector() no builder for unknown_detector"},
      {"[{null_detector: }]",
       "ExtensionResourceDetectorBuilder returned a null detector for null_detector"},
  };
  for (const auto &[detectors, message] : cases)
  {
    // The fixture registers host and my_detector but not the process, container or service
    // builders.
    const auto model = Model("resource: {detection/development: {detectors: " + detectors + "}}\n");
    Resource resource;
    try
    {
      builder.SetResource(resource, model->resource);
      ADD_FAILURE() << "no exception for " << detectors;
    }
    catch (const UnsupportedException &e)
    {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
  // Without a host detector builder, "host" names the missing builder; with
  // one that returns none, that builder.
  auto bare_registry = std::make_shared<Registry>();
  // A fresh registry without the fixture's detectors, so the host builder is missing at first.
  SdkBuilder bare(bare_registry);
  const auto model = Model("resource: {detection/development: {detectors: [{host: }]}}\n");
  // The order matters: the first pass has no host builder, and the end of that pass installs one
  // that returns null, which the second message expects.
  for (const std::string message : {"No builder for HostResourceDetector",
                                    "HostResourceDetectorBuilder returned a null detector"})
  {
    Resource resource;
    try
    {
      bare.SetResource(resource, model->resource);
      ADD_FAILURE() << "no exception";
    }
    catch (const UnsupportedException &e)
    {
      EXPECT_EQ(std::string(e.what()), message);
    }
    bare_registry->SetHostResourceDetectorBuilder(
        std::make_unique<
            NullDetectorBuilder<HostResourceDetectorBuilder, HostResourceDetectorConfiguration>>());
  }
}

TEST_F(SdkBuilderTest, Propagators)
{
  struct Case
  {
    std::string section;
    std::vector<std::string> fields;  // empty: no propagator at all
  };
  const Case cases[] = {
      {"{composite: [{tracecontext: }, {baggage: }, {tracecontext: }]}",
       {"traceparent", "tracestate", "baggage"}},
      {"{composite: [{b3: }], composite_list: \"baggage,b3\"}", {"b3", "baggage"}},
      {"{composite_list: jaeger}", {"uber-trace-id"}},
      {"{composite: [], composite_list: \"\"}", {}},
      {"{}", {}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.section);
    const auto model      = Model("propagator: " + c.section + "\n");
    const auto propagator = builder.CreatePropagator(model->propagator);
    if (c.fields.empty())
    {
      EXPECT_EQ(propagator, nullptr);
    }
    else
    {
      ASSERT_NE(propagator, nullptr);
      EXPECT_EQ(FieldsOf(*propagator), c.fields);
    }
  }

  const std::pair<std::string, std::string> failures[] = {
      {"{composite_list: \"tracecontext, baggage\"}",
       "CreateTextMapPropagator() no builder for  baggage"},
      {"{composite_list: \"tracecontext,\"}", "CreateTextMapPropagator() no builder for "},
      {"{composite: [{xray: }]}", "CreateTextMapPropagator() no builder for xray"},
  };
  for (const auto &[section, message] : failures)
  {
    const auto model = Model("propagator: " + section + "\n");
    try
    {
      builder.CreatePropagator(model->propagator);
      ADD_FAILURE() << "no exception for " << section;
    }
    catch (const UnsupportedException &e)
    {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

TEST_F(SdkBuilderTest, LogLevel)
{
  // Every trace and debug level maps to Debug, info to Info, warn to Warning, and error and fatal
  // to Error. The value built by casting 24 expects Info.
  const std::pair<SeverityNumber, LogLevel> cases[] = {
      {SeverityNumber::trace, LogLevel::Debug},   {SeverityNumber::debug, LogLevel::Debug},
      {SeverityNumber::debug4, LogLevel::Debug},  {SeverityNumber::info, LogLevel::Info},
      {SeverityNumber::info4, LogLevel::Info},    {SeverityNumber::warn, LogLevel::Warning},
      {SeverityNumber::warn3, LogLevel::Warning}, {SeverityNumber::warn4, LogLevel::Warning},
      {SeverityNumber::error, LogLevel::Error},   {SeverityNumber::fatal, LogLevel::Error},
      {SeverityNumber::fatal4, LogLevel::Error},  {static_cast<SeverityNumber>(24), LogLevel::Info},
  };
  for (const auto &[severity, expected] : cases)
  {
    // Starting from None shows that SetLogLevel wrote the level.
    LogLevel level = LogLevel::None;
    builder.SetLogLevel(level, severity);
    EXPECT_EQ(level, expected) << static_cast<int>(severity);
  }
}
