// The "tracer_provider" section read from YAML texts.

#include <gtest/gtest.h>

#include <string>

#include "parse_helpers.h"

using namespace nerivant::sdk::configuration;
using namespace nerivant::sdk::configuration::testing;

namespace
{

// A tracer provider with one console processor and `sampler` under "sampler".
std::string WithSampler(const std::string &sampler)
{
  // The sampler text is appended unchanged. An empty string leaves "sampler:" with a null value,
  // and a text starting with a newline becomes a block mapping under the key.
  return kHeader +
         "tracer_provider:\n"
         "  processors: [{simple: {exporter: {console: }}}]\n"
         "  sampler: " +
         sampler + "\n";
}

// `levels` samplers nested through parent_based roots, innermost always_on.
std::string NestedParentBased(int levels)
{
  // The loop wraps levels - 1 times: levels 1 gives {always_on: }, and levels 3 gives
  // {parent_based: {root: {parent_based: {root: {always_on: }}}}}.
  std::string sampler = "{always_on: }";
  for (int i = 1; i < levels; ++i)
  {
    sampler = "{parent_based: {root: " + sampler + "}}";
  }
  return WithSampler(sampler);
}
}  // namespace

// Every tracer_provider key is set once. That covers six processors (batch, then simple with each
// exporter kind, then an extension processor), the limits, a parent_based sampler with all five
// branches, and a tracer configurator.
TEST(TracerProviderParserTest, EveryKey)
{
  const Parsed parsed = ParseText(
      kHeader +
      "tracer_provider:\n"
      "  processors:\n"
      "    - batch:\n"
      "        schedule_delay: 1\n"
      "        export_timeout: 2\n"
      "        max_queue_size: 3\n"
      "        max_export_batch_size/development: 4\n"
      "        exporter:\n"
      "          nwp_http:\n"
      "            endpoint: http://collector:4318/v1/traces\n"
      "            tls: {ca_file: ca.pem, key_file: key.pem, cert_file: cert.pem}\n"
      "            headers: [{name: api-key, value: secret}, {name: api-key, value: later}]\n"
      "            headers_list: \"a=b,c=d\"\n"
      "            compression: gzip\n"
      "            timeout: 5\n"
      "            encoding: json\n"
      "    - simple:\n"
      "        exporter:\n"
      "          nwp_grpc:\n"
      "            endpoint: collector:4317\n"
      "            tls: {ca_file: ca, key_file: key, cert_file: cert, insecure: true}\n"
      "            headers: [{name: \"\", value: \"\"}]\n"
      "            headers_list: x=y\n"
      "            compression: none\n"
      "            timeout: 6\n"
      "    - simple: {exporter: {nwp_file/development: {output_stream: stdout}}}\n"
      "    - simple: {exporter: {console: }}\n"
      "    - simple: {exporter: {my_exporter: {level: 3}}}\n"
      "    - my_processor: {x: 1}\n"
      "  limits:\n"
      "    attribute_value_length_limit: 4294967296\n"
      "    attribute_count_limit: 4294967295\n"
      "    event_count_limit: 0\n"
      "    link_count_limit: 3\n"
      "    event_attribute_count_limit: 4\n"
      "    link_attribute_count_limit: 5\n"
      "  sampler:\n"
      "    parent_based:\n"
      "      root: {trace_id_ratio_based: {ratio: 1.5}}\n"
      "      remote_parent_sampled: {always_on: }\n"
      "      remote_parent_not_sampled: {always_off: }\n"
      "      local_parent_sampled: {probability/development: {ratio: 0.25}}\n"
      "      local_parent_not_sampled:\n"
      "        jaeger_remote:\n"
      "          endpoint: http://jaeger:14250\n"
      "          interval: 1000\n"
      "          initial_sampler: {my_sampler: {x: 1}}\n"
      "  tracer_configurator/development:\n"
      "    default_config: {enabled: false}\n"
      "    tracers:\n"
      "      - {name: \"io.nerivant.*\", config: {enabled: true}}\n"
      "      - {name: noisy, config: {}}\n");
  ASSERT_NE(parsed.model, nullptr) << parsed.errors[0];
  const TracerProviderConfiguration &provider = *parsed.model->tracer_provider;
  // Six processors in document order, so each index below is fixed by the text.
  ASSERT_EQ(provider.processors.size(), 6u);

  // All four batch values come from the text; the batch size is read from its /development key
  // because kHeader declares 1.1.
  const auto &batch = As<BatchSpanProcessorConfiguration>(provider.processors[0]);
  EXPECT_EQ(batch.schedule_delay, 1u);
  EXPECT_EQ(batch.export_timeout, 2u);
  EXPECT_EQ(batch.max_queue_size, 3u);
  EXPECT_EQ(batch.max_export_batch_size, 4u);
  const auto &http = As<NwpHttpSpanExporterConfiguration>(batch.exporter);
  // Only one header pair is expected, although the text gives api-key twice: the first value,
  // "secret", is kept and "later" is dropped.
  ExpectNwpExporterFields(http, {"http://collector:4318/v1/traces",
                                 "ca.pem",
                                 "key.pem",
                                 "cert.pem",
                                 {{"api-key", "secret"}},
                                 "a=b,c=d",
                                 "gzip",
                                 5});
  EXPECT_EQ(http.encoding, NwpHttpEncoding::json);

  const auto &grpc = As<NwpGrpcSpanExporterConfiguration>(
      As<SimpleSpanProcessorConfiguration>(provider.processors[1]).exporter);
  // A header with an empty name and value is kept here, unlike the resource attributes, where an
  // empty value is skipped.
  ExpectNwpExporterFields(grpc,
                          {"collector:4317", "ca", "key", "cert", {{"", ""}}, "x=y", "none", 6});
  EXPECT_TRUE(grpc.tls->insecure);

  EXPECT_EQ(As<NwpFileSpanExporterConfiguration>(
                As<SimpleSpanProcessorConfiguration>(provider.processors[2]).exporter)
                .output_stream,
            "stdout");
  EXPECT_NE(dynamic_cast<const ConsoleSpanExporterConfiguration *>(
                As<SimpleSpanProcessorConfiguration>(provider.processors[3]).exporter.get()),
            nullptr);
  const auto &exporter_extension = As<ExtensionSpanExporterConfiguration>(
      As<SimpleSpanProcessorConfiguration>(provider.processors[4]).exporter);
  EXPECT_EQ(exporter_extension.name, "my_exporter");
  // Extension exporters and processors keep their key as the name and the whole node for later
  // reading.
  EXPECT_EQ(exporter_extension.node->GetInteger("level", 0), 3u);
  const auto &processor_extension = As<ExtensionSpanProcessorConfiguration>(provider.processors[5]);
  EXPECT_EQ(processor_extension.name, "my_processor");
  EXPECT_EQ(processor_extension.node->GetInteger("x", 0), 1u);

  // attribute_value_length_limit accepts 2^32 = 4294967296. The count limits stop at 2^32 - 1 =
  // 4294967295, as the Errors test shows, and 0 is accepted.
  const SpanLimitsConfiguration &limits = *provider.limits;
  EXPECT_EQ(limits.attribute_value_length_limit, 4294967296u);
  EXPECT_EQ(limits.attribute_count_limit, 4294967295u);
  EXPECT_EQ(limits.event_count_limit, 0u);
  EXPECT_EQ(limits.link_count_limit, 3u);
  EXPECT_EQ(limits.event_attribute_count_limit, 4u);
  EXPECT_EQ(limits.link_attribute_count_limit, 5u);

  const auto &parent_based = As<ParentBasedSamplerConfiguration>(provider.sampler);
  // trace_id_ratio_based takes 1.5 without complaint, while a probability ratio outside 0 to 1 is
  // refused.
  EXPECT_EQ(As<TraceIdRatioBasedSamplerConfiguration>(parent_based.root).ratio, 1.5);
  EXPECT_NE(
      dynamic_cast<const AlwaysOnSamplerConfiguration *>(parent_based.remote_parent_sampled.get()),
      nullptr);
  EXPECT_NE(dynamic_cast<const AlwaysOffSamplerConfiguration *>(
                parent_based.remote_parent_not_sampled.get()),
            nullptr);
  EXPECT_EQ(As<ProbabilitySamplerConfiguration>(parent_based.local_parent_sampled).ratio, 0.25);
  const auto &jaeger = As<JaegerRemoteSamplerConfiguration>(parent_based.local_parent_not_sampled);
  EXPECT_EQ(jaeger.endpoint, "http://jaeger:14250");
  EXPECT_EQ(jaeger.interval, 1000u);
  const auto &sampler_extension = As<ExtensionSamplerConfiguration>(jaeger.initial_sampler);
  EXPECT_EQ(sampler_extension.name, "my_sampler");
  // The depth counts from the provider's sampler at 0: parent_based is 0, local_parent_not_sampled
  // is 1, and its initial_sampler is 2.
  EXPECT_EQ(sampler_extension.depth, 2u);
  EXPECT_EQ(sampler_extension.node->GetInteger("x", 0), 1u);
  EXPECT_EQ(parsed.errors, std::vector<std::string>{"JaegerRemoteSamplerConfiguration: FIXME"});

  const TracerConfiguratorConfiguration &configurator = *provider.tracer_configurator;
  // The default config disables tracers. A tracer given config {} still reads enabled true, so a
  // missing enabled key defaults to true, not to default_config's value.
  EXPECT_FALSE(configurator.default_config.enabled);
  ASSERT_EQ(configurator.tracers.size(), 2u);
  EXPECT_EQ(configurator.tracers[0].name, "io.nerivant.*");
  EXPECT_TRUE(configurator.tracers[0].config.enabled);
  EXPECT_EQ(configurator.tracers[1].name, "noisy");
  EXPECT_TRUE(configurator.tracers[1].config.enabled);
}

