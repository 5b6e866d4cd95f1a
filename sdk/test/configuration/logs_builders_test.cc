// The logs builders: dispatch to registry slots with their messages and
// Debug lines, the order of sub-builds, the default processor, configurator
// and provider builders (limits, batch options, nulls refused).

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "log_capture.h"
#include "nerivant/exporters/memory/in_memory_log_record_exporter.h"
#include "nerivant/sdk/configuration/batch_log_record_processor_configuration.h"
#include "nerivant/sdk/configuration/console_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/extension_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/extension_log_record_processor_builder.h"
#include "nerivant/sdk/configuration/extension_log_record_processor_configuration.h"
#include "nerivant/sdk/configuration/logs_builder_utils.h"
#include "nerivant/sdk/configuration/logs_builders.h"
#include "nerivant/sdk/configuration/nwp_file_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_grpc_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_http_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/simple_log_record_processor_configuration.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/logs/batch_log_record_processor.h"
#include "nerivant/sdk/logs/logger_provider_factory.h"
#include "nerivant/sdk/logs/simple_log_record_processor.h"
#include "unsupported_message.h"

namespace nerivant::sdk::configuration
{
namespace
{
namespace memory = nerivant::exporter::memory;
using nerivant::logs::Severity;
using testing::LogCapture;
using testing::UnsupportedMessage;
using LoggerConfigurator = sdk::logs::LoggerConfigurator;

// An extension processor builder making a simple processor into `data`, or
// nothing.
class ExtensionProcessorBuilder final : public ExtensionLogRecordProcessorBuilder
{
public:
  // A null `data` makes Build return no processor, which NullsAreRefused uses to test the check
  // for a null processor.
  explicit ExtensionProcessorBuilder(std::shared_ptr<memory::InMemoryLogRecordData> data)
      : data_(std::move(data))
  {
  }
  std::unique_ptr<sdk::logs::LogRecordProcessor> Build(
      const ExtensionLogRecordProcessorConfiguration *) const override
  {
    if (!data_)
    {
      return nullptr;
    }
    return sdk::logs::SimpleLogRecordProcessorFactory::Create(
        memory::InMemoryLogRecordExporterFactory::Create(data_));
  }

private:
  std::shared_ptr<memory::InMemoryLogRecordData> data_;
};

// The default builders with every exporter slot, and the extensions "ext",
// collecting into `data`.
void FillRegistry(Registry *registry, const std::shared_ptr<memory::InMemoryLogRecordData> &data)
{
  // Defaults first, then every exporter slot and both "ext" extensions write into the single
  // `data`, so records from all processors end up in one list.
  RegisterDefaultLogsBuilders(registry);
  for (auto slot :
       {memory::LogRecordExporterSlot::kNwpHttp, memory::LogRecordExporterSlot::kNwpGrpc,
        memory::LogRecordExporterSlot::kNwpFile, memory::LogRecordExporterSlot::kConsole})
  {
    memory::SetInMemoryLogRecordExporterBuilder(registry, slot, data);
  }
  memory::SetInMemoryExtensionLogRecordExporterBuilder(registry, "ext", data);
  registry->SetExtensionLogRecordProcessorBuilder(
      "ext", std::make_unique<ExtensionProcessorBuilder>(data));
}

// Makes a default T, lets `fill` set fields on it, and returns it as the Base pointer the builders
// expect; with no `fill` the record keeps its default values.
template <class T, class Base>
std::unique_ptr<Base> Record(std::function<void(T &)> fill = nullptr)
{
  auto record = std::make_unique<T>();
  if (fill)
  {
    fill(*record);
  }
  return record;
}

std::unique_ptr<LogRecordExporterConfiguration> Extension(const char *name)
{
  return Record<ExtensionLogRecordExporterConfiguration, LogRecordExporterConfiguration>(
      [name](auto &m) { m.name = name; });
}

template <class Processor>
std::unique_ptr<LogRecordProcessorConfiguration> ProcessorWith(
    std::unique_ptr<LogRecordExporterConfiguration> exporter)
{
  // `fill` runs synchronously inside Record, so moving `exporter` through a captured reference
  // happens while the parameter still exists.
  return Record<Processor, LogRecordProcessorConfiguration>([&](auto &m)
                                                            { m.exporter = std::move(exporter); });
}

// With an empty registry every create step names its missing builder and
// logs nothing; with every slot filled each logs its Debug line.
TEST(LogsBuilderUtilsTest, MessagesAndDebugLines)
{
  using Exporter                       = LogRecordExporterConfiguration;
  const std::unique_ptr<Exporter> http = Record<NwpHttpLogRecordExporterConfiguration, Exporter>();
  const std::unique_ptr<Exporter> grpc = Record<NwpGrpcLogRecordExporterConfiguration, Exporter>();
  const std::unique_ptr<Exporter> file = Record<NwpFileLogRecordExporterConfiguration, Exporter>();
  const std::unique_ptr<Exporter> console =
      Record<ConsoleLogRecordExporterConfiguration, Exporter>();
  const std::unique_ptr<Exporter> ext_exporter = Extension("ext");
  const auto batch  = ProcessorWith<BatchLogRecordProcessorConfiguration>(Extension("ext"));
  const auto simple = ProcessorWith<SimpleLogRecordProcessorConfiguration>(Extension("ext"));
  const auto ext_processor =
      Record<ExtensionLogRecordProcessorConfiguration, LogRecordProcessorConfiguration>(
          [](auto &m) { m.name = "ext"; });
  const std::unique_ptr<LoggerConfiguratorConfiguration> configurator =
      std::make_unique<LoggerConfiguratorConfiguration>();

  // The inner lambda holds a reference to the unique_ptr, so each configuration above must outlive
  // the cases table that stores these callables.
  auto exporter = [](const std::unique_ptr<Exporter> &m)
  { return [&m](const Registry *r) { LogsBuilderUtils::CreateLogRecordExporter(r, m); }; };
  auto processor = [](const std::unique_ptr<LogRecordProcessorConfiguration> &m)
  { return [&m](const Registry *r) { LogsBuilderUtils::CreateLogRecordProcessor(r, m); }; };
  const struct
  {
    std::function<void(const Registry *)> build;
    std::string missing;
    std::string debug;  // the last Debug line with every slot filled
  } cases[] = {
      {exporter(http), "No http builder for NwpLogRecordExporter",
       "CreateNwpHttpLogRecordExporter() using registered http builder"},
      {exporter(grpc), "No grpc builder for NwpLogRecordExporter",
       "CreateNwpGrpcLogRecordExporter() using registered grpc builder"},
      {exporter(file), "No file builder for NwpLogRecordExporter",
       "CreateNwpFileLogRecordExporter() using registered file builder"},
      {exporter(console), "No builder for ConsoleLogRecordExporter",
       "CreateConsoleLogRecordExporter() using registered builder"},
      {exporter(ext_exporter), "CreateExtensionLogRecordExporter() no builder for ext",
       "CreateExtensionLogRecordExporter() using registered builder ext"},
      // The exporter is built first, so its missing builder is the one named.
      {processor(batch), "CreateExtensionLogRecordExporter() no builder for ext",
       "CreateBatchLogRecordProcessor() using registered builder"},
      {processor(simple), "CreateExtensionLogRecordExporter() no builder for ext",
       "CreateSimpleLogRecordProcessor() using registered builder"},
      {processor(ext_processor), "CreateExtensionLogRecordProcessor() no builder for ext",
       "CreateExtensionLogRecordProcessor() using registered builder ext"},
      {[&](const Registry *r) { LogsBuilderUtils::CreateLoggerConfigurator(r, configurator); },
       "No builder for LoggerConfigurator", "CreateLoggerConfigurator() using registered builder"},
  };
  // An empty registry for the failure half of each case; the filled one shares a single data store
  // that nothing here reads.
  const Registry empty;
  Registry filled;
  FillRegistry(&filled, std::make_shared<memory::InMemoryLogRecordData>());
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.missing);
    {
      // Scoped so this capture is destroyed, and the previous handler restored, before the second
      // capture installs its own; each capture then sees only its own build.
      LogCapture log;
      EXPECT_EQ(UnsupportedMessage([&] { c.build(&empty); }), c.missing);
      // A failed lookup must not emit the Debug line that reports using a builder.
      EXPECT_TRUE(log.Lines(LogCapture::LogLevel::Debug).empty());
    }
    LogCapture log;
    // An empty message means the build ran through without being refused.
    EXPECT_EQ(UnsupportedMessage([&] { c.build(&filled); }), "");
    const auto debug = log.Lines(LogCapture::LogLevel::Debug);
    ASSERT_FALSE(debug.empty());
    // Only the last Debug line is checked: a processor case logs its exporter's line first and its
    // own line last.
    EXPECT_EQ(debug.back(), c.debug);
  }

