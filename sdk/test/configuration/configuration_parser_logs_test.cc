// The "logger_provider" section read from YAML texts.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "parse_helpers.h"

using namespace nerivant::sdk::configuration;
using namespace nerivant::sdk::configuration::testing;

namespace
{

// Line 3 holds "  processors: [<processor>]": the processor starts at column 16.
std::string WithProcessor(const std::string &processor, const std::string &header = kHeader)
{
  // The caller's header comes first, defaulting to kHeader, so a test can swap in its own
  // file_format line. "  processors: [" is 15 characters, which puts the processor text at column
  // 16, where most processor errors in Errors point.
  return header + "logger_provider:\n  processors: [" + processor + "]\n";
}

// The exporter of a simple processor, on line 3 from column 36.
std::string WithExporter(const std::string &exporter)
{
  // "{simple: {exporter: " is 20 characters, so the exporter text starts at 16 + 20 = 36. Errors
  // about the exporter's count, such as "3:36 Illegal log record exporter, count: 2", point there.
  return WithProcessor("{simple: {exporter: " + exporter + "}}");
}

// Line 4 holds the logger configurator, which starts at column 36.
std::string WithConfigurator(const std::string &configurator)
{
  return WithExporter("{console: }") + "  logger_configurator/development: " + configurator + "\n";
}

// Returns the parsed logger provider, or a shared default-constructed one when parsing failed or
// the section is missing. The caller's own checks, like the processor count, then fail on an empty
// value instead of dereferencing a null pointer.
const LoggerProviderConfiguration &Provider(const Parsed &parsed)
{
  static const LoggerProviderConfiguration kEmpty;
  // When the model is null, the failure message carries the first parse error, which says more
  // than the size check that fails after it.
  EXPECT_NE(parsed.model, nullptr) << (parsed.errors.empty() ? "" : parsed.errors[0]);
  if (parsed.model == nullptr || parsed.model->logger_provider == nullptr)
  {
    return kEmpty;
  }
  return *parsed.model->logger_provider;
}
}  // namespace

