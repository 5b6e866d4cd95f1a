// The "tracer_provider" section: processors, exporters, limits, the tracer
// configurator, samplers and composable samplers.

#include <string>
#include <utility>

#include "configuration_parser_utils.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/configuration_parser.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"

namespace nerivant::inline v1::sdk::configuration
{
using namespace parser_utils;

namespace
{
// Samplers nest through parent_based and jaeger_remote; ten levels are more
// than any real setup needs and bound the recursion.
constexpr std::size_t kMaxSamplerDepth = 9;
}  // namespace

std::unique_ptr<TracerProviderConfiguration> ConfigurationParser::ParseTracerProviderConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model        = std::make_unique<TracerProviderConfiguration>();
  // Each entry of the required "processors" sequence is parsed in file order by
  // ParseSpanProcessorConfiguration, so the processors keep the order in which the file lists
  // them.
  model->processors = ReadItems<std::unique_ptr<SpanProcessorConfiguration>>(
      node->GetRequiredChildNode("processors"),
      [this](const auto &item) { return ParseSpanProcessorConfiguration(item); });
  // A present but empty sequence is still refused, and the error is reported at the
  // tracer_provider node rather than at the empty list.
  if (model->processors.empty())
  {
    throw InvalidSchemaException(node->Location(), "Illegal tracer provider, 0 processors");
  }
  if (auto child = node->GetChildNode("limits"))
  {
    model->limits = ParseSpanLimitsConfiguration(child);
  }
  // Only the top-level sampler starts at depth 0; every nested sampler below it adds one before
  // ParseSamplerConfiguration compares against kMaxSamplerDepth.
  if (auto child = node->GetChildNode("sampler"))
  {
    model->sampler = ParseSamplerConfiguration(child, 0);
  }
  else
  {
    // With no "sampler" key the provider gets parent_based with an always_on root and the four
    // parent cases left unset, the same record ParseParentBasedSamplerConfiguration builds for an
    // empty map.
    auto sampler   = std::make_unique<ParentBasedSamplerConfiguration>();
    sampler->root  = std::make_unique<AlwaysOnSamplerConfiguration>();
    model->sampler = std::move(sampler);
  }
  if (auto child = node->GetChildNode("tracer_configurator/development"))
  {
    model->tracer_configurator = ParseTracerConfiguratorConfiguration(child);
  }
  return model;
}

std::unique_ptr<SpanProcessorConfiguration> ConfigurationParser::ParseSpanProcessorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  // SelectComponent gives back the one key of the map and its value; the known names are tested
  // first, so an extension can never be registered under "batch" or "simple".
  auto [name, value] = SelectComponent(node, "Illegal span processor, properties count: ");
  if (name == "batch")
  {
    return ParseBatchSpanProcessorConfiguration(value);
  }
  if (name == "simple")
  {
    return ParseSimpleSpanProcessorConfiguration(value);
  }
  return ParseExtensionSpanProcessorConfiguration(name, std::move(value));
}

std::unique_ptr<BatchSpanProcessorConfiguration>
ConfigurationParser::ParseBatchSpanProcessorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model            = std::make_unique<BatchSpanProcessorConfiguration>();
  // Each of these three values falls back to its default (5000, 30000, 2048) when its key is
  // absent.
  model->schedule_delay = node->GetInteger("schedule_delay", 5000);
  model->export_timeout = node->GetInteger("export_timeout", 30000);
  model->max_queue_size = node->GetInteger("max_queue_size", 2048);
  // The development batch size key is read only when IsFormatAtLeast11() holds; otherwise the
  // field keeps the record's own initial value, and any such key in the file is not read here.
  if (IsFormatAtLeast11())
  {
    model->max_export_batch_size = node->GetInteger("max_export_batch_size/development", 512);
  }
  // The exporter is required, and it is parsed through the same name-based dispatch as any other
  // span exporter.
  model->exporter = ParseSpanExporterConfiguration(node->GetRequiredChildNode("exporter"));
  return model;
}