// With only processors given, limits and configurator stay null. The sampler defaults to
// parent_based with an always_on root and the other four branches null. Batch uses 5000, 30000,
// 2048 and 512, and both exporters use a 10000 timeout with no tls or headers. http encoding is
// protobuf.
TEST(TracerProviderParserTest, Defaults)
{
  const Parsed parsed = ParseText(kHeader +
                                  "tracer_provider:\n"
                                  "  processors:\n"
                                  "    - batch: {exporter: {nwp_http: {endpoint: e}}}\n"
                                  "    - simple: {exporter: {nwp_grpc: {endpoint: e}}}\n");
  ASSERT_NE(parsed.model, nullptr) << parsed.errors[0];
  const TracerProviderConfiguration &provider = *parsed.model->tracer_provider;
  EXPECT_EQ(provider.limits, nullptr);
  EXPECT_EQ(provider.tracer_configurator, nullptr);

  const auto &sampler = As<ParentBasedSamplerConfiguration>(provider.sampler);
  EXPECT_NE(dynamic_cast<const AlwaysOnSamplerConfiguration *>(sampler.root.get()), nullptr);
  EXPECT_EQ(sampler.remote_parent_sampled, nullptr);
  EXPECT_EQ(sampler.remote_parent_not_sampled, nullptr);
  EXPECT_EQ(sampler.local_parent_sampled, nullptr);
  EXPECT_EQ(sampler.local_parent_not_sampled, nullptr);

  const auto &batch = As<BatchSpanProcessorConfiguration>(provider.processors[0]);
  EXPECT_EQ(batch.schedule_delay, 5000u);
  EXPECT_EQ(batch.export_timeout, 30000u);
  EXPECT_EQ(batch.max_queue_size, 2048u);
  EXPECT_EQ(batch.max_export_batch_size, 512u);
  const auto &http = As<NwpHttpSpanExporterConfiguration>(batch.exporter);
  EXPECT_EQ(http.tls, nullptr);
  EXPECT_EQ(http.headers, nullptr);
  EXPECT_EQ(http.headers_list, "");
  EXPECT_EQ(http.compression, "");
  EXPECT_EQ(http.timeout, 10000u);
  EXPECT_EQ(http.encoding, NwpHttpEncoding::protobuf);
  const auto &grpc = As<NwpGrpcSpanExporterConfiguration>(
      As<SimpleSpanProcessorConfiguration>(provider.processors[1]).exporter);
  EXPECT_EQ(grpc.tls, nullptr);
  EXPECT_EQ(grpc.timeout, 10000u);

  // jaeger_remote with a null value takes its defaults: interval 60000 and no initial sampler.
  // Ratios 0 and 1 are both accepted, so the range is closed at both ends.
  const Parsed samplers = ParseText(WithSampler(
      "{parent_based: {root: {jaeger_remote: }, remote_parent_sampled: {probability/development: "
      "{ratio: 0}}, local_parent_sampled: {composite/development: {probability: {ratio: 1}}}}}"));
  ASSERT_NE(samplers.model, nullptr) << samplers.errors[0];
  const auto &defaults =
      As<ParentBasedSamplerConfiguration>(samplers.model->tracer_provider->sampler);
  const auto &jaeger = As<JaegerRemoteSamplerConfiguration>(defaults.root);
  EXPECT_EQ(jaeger.endpoint, "FIXME");
  EXPECT_EQ(jaeger.interval, 60000u);
  EXPECT_EQ(jaeger.initial_sampler, nullptr);
  EXPECT_EQ(As<ProbabilitySamplerConfiguration>(defaults.remote_parent_sampled).ratio, 0.0);
  EXPECT_EQ(As<ComposableProbabilitySamplerConfiguration>(
                As<CompositeSamplerConfiguration>(defaults.local_parent_sampled).composable_sampler)
                .ratio,
            1.0);
}