// Writes every key of the section once: a batch processor with an HTTP exporter, simple processors
// with the gRPC, file, console and an unnamed extension exporter, a processor extension, limits
// and the logger configurator. The test then checks that each value lands in its own field.
TEST(LoggerProviderParserTest, EveryKey)
{
  const Parsed parsed =
      ParseText(kHeader +
                "logger_provider:\n"
                "  processors:\n"
                "    - batch:\n"
                "        schedule_delay: 1\n"
                "        export_timeout: 2\n"
                "        max_queue_size: 3\n"
                "        max_export_batch_size/development: 4\n"
                "        exporter:\n"
                "          nwp_http:\n"
                "            endpoint: http://collector:4318/v1/logs\n"
                "            tls: {ca_file: ca.pem, key_file: key.pem, cert_file: cert.pem}\n"
                "            headers: [{name: api-key, value: secret}]\n"
                "            headers_list: \"a=b\"\n"
                "            compression: gzip\n"
                "            timeout: 5\n"
                "            encoding: json\n"
                "    - simple:\n"
                "        exporter:\n"
                "          nwp_grpc:\n"
                "            endpoint: collector:4317\n"
                "            tls: {ca_file: ca, key_file: key, cert_file: cert, insecure: true}\n"
                "            headers: [{name: h, value: v}]\n"
                "            headers_list: x=y\n"
                "            compression: none\n"
                "            timeout: 6\n"
                "    - simple: {exporter: {nwp_file/development: {output_stream: stdout}}}\n"
                "    - simple: {exporter: {console: }}\n"
                "    - simple: {exporter: {my_exporter: }}\n"
                "    - my_processor: {x: 1}\n"
                "  limits: {attribute_value_length_limit: 4294967296, attribute_count_limit: 7}\n"
                "  logger_configurator/development:\n"
                "    default_config: {enabled: false, minimum_severity: warn2, trace_based: true}\n"
                "    loggers:\n"
                "      - {name: \"app.*\", config: {minimum_severity: fatal4}}\n"
                "      - {name: noisy, config: {enabled: false}}\n");
  const LoggerProviderConfiguration &provider = Provider(parsed);
  // ASSERT ends the test on a wrong count, so the fixed indexes 0 to 5 below never read past the
  // end of the vector.
  ASSERT_EQ(provider.processors.size(), 6u);

  const auto &batch = As<BatchLogRecordProcessorConfiguration>(provider.processors[0]);
  EXPECT_EQ(batch.schedule_delay, 1u);
  EXPECT_EQ(batch.export_timeout, 2u);
  EXPECT_EQ(batch.max_queue_size, 3u);
  EXPECT_EQ(batch.max_export_batch_size, 4u);
  const auto &http = As<NwpHttpLogRecordExporterConfiguration>(batch.exporter);
  // The arguments follow the YAML keys in order: endpoint, the three TLS files, headers,
  // headers_list, compression and timeout. Encoding exists only on the HTTP exporter, so it is
  // checked on its own below.
  ExpectNwpExporterFields(http, {"http://collector:4318/v1/logs",
                                 "ca.pem",
                                 "key.pem",
                                 "cert.pem",
                                 {{"api-key", "secret"}},
                                 "a=b",
                                 "gzip",
                                 5});
  EXPECT_EQ(http.encoding, NwpHttpEncoding::json);

  const auto &grpc = As<NwpGrpcLogRecordExporterConfiguration>(
      As<SimpleLogRecordProcessorConfiguration>(provider.processors[1]).exporter);
  ExpectNwpExporterFields(grpc,
                          {"collector:4317", "ca", "key", "cert", {{"h", "v"}}, "x=y", "none", 6});
  // Only the gRPC text sets insecure, so it is checked here and not on the HTTP exporter.
  EXPECT_TRUE(grpc.tls->insecure);

  EXPECT_EQ(As<NwpFileLogRecordExporterConfiguration>(
                As<SimpleLogRecordProcessorConfiguration>(provider.processors[2]).exporter)
                .output_stream,
            "stdout");
  // The console exporter has nothing written under it, so only its dynamic type can be checked.
  // dynamic_cast gives null for any other exporter type.
  EXPECT_NE(dynamic_cast<const ConsoleLogRecordExporterConfiguration *>(
                As<SimpleLogRecordProcessorConfiguration>(provider.processors[3]).exporter.get()),
            nullptr);
  // An extension keeps its value node even when nothing is written under it.
  const auto &exporter_extension = As<ExtensionLogRecordExporterConfiguration>(
      As<SimpleLogRecordProcessorConfiguration>(provider.processors[4]).exporter);
  EXPECT_EQ(exporter_extension.name, "my_exporter");
  ASSERT_NE(exporter_extension.node, nullptr);
  EXPECT_TRUE(exporter_extension.node->IsNull());
  const auto &processor_extension =
      As<ExtensionLogRecordProcessorConfiguration>(provider.processors[5]);
  EXPECT_EQ(processor_extension.name, "my_processor");
  // The processor extension keeps its whole mapping as a node, so its keys can still be read after
  // parsing.
  EXPECT_EQ(processor_extension.node->GetInteger("x", 0), 1u);

  ASSERT_NE(provider.limits, nullptr);
  // 4294967296 is 2^32, so this shows the value length limit is kept without being cut to 32 bits.
  EXPECT_EQ(provider.limits->attribute_value_length_limit, 4294967296u);
  EXPECT_EQ(provider.limits->attribute_count_limit, 7u);

  ASSERT_NE(provider.logger_configurator, nullptr);
  const LoggerConfiguratorConfiguration &configurator = *provider.logger_configurator;
  EXPECT_FALSE(configurator.default_config.enabled);
  EXPECT_EQ(configurator.default_config.minimum_severity, SeverityNumber::warn2);
  EXPECT_TRUE(configurator.default_config.trace_based);
  ASSERT_EQ(configurator.loggers.size(), 2u);
  EXPECT_EQ(configurator.loggers[0].name, "app.*");
  // For "app.*" only minimum_severity is written. enabled is therefore true from the field's own
  // default, and is not taken from default_config, which is false in this text.
  EXPECT_TRUE(configurator.loggers[0].config.enabled);
  EXPECT_EQ(configurator.loggers[0].config.minimum_severity, SeverityNumber::fatal4);
  EXPECT_EQ(configurator.loggers[1].name, "noisy");
  EXPECT_FALSE(configurator.loggers[1].config.enabled);
}