std::unique_ptr<SimpleSpanProcessorConfiguration>
ConfigurationParser::ParseSimpleSpanProcessorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model      = std::make_unique<SimpleSpanProcessorConfiguration>();
  model->exporter = ParseSpanExporterConfiguration(node->GetRequiredChildNode("exporter"));
  return model;
}

std::unique_ptr<ExtensionSpanProcessorConfiguration>
ConfigurationParser::ParseExtensionSpanProcessorConfiguration(
    const std::string &name,
    std::unique_ptr<DocumentNode> node) const
{
  // MakeExtension marks the node as retained and moves it into the record, so the extension's
  // value is kept unparsed under the user's key.
  return MakeExtension<ExtensionSpanProcessorConfiguration>(name, std::move(node));
}

std::unique_ptr<SpanExporterConfiguration> ConfigurationParser::ParseSpanExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  // Any key other than the four known names, including an unknown spelling of a known one, falls
  // through to an extension exporter.
  auto [name, value] = SelectComponent(node, "Illegal span exporter, properties count: ");
  if (name == "nwp_http")
  {
    return ParseNwpHttpSpanExporterConfiguration(value);
  }
  if (name == "nwp_grpc")
  {
    return ParseNwpGrpcSpanExporterConfiguration(value);
  }
  if (name == "nwp_file/development")
  {
    return ParseNwpFileSpanExporterConfiguration(value);
  }
  if (name == "console")
  {
    return ParseConsoleSpanExporterConfiguration(value);
  }
  return ParseExtensionSpanExporterConfiguration(name, std::move(value));
}

std::unique_ptr<NwpHttpSpanExporterConfiguration>
ConfigurationParser::ParseNwpHttpSpanExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<NwpHttpSpanExporterConfiguration>();
  // The HTTP helper reads endpoint, tls, headers, headers_list, compression and timeout, then
  // "encoding" with "protobuf" as the default text.
  ReadNwpHttpExporterFields(*this, node, *model);
  return model;
}

std::unique_ptr<NwpGrpcSpanExporterConfiguration>
ConfigurationParser::ParseNwpGrpcSpanExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<NwpGrpcSpanExporterConfiguration>();
  // The gRPC exporter shares every field with HTTP except encoding; only the TLS parser passed in
  // differs.
  ReadNwpExporterFields(*this, node, *model, &ConfigurationParser::ParseGrpcTlsConfiguration);
  return model;
}

std::unique_ptr<NwpFileSpanExporterConfiguration>
ConfigurationParser::ParseNwpFileSpanExporterConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model           = std::make_unique<NwpFileSpanExporterConfiguration>();
  // An absent "output_stream" gives an empty string rather than an error.
  model->output_stream = node->GetString("output_stream", "");
  return model;
}

std::unique_ptr<ConsoleSpanExporterConfiguration>
ConfigurationParser::ParseConsoleSpanExporterConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  // The value under "console" is ignored, so any content there is accepted and dropped.
  return std::make_unique<ConsoleSpanExporterConfiguration>();
}

std::unique_ptr<ExtensionSpanExporterConfiguration>
ConfigurationParser::ParseExtensionSpanExporterConfiguration(
    const std::string &name,
    std::unique_ptr<DocumentNode> node) const
{
  return MakeExtension<ExtensionSpanExporterConfiguration>(name, std::move(node));
}