  // With only the default builders, an exporter is what is missing.
  Registry defaults;
  // Only the default builders are registered here: the simple processor builder is present but no
  // console exporter builder is, so the processor build fails on its exporter.
  RegisterDefaultLogsBuilders(&defaults);
  const auto simple_console = ProcessorWith<SimpleLogRecordProcessorConfiguration>(
      Record<ConsoleLogRecordExporterConfiguration, Exporter>());
  EXPECT_EQ(UnsupportedMessage(
                [&] { LogsBuilderUtils::CreateLogRecordProcessor(&defaults, simple_console); }),
            "No builder for ConsoleLogRecordExporter");
}

TEST(DefaultLogsBuildersTest, RegistrationFillsTheFourSlots)
{
  Registry registry;
  RegisterDefaultLogsBuilders(&registry);
  EXPECT_NE(registry.GetBatchLogRecordProcessorBuilder(), nullptr);
  EXPECT_NE(registry.GetSimpleLogRecordProcessorBuilder(), nullptr);
  EXPECT_NE(registry.GetLoggerConfiguratorBuilder(), nullptr);
  EXPECT_NE(registry.GetLoggerProviderBuilder(), nullptr);
  // Registration leaves the console exporter and tracer provider slots empty, which is why other
  // tests fill exporter slots themselves.
  EXPECT_EQ(registry.GetConsoleLogRecordBuilder(), nullptr);
  EXPECT_EQ(registry.GetTracerProviderBuilder(), nullptr);
}