// The batch size key is honoured only under file_format 1.1. Under 1.0 it is silently ignored and
// the default 512 stays, with no error.
TEST(TracerProviderParserTest, BatchSizeKeyOnlyInFormat11)
{
  const std::string provider =
      "tracer_provider:\n"
      "  processors: [{batch: {max_export_batch_size/development: 100, exporter: {console: }}}]\n";
  const std::pair<std::string, std::size_t> cases[] = {{"1.0", 512}, {"1.1", 100}};
  for (const auto &[format, expected] : cases)
  {
    // The header is built here instead of using kHeader, so that each row can choose its format.
    const Parsed parsed = ParseText("file_format: \"" + format + "\"\n" + provider);
    ASSERT_NE(parsed.model, nullptr);
    EXPECT_EQ(As<BatchSpanProcessorConfiguration>(parsed.model->tracer_provider->processors[0])
                  .max_export_batch_size,
              expected)
        << format;
  }
}

// Ten nested samplers (depths 0 to 9) are accepted. The eleventh puts always_on at depth 10 and is
// refused with a message naming that depth. The error is matched with find because it carries a
// position prefix.
TEST(TracerProviderParserTest, SamplerDepth)
{
  EXPECT_NE(ParseText(NestedParentBased(10)).model, nullptr);
  const Parsed eleven = ParseText(NestedParentBased(11));
  EXPECT_EQ(eleven.model, nullptr);
  ASSERT_EQ(eleven.errors.size(), 1u);
  EXPECT_NE(eleven.errors[0].find(": Samplers nested too deeply: 10"), std::string::npos);

  // Extension samplers remember where they were written.
  const Parsed top = ParseText(WithSampler("{my_sampler: {x: 1}}"));
  ASSERT_NE(top.model, nullptr);
  // An extension written directly under sampler is at depth 0, and one under parent_based's root
  // is at depth 1.
  EXPECT_EQ(As<ExtensionSamplerConfiguration>(top.model->tracer_provider->sampler).depth, 0u);
  const Parsed nested = ParseText(WithSampler("{parent_based: {root: {my_sampler: {x: 1}}}}"));
  ASSERT_NE(nested.model, nullptr);
  EXPECT_EQ(As<ExtensionSamplerConfiguration>(
                As<ParentBasedSamplerConfiguration>(nested.model->tracer_provider->sampler).root)
                .depth,
            1u);
}