std::unique_ptr<SpanLimitsConfiguration> ConfigurationParser::ParseSpanLimitsConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model                          = std::make_unique<SpanLimitsConfiguration>();
  // The length limit goes through GetOptionalInteger and not ReadCountLimit, so the 4294967295
  // bound applied to the count limits below is not applied to it.
  model->attribute_value_length_limit = node->GetOptionalInteger("attribute_value_length_limit");
  // ReadCountLimit leaves the optional empty when the key is absent and refuses any value above
  // 4294967295, for example attribute_count_limit: 4294967296.
  model->attribute_count_limit        = ReadCountLimit(node, "attribute_count_limit");
  model->event_count_limit            = ReadCountLimit(node, "event_count_limit");
  model->link_count_limit             = ReadCountLimit(node, "link_count_limit");
  model->event_attribute_count_limit  = ReadCountLimit(node, "event_attribute_count_limit");
  model->link_attribute_count_limit   = ReadCountLimit(node, "link_attribute_count_limit");
  return model;
}

std::unique_ptr<TracerConfiguratorConfiguration>
ConfigurationParser::ParseTracerConfiguratorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<TracerConfiguratorConfiguration>();
  // "default_config" is required, while per-tracer overrides are optional and are kept as
  // matcher/config pairs in file order.
  model->default_config =
      ParseTracerConfigConfiguration(node->GetRequiredChildNode("default_config"));
  if (auto child = node->GetChildNode("tracers"))
  {
    model->tracers = ReadItems<TracerMatcherAndConfigConfiguration>(
        child, [this](const auto &item) { return ParseTracerMatcherAndConfigConfiguration(item); });
  }
  return model;
}

TracerMatcherAndConfigConfiguration ConfigurationParser::ParseTracerMatcherAndConfigConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  TracerMatcherAndConfigConfiguration model;
  model.name   = node->GetRequiredString("name");
  model.config = ParseTracerConfigConfiguration(node->GetRequiredChildNode("config"));
  return model;
}

TracerConfigConfiguration ConfigurationParser::ParseTracerConfigConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  TracerConfigConfiguration model;
  // A tracer stays enabled unless the file says "enabled: false".
  model.enabled = node->GetBoolean("enabled", true);
  return model;
}

std::unique_ptr<SamplerConfiguration> ConfigurationParser::ParseSamplerConfiguration(
    const std::unique_ptr<DocumentNode> &node,
    std::size_t depth) const
{
  // For example, a parent_based chain whose roots nest ten samplers deep reaches depth 9 and is
  // accepted; an eleventh level arrives with depth 10 and is refused with "Samplers nested too
  // deeply: 10".
  if (depth > kMaxSamplerDepth)
  {
    throw InvalidSchemaException(node->Location(),
                                 "Samplers nested too deeply: " + std::to_string(depth));
  }
  // Each known name selects its own parser; any other key becomes an extension sampler that
  // records the current depth.
  auto [name, value] = SelectComponent(node, "Illegal sampler, properties count: ");
  if (name == "always_off")
  {
    return ParseAlwaysOffSamplerConfiguration(value, depth);
  }
  if (name == "always_on")
  {
    return ParseAlwaysOnSamplerConfiguration(value, depth);
  }
  if (name == "jaeger_remote")
  {
    return ParseJaegerRemoteSamplerConfiguration(value, depth);
  }
  if (name == "parent_based")
  {
    return ParseParentBasedSamplerConfiguration(value, depth);
  }
  if (name == "probability/development")
  {
    return ParseProbabilitySamplerConfiguration(value, depth);
  }
  if (name == "trace_id_ratio_based")
  {
    return ParseTraceIdRatioBasedSamplerConfiguration(value, depth);
  }
  if (name == "composite/development")
  {
    // The composable tree is parsed starting at the composite's own depth, and its nested
    // composable samplers add one per level from there.
    auto model                = std::make_unique<CompositeSamplerConfiguration>();
    model->composable_sampler = ParseComposableSamplerConfiguration(value, depth);
    return model;
  }
  return ParseSamplerExtensionConfiguration(name, std::move(value), depth);
}

std::unique_ptr<AlwaysOffSamplerConfiguration>
ConfigurationParser::ParseAlwaysOffSamplerConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */,
    std::size_t /* depth */) const
{
  return std::make_unique<AlwaysOffSamplerConfiguration>();
}