// Severity floors map one up; the first matching entry wins, in file order.
TEST(DefaultLogsBuildersTest, LoggerConfigurator)
{
  Registry registry;
  RegisterDefaultLogsBuilders(&registry);
  // Builds a configurator from `model` and asks it for the config of a scope named `name`; the
  // scope's version and schema are left empty.
  const auto config_of = [&](const LoggerConfiguratorConfiguration &model, const char *name)
  {
    const auto configurator = registry.GetLoggerConfiguratorBuilder()->Build(&model);
    const auto scope        = sdk::instrumentationscope::InstrumentationScope::Create(
               name, "", "", sdk::common::AttributeMap());
    return configurator->ComputeConfig(*scope);
  };

  const struct
  {
    SeverityNumber number;
    Severity severity;
  } floors[] = {{SeverityNumber::trace, Severity::kTrace},
                {SeverityNumber::debug3, Severity::kDebug3},
                {SeverityNumber::info, Severity::kInfo},
                {SeverityNumber::warn2, Severity::kWarn2},
                {SeverityNumber::fatal4, Severity::kFatal4},
                {static_cast<SeverityNumber>(24), Severity::kInvalid}};
  // Each floor gets a fresh model with trace_based set, checking that the severity maps to the
  // expected value while the other flags pass through unchanged.
  for (const auto &floor : floors)
  {
    LoggerConfiguratorConfiguration model;
    model.default_config.minimum_severity = floor.number;
    model.default_config.trace_based      = true;
    const auto config                     = config_of(model, "any");
    EXPECT_EQ(config.GetMinimumSeverity(), floor.severity) << static_cast<int>(floor.number);
    EXPECT_TRUE(config.IsTraceBased());
    EXPECT_TRUE(config.IsEnabled());
  }

  // The patterns overlap on purpose: "a.*" and "a.b" both match "a.b", and "?" matches any
  // one-character name.
  LoggerConfiguratorConfiguration model;
  model.loggers.push_back({"a.*", LoggerConfigConfiguration{false, SeverityNumber::trace, false}});
  model.loggers.push_back({"a.b", LoggerConfigConfiguration{true, SeverityNumber::error, false}});
  model.loggers.push_back({"?", LoggerConfigConfiguration{true, SeverityNumber::warn, true}});
  const struct
  {
    const char *scope;
    sdk::logs::LoggerConfig config;
  } scopes[] = {
      {"a.b", sdk::logs::LoggerConfig::Create(false, Severity::kTrace, false)},
      {"b", sdk::logs::LoggerConfig::Create(true, Severity::kWarn, true)},
      {"bc", sdk::logs::LoggerConfig::Create(true, Severity::kTrace, false)},  // the default
      {"A.b", sdk::logs::LoggerConfig::Create(true, Severity::kTrace, false)},
  };
  // "a.b" takes the first entry ("a.*", disabled) even though an exact "a.b" follows. "b" matches
  // "?" and gets warn with trace_based set. "bc" is two characters, so it falls to the default
  // config. "A.b" differs in case and also falls to the default.
  for (const auto &s : scopes)
  {
    EXPECT_EQ(config_of(model, s.scope), s.config) << s.scope;
  }
}