TEST(TracerProviderParserTest, ComposableSamplers)
{
  // The leading newline from the text makes parent_based a block mapping. The three rules cover
  // every rule field, a rule with empty lists, and a rule with only a sampler.
  const Parsed parsed = ParseText(
      WithSampler("\n"
                  "    parent_based:\n"
                  "      root:\n"
                  "        composite/development:\n"
                  "          rule_based:\n"
                  "            rules:\n"
                  "              - attribute_values: {key: http.route, values: [/health, /ready]}\n"
                  "                attribute_patterns: {key: url.path, included: [\"/api/*\"], "
                  "excluded: [\"/api/internal/*\"]}\n"
                  "                parent: [remote, remote]\n"
                  "                span_kinds: [internal, server, client, producer, consumer]\n"
                  "                sampler: {parent_threshold: {root: {my_composable: {y: 2}}}}\n"
                  "              - parent: [none, local]\n"
                  "                span_kinds: []\n"
                  "                sampler: {always_off: }\n"
                  "              - sampler: {always_on: {ignored: 1}}\n"));
  ASSERT_NE(parsed.model, nullptr) << parsed.errors[0];
  const auto &composite = As<CompositeSamplerConfiguration>(
      As<ParentBasedSamplerConfiguration>(parsed.model->tracer_provider->sampler).root);
  const auto &rule_based =
      As<ComposableRuleBasedSamplerConfiguration>(composite.composable_sampler);
  ASSERT_EQ(rule_based.rules.size(), 3u);

  const ComposableRuleBasedSamplerRuleConfiguration &first = *rule_based.rules[0];
  EXPECT_EQ(first.attribute_values->key, "http.route");
  EXPECT_EQ(first.attribute_values->values, (std::vector<std::string>{"/health", "/ready"}));
  EXPECT_EQ(first.attribute_patterns->key, "url.path");
  EXPECT_EQ(first.attribute_patterns->included, std::vector<std::string>{"/api/*"});
  EXPECT_EQ(first.attribute_patterns->excluded, std::vector<std::string>{"/api/internal/*"});
  // parent [remote, remote] sets only remote; the repeat is harmless.
  EXPECT_FALSE(first.parent.none);
  EXPECT_TRUE(first.parent.remote);
  EXPECT_FALSE(first.parent.local);
  EXPECT_TRUE(first.span_kinds.internal && first.span_kinds.server && first.span_kinds.client &&
              first.span_kinds.producer && first.span_kinds.consumer);
  const auto &threshold = As<ComposableParentThresholdSamplerConfiguration>(first.sampler);
  const auto &extension = As<ExtensionComposableSamplerConfiguration>(threshold.root);
  EXPECT_EQ(extension.name, "my_composable");
  EXPECT_EQ(extension.depth, 3u);  // composite at 1, rule sampler at 2, threshold root at 3
  EXPECT_EQ(extension.node->GetInteger("y", 0), 2u);

  const ComposableRuleBasedSamplerRuleConfiguration &second = *rule_based.rules[1];
  EXPECT_EQ(second.attribute_values, nullptr);
  EXPECT_EQ(second.attribute_patterns, nullptr);
  EXPECT_TRUE(second.parent.none && second.parent.local && !second.parent.remote);
  // An empty span_kinds list leaves every kind false; it does not mean all kinds.
  EXPECT_FALSE(second.span_kinds.internal || second.span_kinds.server || second.span_kinds.client ||
               second.span_kinds.producer || second.span_kinds.consumer);
  EXPECT_NE(dynamic_cast<const ComposableAlwaysOffSamplerConfiguration *>(second.sampler.get()),
            nullptr);
  // The value under always_on, {ignored: 1}, is dropped without error.
  EXPECT_NE(dynamic_cast<const ComposableAlwaysOnSamplerConfiguration *>(
                rule_based.rules[2]->sampler.get()),
            nullptr);
}