// Leaves every optional key out, or gives it an empty mapping, and checks the value each field
// then takes.
TEST(LoggerProviderParserTest, Defaults)
{
  const Parsed minimal_text =
      ParseText(WithProcessor("{batch: {exporter: {nwp_http: {endpoint: e}}}}"));
  const LoggerProviderConfiguration &minimal = Provider(minimal_text);
  ASSERT_EQ(minimal.processors.size(), 1u);
  // Sections that are left out stay null rather than being filled with default objects.
  EXPECT_EQ(minimal.limits, nullptr);
  EXPECT_EQ(minimal.logger_configurator, nullptr);
  const auto &batch = As<BatchLogRecordProcessorConfiguration>(minimal.processors[0]);
  // Batch defaults: schedule_delay 1000, export_timeout 30000, max_queue_size 2048 and
  // max_export_batch_size 512.
  EXPECT_EQ(batch.schedule_delay, 1000u);
  EXPECT_EQ(batch.export_timeout, 30000u);
  EXPECT_EQ(batch.max_queue_size, 2048u);
  EXPECT_EQ(batch.max_export_batch_size, 512u);
  const auto &http = As<NwpHttpLogRecordExporterConfiguration>(batch.exporter);
  EXPECT_EQ(http.tls, nullptr);
  EXPECT_EQ(http.headers, nullptr);
  // Unset strings read as empty, while unset tls and headers stay null pointers.
  EXPECT_EQ(http.headers_list, "");
  EXPECT_EQ(http.compression, "");
  EXPECT_EQ(http.timeout, 10000u);
  EXPECT_EQ(http.encoding, NwpHttpEncoding::protobuf);

  // Here limits and the configurator are written as empty mappings. Unlike leaving the keys out,
  // this creates both objects, whose fields then keep their defaults.
  const Parsed parsed =
      ParseText(WithExporter("{nwp_grpc: {endpoint: e}}") +
                "  limits: {}\n"
                "  logger_configurator/development: {default_config: {}, loggers: [{name: 'app.*', "
                "config: {}}]}\n");
  const LoggerProviderConfiguration &provider = Provider(parsed);
  ASSERT_EQ(provider.processors.size(), 1u);
  const auto &grpc = As<NwpGrpcLogRecordExporterConfiguration>(
      As<SimpleLogRecordProcessorConfiguration>(provider.processors[0]).exporter);
  EXPECT_EQ(grpc.tls, nullptr);
  EXPECT_EQ(grpc.headers, nullptr);
  EXPECT_EQ(grpc.headers_list, "");
  EXPECT_EQ(grpc.compression, "");
  EXPECT_EQ(grpc.timeout, 10000u);
  ASSERT_NE(provider.limits, nullptr);
  // Both limits are optionals, so an empty mapping leaves them without a value rather than set to
  // zero.
  EXPECT_FALSE(provider.limits->attribute_value_length_limit.has_value());
  EXPECT_FALSE(provider.limits->attribute_count_limit.has_value());
  ASSERT_NE(provider.logger_configurator, nullptr);
  ASSERT_EQ(provider.logger_configurator->loggers.size(), 1u);
  // default_config and a per-logger config start from the same defaults: enabled, minimum_severity
  // trace and trace_based off.
  for (const LoggerConfigConfiguration &config : {provider.logger_configurator->default_config,
                                                  provider.logger_configurator->loggers[0].config})
  {
    EXPECT_TRUE(config.enabled);
    EXPECT_EQ(config.minimum_severity, SeverityNumber::trace);
    EXPECT_FALSE(config.trace_based);
  }
  // An empty file exporter mapping leaves output_stream empty. at(0) throws on a missing processor
  // instead of indexing past the end.
  const Parsed file = ParseText(WithExporter("{nwp_file/development: {}}"));
  EXPECT_EQ(As<NwpFileLogRecordExporterConfiguration>(
                As<SimpleLogRecordProcessorConfiguration>(Provider(file).processors.at(0)).exporter)
                .output_stream,
            "");
}