// Builds the logger provider of `yaml` with `registry` and returns the
// first processor's options when it is a batch processor.
struct ProviderFixture
{
  explicit ProviderFixture(const std::string &yaml)
  {
    // The registry is filled before parsing, so every fixture routes all exporters into `data`.
    FillRegistry(&registry, data);
    // A file_format line is put in front, so each test supplies only the sections it cares about.
    model = YamlConfigurationParser::ParseString("logs.yaml", "file_format: \"1.1\"\n" + yaml);
    EXPECT_NE(model, nullptr);
  }

  std::shared_ptr<sdk::logs::LoggerProvider> Build()
  {
    // attribute_limits is null when the file has no root section, and the builder must then use
    // its own default count of 128.
    const LoggerProviderBuilderContext context{&registry, &resource, model->attribute_limits.get()};
    // Uses `resource` as it stands when Build is called, so a test can replace it after
    // construction.
    return registry.GetLoggerProviderBuilder()->Build(context, model->logger_provider.get());
  }

  std::shared_ptr<memory::InMemoryLogRecordData> data =
      std::make_shared<memory::InMemoryLogRecordData>();
  Registry registry;
  sdk::resource::Resource resource;
  std::unique_ptr<Configuration> model;
};

// "limits" first, then the root "attribute_limits", then 128 of any length;
// seen in what a record keeps.
TEST(LoggerProviderBuilderTest, Limits)
{
  const struct
  {
    const char *yaml;
    std::size_t kept;
    std::size_t length;
  } cases[] = {
      {"", 128, 300},
      {"attribute_limits: {attribute_count_limit: 10, attribute_value_length_limit: 7}\n", 10, 7},
      {"attribute_limits: {attribute_count_limit: 10}\n"
       "logger_provider: {limits: {attribute_count_limit: 20}}\n",
       20, 300},
      {"attribute_limits: {attribute_value_length_limit: 7}\n"
       "logger_provider: {limits: {attribute_value_length_limit: 3}}\n",
       128, 3},
  };
  // Worked example: with 200 attributes of 300 characters and only a root limit of 10 and 7, the
  // record keeps 10 attributes, reports 190 dropped, and cuts each value to 7 characters.
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.yaml);
    // The provider section of a case, or a bare one; the processor list is
    // always the same.
    std::string yaml             = c.yaml;
    const std::string processors = "  processors: [{simple: {exporter: {console: }}}]\n";
    // Without a provider section a block-style one is appended; otherwise the processors entry is
    // spliced into the existing flow mapping, for example "logger_provider: {limits: ...}" becomes
    // "logger_provider: {processors: [...], limits: ...}".
    if (yaml.find("logger_provider:") == std::string::npos)
    {
      yaml += "logger_provider:\n" + processors;
    }
    else
    {
      yaml.replace(yaml.find("logger_provider: {"), std::string("logger_provider: {").size(),
                   "logger_provider: {processors: [{simple: {exporter: {console: }}}], ");
    }
    ProviderFixture f(yaml);
    ASSERT_NE(f.model, nullptr);
    auto provider = f.Build();
    // The logger name does not matter here; the limits come only from the provider configuration.
    auto record   = provider->GetLogger("limits")->CreateLogRecord();
    ASSERT_NE(record, nullptr);
    const std::string long_value(300, 'x');
    // 200 attributes go past every limit in the cases, so each case both keeps and drops some of
    // them.
    for (int i = 0; i < 200; ++i)
    {
      record->SetAttribute("k" + std::to_string(i), long_value);
    }
    provider->GetLogger("limits")->EmitLogRecord(std::move(record));
    const auto records = f.data->GetRecords();
    ASSERT_EQ(records.size(), 1u);
    // In the default case the record keeps 128 of 200 attributes, reports 72 dropped, and keeps
    // values at their full 300 characters.
    EXPECT_EQ(records[0].GetAttributes().size(), c.kept);
    EXPECT_EQ(records[0].GetDroppedAttributesCount(), 200 - c.kept);
    // The value length is checked only on the first kept attribute, which the cases expect to be
    // cut or left whole.
    EXPECT_EQ(std::get<std::string>(records[0].GetAttributes()[0].second).size(), c.length);
  }
}