// Each text must give a null model, and the last error is compared through Brief. Positions point
// at the map that lacks a key or holds the bad value. Ratios print with six decimals, and nan is
// refused. Limits above 4294967295 are "Invalid value". A tracer configurator needs
// default_config, and each tracer needs both name and config.
TEST(TracerProviderParserTest, Errors)
{
  const std::string processors = "tracer_provider:\n  processors: ";
  const struct
  {
    std::string yaml;
    std::string expected;
  } cases[] = {
      {kHeader + "tracer_provider: {processors: []}\n",
       "2:18 Illegal tracer provider, 0 processors"},
      {kHeader + "tracer_provider: {}\n", "2:18 Yaml: required node: processors"},
      {kHeader + processors + "[{}]\n", "3:16 Illegal span processor, properties count: 0"},
      {kHeader + processors + "[{batch: {}, simple: {}}]\n",
       "3:16 Illegal span processor, properties count: 2"},
      {kHeader + processors + "[{batch: {}}]\n", "3:24 Yaml: required node: exporter"},
      {kHeader + processors + "[{batch: {max_queue_size: -1, exporter: {console: }}}]\n",
       "3:24 Illegal integer value: -1"},
      {kHeader + processors + "[{simple: {exporter: {}}}]\n",
       "3:36 Illegal span exporter, properties count: 0"},
      {kHeader + processors + "[{simple: {exporter: {nwp_http: {}}}}]\n",
       "3:47 Yaml: required node: endpoint"},
      {kHeader + processors + "[{simple: {exporter: {nwp_http: {endpoint: \"\"}}}}]\n",
       "3:47 Yaml: string value is empty: endpoint"},
      {kHeader + processors + "[{simple: {exporter: {nwp_http: {endpoint: x, encoding: xml}}}}]\n",
       "3:47 Illegal NwpHttpEncoding: xml"},
      {kHeader + processors +
           "[{simple: {exporter: {nwp_grpc: {endpoint: x, tls: {insecure: maybe}}}}}]\n",
       "3:66 Illegal boolean value: maybe"},
      {kHeader + processors +
           "[{simple: {exporter: {nwp_grpc: {endpoint: x, headers: [{name: a}]}}}}]\n",
       "3:71 Yaml: required node: value"},
      {WithSampler(""), "4:11 Illegal sampler, properties count: 0"},
      {WithSampler("{always_on: , always_off: }"), "4:12 Illegal sampler, properties count: 2"},
      {WithSampler("[always_on]"), "4:13 Yaml: no key"},
      {WithSampler("{probability/development: {ratio: 1.5}}"), "4:38 Illegal ratio: 1.500000"},
      {WithSampler("{probability/development: {ratio: -0.1}}"), "4:38 Illegal ratio: -0.100000"},
      {WithSampler("{probability/development: {ratio: nan}}"), "4:38 Illegal ratio: nan"},
      {WithSampler("{composite/development: {probability: {ratio: 2}}}"),
       "4:50 Illegal ratio: 2.000000"},
      {WithSampler("{composite/development: {}}"),
       "4:36 Illegal composable sampler, properties count: 0"},
      {WithSampler("{composite/development: {parent_threshold: {}}}"),
       "4:55 Yaml: required node: root"},
      {WithSampler("{composite/development: {rule_based: {rules: [{parent: [root], sampler: "
                   "{always_on: }}]}}}"),
       "4:68 Illegal parent type: root"},
      {WithSampler("{composite/development: {rule_based: {rules: [{span_kinds: [Server], "
                   "sampler: {always_on: }}]}}}"),
       "4:72 Illegal span_kind type: Server"},
      {WithSampler("{composite/development: {rule_based: {rules: [{parent: [none]}]}}}"),
       "4:58 Yaml: required node: sampler"},
      {WithSampler("{composite/development: {rule_based: {rules: [{attribute_values: {key: k}, "
                   "sampler: {always_on: }}]}}}"),
       "4:77 Yaml: required node: values"},
      {WithSampler("{composite/development: {rule_based: {rules: [{attribute_patterns: {}, "
                   "sampler: {always_on: }}]}}}"),
       "4:79 Yaml: required node: key"},
      {WithSampler("{jaeger_remote: {interval: soon}}"), "4:28 Illegal integer value: soon"},
      {kHeader + processors +
           "[{simple: {exporter: {console: }}}]\n  limits: "
           "{attribute_count_limit: 4294967296}\n",
       "4:11 Invalid value for attribute_count_limit: 4294967296"},
      {kHeader + processors +
           "[{simple: {exporter: {console: }}}]\n  limits: "
           "{link_attribute_count_limit: 99999999999}\n",
       "4:11 Invalid value for link_attribute_count_limit: 99999999999"},
      {kHeader + processors +
           "[{simple: {exporter: {console: }}}]\n"
           "  tracer_configurator/development: {tracers: []}\n",
       "4:36 Yaml: required node: default_config"},
      {kHeader + processors +
           "[{simple: {exporter: {console: }}}]\n"
           "  tracer_configurator/development: {default_config: {}, "
           "tracers: [{config: {}}]}\n",
       "4:67 Yaml: required node: name"},
      {kHeader + processors +
           "[{simple: {exporter: {console: }}}]\n"
           "  tracer_configurator/development: {default_config: {}, "
           "tracers: [{name: a}]}\n",
       "4:67 Yaml: required node: config"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.yaml);
    const Parsed parsed = ParseText(c.yaml);
    EXPECT_EQ(parsed.model, nullptr);
    // This is asserted before back() is called, since back() on an empty vector is undefined.
    ASSERT_FALSE(parsed.errors.empty());
    EXPECT_EQ(Brief(parsed.errors.back()), c.expected);
  }
}