std::unique_ptr<AlwaysOnSamplerConfiguration>
ConfigurationParser::ParseAlwaysOnSamplerConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */,
    std::size_t /* depth */) const
{
  return std::make_unique<AlwaysOnSamplerConfiguration>();
}

std::unique_ptr<JaegerRemoteSamplerConfiguration>
ConfigurationParser::ParseJaegerRemoteSamplerConfiguration(
    const std::unique_ptr<DocumentNode> &node,
    std::size_t depth) const
{
  NRVT_LOG_ERROR("JaegerRemoteSamplerConfiguration: FIXME");
  auto model      = std::make_unique<JaegerRemoteSamplerConfiguration>();
  model->endpoint = node->GetString("endpoint", "FIXME");
  model->interval = node->GetInteger("interval", 60000);
  if (auto child = node->GetChildNode("initial_sampler"))
  {
    // The initial sampler is parsed one level deeper, so it counts toward the same nesting bound.
    model->initial_sampler = ParseSamplerConfiguration(child, depth + 1);
  }
  return model;
}

std::unique_ptr<ParentBasedSamplerConfiguration>
ConfigurationParser::ParseParentBasedSamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                                          std::size_t depth) const
{
  auto model = std::make_unique<ParentBasedSamplerConfiguration>();
  // An absent root defaults to always_on, matching the default used when the provider has no
  // sampler at all.
  if (auto child = node->GetChildNode("root"))
  {
    model->root = ParseSamplerConfiguration(child, depth + 1);
  }
  else
  {
    model->root = std::make_unique<AlwaysOnSamplerConfiguration>();
  }
  // The table pairs each key with the address of its field, so that one loop can fill all four
  // optional delegates.
  const std::pair<const char *, std::unique_ptr<SamplerConfiguration> *> cases[] = {
      {"remote_parent_sampled", &model->remote_parent_sampled},
      {"remote_parent_not_sampled", &model->remote_parent_not_sampled},
      {"local_parent_sampled", &model->local_parent_sampled},
      {"local_parent_not_sampled", &model->local_parent_not_sampled},
  };
  for (const auto &[key, field] : cases)
  {
    // A missing key leaves that delegate null; each present key is parsed one level below this
    // parent_based sampler.
    if (auto child = node->GetChildNode(key))
    {
      *field = ParseSamplerConfiguration(child, depth + 1);
    }
  }
  return model;
}

std::unique_ptr<ProbabilitySamplerConfiguration>
ConfigurationParser::ParseProbabilitySamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                                          std::size_t /* depth */) const
{
  auto model   = std::make_unique<ProbabilitySamplerConfiguration>();
  // ReadProbabilityRatio defaults to 1.0 and refuses ratios outside [0, 1], NaN included.
  model->ratio = ReadProbabilityRatio(node);
  return model;
}

std::unique_ptr<TraceIdRatioBasedSamplerConfiguration>
ConfigurationParser::ParseTraceIdRatioBasedSamplerConfiguration(
    const std::unique_ptr<DocumentNode> &node,
    std::size_t /* depth */) const
{
  auto model   = std::make_unique<TraceIdRatioBasedSamplerConfiguration>();
  // This ratio is read straight through GetDouble with default 1.0, without the range check that
  // ReadProbabilityRatio applies.
  model->ratio = node->GetDouble("ratio", 1.0);
  return model;
}

std::unique_ptr<ExtensionSamplerConfiguration>
ConfigurationParser::ParseSamplerExtensionConfiguration(const std::string &name,
                                                        std::unique_ptr<DocumentNode> node,
                                                        std::size_t depth) const
{
  auto model   = MakeExtension<ExtensionSamplerConfiguration>(name, std::move(node));
  // The depth is stored on the extension record next to the retained node.
  model->depth = depth;
  return model;
}