// The record's values always win over the environment.
TEST(LoggerProviderBuilderTest, BatchOptionsFromTheRecordOnly)
{
  ::setenv("NRVT_BATCH_LOG_SCHEDULE_DELAY", "5", 1);
  ::setenv("NRVT_BATCH_LOG_MAX_QUEUE_SIZE", "3", 1);
  // The environment variables are set only while the file is parsed and removed before the
  // processor is built, so the expected values show that parsing did not read them.
  ProviderFixture f(
      "logger_provider:\n"
      "  processors:\n"
      "    - batch: {max_export_batch_size/development: 100, exporter: {console: }}\n");
  ::unsetenv("NRVT_BATCH_LOG_SCHEDULE_DELAY");
  ::unsetenv("NRVT_BATCH_LOG_MAX_QUEUE_SIZE");
  ASSERT_NE(f.model, nullptr);
  auto processor = LogsBuilderUtils::CreateLogRecordProcessor(
      &f.registry, f.model->logger_provider->processors[0]);
  // A null result from the cast means some other processor type was built, which would make the
  // options checks meaningless.
  const auto *batch = dynamic_cast<sdk::logs::BatchLogRecordProcessor *>(processor.get());
  ASSERT_NE(batch, nullptr);
  // 1000, 30000 and 2048 are the expected default values, not the 5 and 3 placed in the
  // environment; only the batch size of 100 comes from the file.
  EXPECT_EQ(batch->options().schedule_delay.count(), 1000u);
  EXPECT_EQ(batch->options().export_timeout.count(), 30000u);
  EXPECT_EQ(batch->options().max_queue_size, 2048u);
  EXPECT_EQ(batch->options().max_export_batch_size, 100u);
}