TEST(LoggerProviderParserTest, BatchSizeKeyOnlyInFormat11)
{
  const std::string processor =
      "{batch: {max_export_batch_size/development: 100, exporter: {console: }}}";
  // Each pair holds a file_format and the batch size expected. Under "1.0" the /development key is
  // ignored and the default 512 stays; under "1.1" it is read as 100.
  const std::pair<std::string, std::size_t> cases[] = {{"1.0", 512}, {"1.1", 100}};
  for (const auto &[format, expected] : cases)
  {
    // The second argument replaces kHeader with a header naming only this format.
    const Parsed parsed = ParseText(WithProcessor(processor, "file_format: \"" + format + "\"\n"));
    EXPECT_EQ(As<BatchLogRecordProcessorConfiguration>(Provider(parsed).processors.at(0))
                  .max_export_batch_size,
              expected)
        << format;
  }
}

// An empty processors list and a missing one give different errors. The empty list is reported at
// 2:31, the "[" after "logger_provider: {processors: ". The missing key is reported at 2:18, the
// provider mapping itself.
TEST(LoggerProviderParserTest, Errors)
{
  // Each pair is a YAML text and the error expected as "line:column message", with columns counted
  // from 1. The position is that of the mapping holding the fault, not the bad value. For example,
  // "{batch: " adds 8 to column 16, giving 3:24 for schedule_delay: -1. In the same way,
  // "{nwp_grpc: {endpoint: e, tls: " adds 30 to column 36, giving 3:66 for the tls mapping.
  ExpectErrors({
      {kHeader + "logger_provider: {processors: []}\n",
       "2:31 Illegal logger provider, 0 processors"},
      {kHeader + "logger_provider: {}\n", "2:18 Yaml: required node: processors"},

      // Processors.
      {WithProcessor("{}"), "3:16 Illegal log record processor, count: 0"},
      {WithProcessor("{batch: {exporter: {console: }}, simple: {exporter: {console: }}}"),
       "3:16 Illegal log record processor, count: 2"},
      {WithProcessor("{batch: {}}"), "3:24 Yaml: required node: exporter"},
      {WithProcessor("{simple: {}}"), "3:25 Yaml: required node: exporter"},
      {WithProcessor("{batch: {schedule_delay: -1, exporter: {console: }}}"),
       "3:24 Illegal integer value: -1"},
      {WithProcessor("{batch: {max_queue_size: -1, exporter: {console: }}}"),
       "3:24 Illegal integer value: -1"},

      // Exporters.
      {WithExporter("{}"), "3:36 Illegal log record exporter, count: 0"},
      {WithExporter("{console: , nwp_http: {endpoint: e}}"),
       "3:36 Illegal log record exporter, count: 2"},
      {WithExporter("{nwp_http: {}}"), "3:47 Yaml: required node: endpoint"},
      {WithExporter("{nwp_grpc: {endpoint: \"\"}}"), "3:47 Yaml: string value is empty: endpoint"},
      {WithExporter("{nwp_http: {endpoint: e, encoding: JSON}}"),
       "3:47 Illegal NwpHttpEncoding: JSON"},
      {WithExporter("{nwp_grpc: {endpoint: e, timeout: -5}}"), "3:47 Illegal integer value: -5"},
      {WithExporter("{nwp_grpc: {endpoint: e, tls: {insecure: maybe}}}"),
       "3:66 Illegal boolean value: maybe"},

      // Limits.
      {WithExporter("{console: }") + "  limits: {attribute_count_limit: -1}\n",
       "4:11 Illegal integer value: -1"},

      // Logger configurator.
      {WithConfigurator("{loggers: []}"), "4:36 Yaml: required node: default_config"},
      {WithConfigurator("{default_config: {minimum_severity: WARN}}"),
       "4:53 Illegal SeverityNumber: WARN"},
      {WithConfigurator("{default_config: {trace_based: sometimes}}"),
       "4:53 Illegal boolean value: sometimes"},
      {WithConfigurator("{default_config: {}, loggers: [{name: a}]}"),
       "4:67 Yaml: required node: config"},
      {WithConfigurator("{default_config: {}, loggers: [{config: {}}]}"),
       "4:67 Yaml: required node: name"},
      {WithConfigurator("{default_config: {}, loggers: [{name: \"\", config: {}}]}"),
       "4:67 Yaml: string value is empty: name"},
      {WithConfigurator("{default_config: {}, loggers: [{name: a, config: {minimum_severity: "
                        "warning}}]}"),
       "4:85 Illegal SeverityNumber: warning"},
  });
}