std::unique_ptr<ComposableSamplerConfiguration>
ConfigurationParser::ParseComposableSamplerConfiguration(const std::unique_ptr<DocumentNode> &node,
                                                         std::size_t depth) const
{
  // Composable names carry no "/development" suffix, so "probability" here is a different key from
  // the sampler's "probability/development".
  auto [name, value] = SelectComponent(node, "Illegal composable sampler, properties count: ");
  if (name == "always_off")
  {
    return ParseComposableAlwaysOffSamplerConfiguration(value, depth);
  }
  if (name == "always_on")
  {
    return ParseComposableAlwaysOnSamplerConfiguration(value, depth);
  }
  if (name == "probability")
  {
    return ParseComposableProbabilitySamplerConfiguration(value, depth);
  }
  if (name == "parent_threshold")
  {
    return ParseComposableParentThresholdSamplerConfiguration(value, depth);
  }
  if (name == "rule_based")
  {
    return ParseComposableRuleBasedSamplerConfiguration(value, depth);
  }
  return ParseComposableSamplerExtensionConfiguration(name, std::move(value), depth);
}

std::unique_ptr<ComposableAlwaysOffSamplerConfiguration>
ConfigurationParser::ParseComposableAlwaysOffSamplerConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */,
    std::size_t /* depth */) const
{
  return std::make_unique<ComposableAlwaysOffSamplerConfiguration>();
}

std::unique_ptr<ComposableAlwaysOnSamplerConfiguration>
ConfigurationParser::ParseComposableAlwaysOnSamplerConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */,
    std::size_t /* depth */) const
{
  return std::make_unique<ComposableAlwaysOnSamplerConfiguration>();
}

std::unique_ptr<ComposableProbabilitySamplerConfiguration>
ConfigurationParser::ParseComposableProbabilitySamplerConfiguration(
    const std::unique_ptr<DocumentNode> &node,
    std::size_t /* depth */) const
{
  auto model   = std::make_unique<ComposableProbabilitySamplerConfiguration>();
  model->ratio = ReadProbabilityRatio(node);
  return model;
}

std::unique_ptr<ComposableParentThresholdSamplerConfiguration>
ConfigurationParser::ParseComposableParentThresholdSamplerConfiguration(
    const std::unique_ptr<DocumentNode> &node,
    std::size_t depth) const
{
  auto model  = std::make_unique<ComposableParentThresholdSamplerConfiguration>();
  // "root" is required; an absent key is handled by GetRequiredChildNode and is not defaulted the
  // way parent_based defaults its root.
  model->root = ParseComposableSamplerConfiguration(node->GetRequiredChildNode("root"), depth + 1);
  return model;
}

std::unique_ptr<ComposableRuleBasedSamplerConfiguration>
ConfigurationParser::ParseComposableRuleBasedSamplerConfiguration(
    const std::unique_ptr<DocumentNode> &node,
    std::size_t depth) const
{
  auto model = std::make_unique<ComposableRuleBasedSamplerConfiguration>();
  if (auto child = node->GetChildNode("rules"))
  {
    // The lambda captures depth, so every rule's sampler is parsed one level below this rule_based
    // sampler.
    model->rules = ReadItems<std::unique_ptr<ComposableRuleBasedSamplerRuleConfiguration>>(
        child, [this, depth](const auto &item)
        { return ParseComposableRuleBasedSamplerRuleConfiguration(item, depth); });
  }
  return model;
}