// What a builder or a program-filled model gets wrong is refused, naming
// the component, instead of being dereferenced later.
TEST(LoggerProviderBuilderTest, NullsAreRefused)
{
  // Local builders that return null stand in for a faulty registration; the provider build must
  // reject them rather than keep a null object.
  class NullExporter final : public ConsoleLogRecordExporterBuilder
  {
  public:
    std::unique_ptr<sdk::logs::LogRecordExporter> Build(
        const ConsoleLogRecordExporterConfiguration *) const override
    {
      return nullptr;
    }
  };
  class NullConfigurator final : public LoggerConfiguratorBuilder
  {
  public:
    std::unique_ptr<LoggerConfigurator> Build(
        const LoggerConfiguratorConfiguration *) const override
    {
      return nullptr;
    }
  };
  const struct
  {
    const char *name;
    const char *processor;
    std::function<void(ProviderFixture &)> change;
    std::string error;
  } cases[] = {
      {"simple gets a null exporter", "simple: {exporter: {console: }}",
       [](ProviderFixture &f)
       { f.registry.SetConsoleLogRecordBuilder(std::make_unique<NullExporter>()); },
       "ConsoleLogRecordExporterBuilder returned a null exporter"},
      {"batch gets a null exporter", "batch: {exporter: {console: }}",
       [](ProviderFixture &f)
       { f.registry.SetConsoleLogRecordBuilder(std::make_unique<NullExporter>()); },
       "ConsoleLogRecordExporterBuilder returned a null exporter"},
      {"processor builder returns null", "ext: {}",
       [](ProviderFixture &f)
       {
         f.registry.SetExtensionLogRecordProcessorBuilder(
             "ext", std::make_unique<ExtensionProcessorBuilder>(nullptr));
       },
       "ExtensionLogRecordProcessorBuilder returned a null processor for ext"},
      {"configurator builder returns null", "simple: {exporter: {console: }}",
       [](ProviderFixture &f)
       { f.registry.SetLoggerConfiguratorBuilder(std::make_unique<NullConfigurator>()); },
       "LoggerConfiguratorBuilder returned a null configurator"},
      {"no configurator builder", "simple: {exporter: {console: }}",
       [](ProviderFixture &f) { f.registry.SetLoggerConfiguratorBuilder(nullptr); },
       "No builder for LoggerConfigurator"},
      {"processor record without exporter", "simple: {exporter: {console: }}",
       [](ProviderFixture &f)
       {
         dynamic_cast<SimpleLogRecordProcessorConfiguration &>(
             *f.model->logger_provider->processors[0])
             .exporter.reset();
       },
       "SimpleLogRecordProcessor has no exporter"},
      {"null processor entry", "simple: {exporter: {console: }}",
       [](ProviderFixture &f) { f.model->logger_provider->processors[0].reset(); },
       "LoggerProvider has a null processor entry"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case parses a one-processor provider and then breaks one piece of the registry or of
    // the parsed model before building.
    ProviderFixture f(std::string("logger_provider:\n  processors: [{") + c.processor + "}]\n");
    ASSERT_NE(f.model, nullptr);
    // The change runs after parsing, so edits to the model, such as a reset exporter or processor
    // entry, reach the builder unchanged.
    c.change(f);
    // The provider that Build returns is thrown away; only the message of the refusal is compared.
    EXPECT_EQ(UnsupportedMessage([&] { f.Build(); }), c.error);
  }

  ProviderFixture f("logger_provider: {processors: [{simple: {exporter: {console: }}}]}\n");
  const auto *builder = f.registry.GetLoggerProviderBuilder();
  const auto *model   = f.model->logger_provider.get();
  // The next three calls each null one input: the registry, then the resource, then the model. The
  // first two expect the same shared message.
  EXPECT_EQ(UnsupportedMessage(
                [&] {
                  builder->Build({nullptr, &f.resource, nullptr}, model);
                }),
            "LoggerProviderBuilderContext must have non-null registry and resource.");
  EXPECT_EQ(UnsupportedMessage(
                [&] {
                  builder->Build({&f.registry, nullptr, nullptr}, model);
                }),
            "LoggerProviderBuilderContext must have non-null registry and resource.");
  EXPECT_EQ(UnsupportedMessage(
                [&] {
                  builder->Build({&f.registry, &f.resource, nullptr}, nullptr);
                }),
            "LoggerProviderBuilder::Build() got a null model");
  // A processor pointer that is null from the start, passed directly, so the utility's own null
  // check is reached rather than the provider's.
  const std::unique_ptr<LogRecordProcessorConfiguration> no_processor;
  EXPECT_EQ(UnsupportedMessage(
                [&] { LogsBuilderUtils::CreateLogRecordProcessor(&f.registry, no_processor); }),
            "CreateLogRecordProcessor() got a null model");
}

// The provider built from a file: processors in file order, the
// configurator applied, the resource of the context on every record.
TEST(LoggerProviderBuilderTest, BuildsWhatTheFileSays)
{
  // One processor writes through the nwp_file slot and one through the "ext" extension; both reach
  // `data`, so every emitted record is stored twice.
  ProviderFixture f(
      "logger_provider:\n"
      "  processors:\n"
      "    - simple: {exporter: {nwp_file/development: {}}}\n"
      "    - ext: {}\n"
      "  logger_configurator/development:\n"
      "    default_config: {minimum_severity: warn}\n"
      "    loggers: [{name: quiet.*, config: {enabled: false}}]\n");
  ASSERT_NE(f.model, nullptr);
  // Assigned after parsing but before Build, because the context takes the fixture's resource by
  // address.
  f.resource    = sdk::resource::Resource({{"service.name", "built"}});
  auto provider = f.Build();
  ASSERT_NE(provider, nullptr);
  auto logger = provider->GetLogger("app");
  // The default floor of warn disables info4 and enables warn for a logger that no pattern
  // matches.
  EXPECT_FALSE(logger->Enabled(Severity::kInfo4));
  EXPECT_TRUE(logger->Enabled(Severity::kWarn));
  // "quiet.one" matches "quiet.*" and is turned off entirely, so even fatal is disabled.
  EXPECT_FALSE(provider->GetLogger("quiet.one")->Enabled(Severity::kFatal));
  logger->EmitLogRecord(Severity::kError, "kept");
  // Info is below the warn floor, so this record is dropped by the logger and never reaches either
  // processor.
  logger->EmitLogRecord(Severity::kInfo, "dropped");
  const auto records = f.data->GetRecords();
  ASSERT_EQ(records.size(), 2u);  // one per processor
  for (const auto &record : records)
  {
    // Both stored records are the error record, one copy per processor, and each carries the
    // resource that was set on the fixture.
    EXPECT_EQ(std::get<std::string>(*record.GetBody()), "kept");
    EXPECT_EQ(std::get<std::string>(record.GetResource()->GetAttributes().at("service.name")),
              "built");
  }
}
}  // namespace
}  // namespace nerivant::sdk::configuration