std::unique_ptr<ComposableRuleBasedSamplerRuleConfiguration>
ConfigurationParser::ParseComposableRuleBasedSamplerRuleConfiguration(
    const std::unique_ptr<DocumentNode> &node,
    std::size_t depth) const
{
  auto model = std::make_unique<ComposableRuleBasedSamplerRuleConfiguration>();
  if (auto child = node->GetChildNode("attribute_values"))
  {
    model->attribute_values =
        ParseComposableRuleBasedSamplerRuleAttributeValuesConfiguration(child);
  }
  if (auto child = node->GetChildNode("attribute_patterns"))
  {
    model->attribute_patterns =
        ParseComposableRuleBasedSamplerRuleAttributePatternsConfiguration(child);
  }

  // Each listed name sets its flag; repeating a name is harmless.
  const auto read_flags = [&node](const char *key, const std::string &message,
                                  std::initializer_list<std::pair<const char *, bool *>> flags)
  {
    // An absent list returns early and leaves each flag of that group as the record initialized
    // it.
    const std::unique_ptr<DocumentNode> list = node->GetChildNode(key);
    if (!list)
    {
      return;
    }
    // Each item is read as text and checked against every name in the group; a match sets both
    // that flag and the local known marker.
    for (auto it = list->begin(); it != list->end(); ++it)
    {
      const std::unique_ptr<DocumentNode> item = *it;
      const std::string text                   = item->AsString();
      bool known                               = false;
      for (const auto &[name, flag] : flags)
      {
        // The names within a group are distinct, so a given text sets at most one flag; for
        // example, parent: [remote, remote] sets remote twice, which is harmless.
        if (text == name)
        {
          *flag = known = true;
        }
      }
      // Unknown text is refused at the item's own location; for example, parent: [local, other]
      // sets local and then throws "Illegal parent type: other".
      if (!known)
      {
        throw InvalidSchemaException(item->Location(), message + text);
      }
    }
  };
  read_flags("parent", "Illegal parent type: ",
             {{"none", &model->parent.none},
              {"remote", &model->parent.remote},
              {"local", &model->parent.local}});
  read_flags("span_kinds", "Illegal span_kind type: ",
             {{"internal", &model->span_kinds.internal},
              {"server", &model->span_kinds.server},
              {"client", &model->span_kinds.client},
              {"producer", &model->span_kinds.producer},
              {"consumer", &model->span_kinds.consumer}});

  // Every rule must carry a sampler, which is parsed one level deeper than the rule's container.
  model->sampler =
      ParseComposableSamplerConfiguration(node->GetRequiredChildNode("sampler"), depth + 1);
  return model;
}

std::unique_ptr<ComposableRuleBasedSamplerRuleAttributeValuesConfiguration>
ConfigurationParser::ParseComposableRuleBasedSamplerRuleAttributeValuesConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model    = std::make_unique<ComposableRuleBasedSamplerRuleAttributeValuesConfiguration>();
  // Both "key" and the "values" list are required for an attribute-values match.
  model->key    = node->GetRequiredString("key");
  model->values = ReadStrings(node->GetRequiredChildNode("values"));
  return model;
}

std::unique_ptr<ComposableRuleBasedSamplerRuleAttributePatternsConfiguration>
ConfigurationParser::ParseComposableRuleBasedSamplerRuleAttributePatternsConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<ComposableRuleBasedSamplerRuleAttributePatternsConfiguration>();
  model->key = node->GetRequiredString("key");
  // Only "key" is required here; a missing "included" or "excluded" list leaves that field at its
  // initial value.
  if (auto child = node->GetChildNode("included"))
  {
    model->included = ReadStrings(child);
  }
  if (auto child = node->GetChildNode("excluded"))
  {
    model->excluded = ReadStrings(child);
  }
  return model;
}

std::unique_ptr<ExtensionComposableSamplerConfiguration>
ConfigurationParser::ParseComposableSamplerExtensionConfiguration(
    const std::string &name,
    std::unique_ptr<DocumentNode> node,
    std::size_t depth) const
{
  auto model   = MakeExtension<ExtensionComposableSamplerConfiguration>(name, std::move(node));
  // Composable extensions keep their depth on the record, just as sampler extensions do.
  model->depth = depth;
  return model;
}
}  // namespace nerivant::inline v1::sdk::configuration
