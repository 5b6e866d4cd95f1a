/*
 * Supplies the default log builders the registry uses: batch and simple record processors, the
 * logger configurator and the logger provider. The provider builder builds each processor through
 * LogsBuilderUtils, resolves the record limits and gets a configurator from the registry. It then
 * hands all of it, with the resource, to the SDK factory. Whenever a builder returns null, the
 * thrown UnsupportedException names the registry slot responsible, found by visiting the record
 * with SlotNamer. RegisterDefaultLogsBuilders installs these four builders and no exporters.
 */
#include "nerivant/sdk/configuration/logs_builders.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "builder_steps.h"
#include "nerivant/sdk/configuration/batch_log_record_processor_builder.h"
#include "nerivant/sdk/configuration/log_record_exporter_configuration_visitor.h"
#include "nerivant/sdk/configuration/log_record_processor_configuration_visitor.h"
#include "nerivant/sdk/configuration/logger_configurator_builder.h"
#include "nerivant/sdk/configuration/logger_provider_builder.h"
#include "nerivant/sdk/configuration/logs_builder_utils.h"
#include "nerivant/sdk/configuration/simple_log_record_processor_builder.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"
#include "nerivant/sdk/logs/batch_log_record_processor.h"
#include "nerivant/sdk/logs/log_record_limits.h"
#include "nerivant/sdk/logs/logger_provider_factory.h"
#include "nerivant/sdk/logs/simple_log_record_processor.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
using sdk::logs::LoggerConfigurator;
using sdk::logs::LogRecordExporter;
using sdk::logs::LogRecordProcessor;

// Names the registry slot whose builder makes a record, for the message
// that refuses that builder's null product: "<BuilderInterface> returned a
// null <product>", with " for <name>" for an extension record.
class SlotNamer final : public LogRecordExporterConfigurationVisitor,
                        public LogRecordProcessorConfigurationVisitor
{
public:
  void VisitNwpHttp(const NwpHttpLogRecordExporterConfiguration *) override
  {
    slot_ = "NwpHttpLogRecordExporterBuilder";
  }
  void VisitNwpGrpc(const NwpGrpcLogRecordExporterConfiguration *) override
  {
    slot_ = "NwpGrpcLogRecordExporterBuilder";
  }
  void VisitNwpFile(const NwpFileLogRecordExporterConfiguration *) override
  {
    slot_ = "NwpFileLogRecordExporterBuilder";
  }
  void VisitConsole(const ConsoleLogRecordExporterConfiguration *) override
  {
    slot_ = "ConsoleLogRecordExporterBuilder";
  }
  void VisitExtension(const ExtensionLogRecordExporterConfiguration *model) override
  {
    slot_ = "ExtensionLogRecordExporterBuilder";
    name_ = model->name;
  }
  void VisitBatch(const BatchLogRecordProcessorConfiguration *) override
  {
    slot_ = "BatchLogRecordProcessorBuilder";
  }
  void VisitSimple(const SimpleLogRecordProcessorConfiguration *) override
  {
    slot_ = "SimpleLogRecordProcessorBuilder";
  }
  void VisitExtension(const ExtensionLogRecordProcessorConfiguration *model) override
  {
    slot_ = "ExtensionLogRecordProcessorBuilder";
    name_ = model->name;
  }

  // Visits the record, then formats the message. For example, an extension processor named foo
  // gives "ExtensionLogRecordProcessorBuilder returned a null processor for foo". Only extension
  // visits set name_, so a fresh SlotNamer is made for each message, as every caller here does.
  template <class Model>
  std::string Message(const Model &model, const char *product)
  {
    model.Accept(this);
    return slot_ + " returned a null " + product + (name_.empty() ? "" : " for " + name_);
  }

private:
  // Set by whichever Visit ran; empty before Accept.
  std::string slot_;
  std::string name_;
};

// A processor builder got a null exporter: the exporter's builder returned
// none (named when the record names one), or a program called the
// processor builder with none.
template <class Model>
std::string NullExporterMessage(const Model *model, const char *builder)
{
  // With an exporter record, the exporter's own slot is blamed; with no record or no model, the
  // processor builder named by the caller is blamed.
  return model != nullptr && model->exporter
             ? SlotNamer().Message(*model->exporter, "exporter")
             : std::string(builder) + "::Build() got a null exporter";
}

class DefaultBatchLogRecordProcessorBuilder final : public BatchLogRecordProcessorBuilder
{
public:
  std::unique_ptr<LogRecordProcessor> Build(
      const BatchLogRecordProcessorConfiguration *model,
      std::unique_ptr<LogRecordExporter> &&exporter) const override
  {
    // Checked before the model is read, so a null exporter is reported even when model is null.
    if (!exporter)
    {
      throw UnsupportedException(NullExporterMessage(model, "BatchLogRecordProcessorBuilder"));
    }
    // The options come from the record through the shared helper, and the exporter is then moved
    // into the processor.
    const auto options =
        detail::BatchOptionsFrom<sdk::logs::BatchLogRecordProcessorOptions>(*model);
    return sdk::logs::BatchLogRecordProcessorFactory::Create(std::move(exporter), options);
  }
};

class DefaultSimpleLogRecordProcessorBuilder final : public SimpleLogRecordProcessorBuilder
{
public:
  std::unique_ptr<LogRecordProcessor> Build(
      const SimpleLogRecordProcessorConfiguration *model,
      std::unique_ptr<LogRecordExporter> &&exporter) const override
  {
    if (!exporter)
    {
      throw UnsupportedException(NullExporterMessage(model, "SimpleLogRecordProcessorBuilder"));
    }
    return sdk::logs::SimpleLogRecordProcessorFactory::Create(std::move(exporter));
  }
};

// The SDK severity is one above the record's number (the SDK keeps 0 for
// "no severity"); a number beyond fatal4, which only a program can set,
// becomes 0: no floor.
sdk::logs::LoggerConfig ToLoggerConfig(const LoggerConfigConfiguration &config)
{
  const auto number   = static_cast<unsigned>(config.minimum_severity);
  // Example: 0 becomes 1, 23 becomes 24, and 24 or more becomes 0.
  const auto severity = static_cast<nerivant::logs::Severity>(number <= 23 ? number + 1 : 0);
  return sdk::logs::LoggerConfig::Create(config.enabled, severity, config.trace_based);
}

class DefaultLoggerConfiguratorBuilder final : public LoggerConfiguratorBuilder
{
public:
  std::unique_ptr<LoggerConfigurator> Build(
      const LoggerConfiguratorConfiguration *model) const override
  {
    // Pattern rules from the record's loggers list are laid over its default_config, and each is
    // turned into an SDK config by ToLoggerConfig.
    return detail::MakePatternConfigurator<sdk::logs::LoggerConfig>(model->default_config,
                                                                    model->loggers, ToLoggerConfig);
  }
};

// The first of `own` and `general` that is set, else `fallback`.
std::uint64_t FirstSet(const std::optional<std::size_t> *own,
                       const std::optional<std::size_t> *general,
                       std::uint64_t fallback)
{
  // A pointer is null when its table is absent, and an optional holding 0 still counts as set and
  // is returned.
  if (own != nullptr && *own)
  {
    return **own;
  }
  if (general != nullptr && *general)
  {
    return **general;
  }
  return fallback;
}

// "limits" first, then the root "attribute_limits", then the defaults: 128
// attributes of unlimited length.
sdk::logs::LogRecordLimits MakeLimits(const LogRecordLimitsConfiguration *limits,
                                      const AttributeLimitsConfiguration *general)
{
  sdk::logs::LogRecordLimits result;
  // Example: no limits table and a general attribute_count_limit of 64 give 64; with neither set
  // the result is 128.
  result.attribute_count_limit = FirstSet(limits ? &limits->attribute_count_limit : nullptr,
                                          general ? &general->attribute_count_limit : nullptr, 128);
  result.attribute_value_length_limit =
      FirstSet(limits ? &limits->attribute_value_length_limit : nullptr,
               general ? &general->attribute_value_length_limit : nullptr,
               (std::numeric_limits<std::uint64_t>::max)());
  return result;
}

class DefaultLoggerProviderBuilder final : public LoggerProviderBuilder
{
public:
  std::shared_ptr<sdk::logs::LoggerProvider> Build(
      const LoggerProviderBuilderContext &context,
      const LoggerProviderConfiguration *model) const override
  {
    // Both pointers are dereferenced below, so they are checked before any processor is built.
    if (context.registry == nullptr || context.resource == nullptr)
    {
      throw UnsupportedException(
          "LoggerProviderBuilderContext must have non-null registry and resource.");
    }
    if (model == nullptr)
    {
      throw UnsupportedException("LoggerProviderBuilder::Build() got a null model");
    }
    const Registry *registry = context.registry;

    std::vector<std::unique_ptr<LogRecordProcessor>> processors;
    // Processors keep the order they have in the file.
    processors.reserve(model->processors.size());
    for (const auto &record : model->processors)
    {
      if (!record)
      {
        throw UnsupportedException("LoggerProvider has a null processor entry");
      }
      // Building may throw; processors already made are then destroyed along with the vector.
      processors.push_back(LogsBuilderUtils::CreateLogRecordProcessor(registry, record));
      if (!processors.back())
      {
        // A null product is named by the slot of the record's kind, for example
        // "BatchLogRecordProcessorBuilder returned a null processor".
        throw UnsupportedException(SlotNamer().Message(*record, "processor"));
      }
    }

    const sdk::logs::LogRecordLimits limits =
        MakeLimits(model->limits.get(), context.attribute_limits);

    std::unique_ptr<LoggerConfigurator> configurator;
    if (model->logger_configurator)
    {
      configurator =
          LogsBuilderUtils::CreateLoggerConfigurator(registry, model->logger_configurator);
    }
    else
    {
      // Through the registry even when the file names none, so the
      // registered builder always decides.
      const auto all_enabled = std::make_unique<LoggerConfiguratorConfiguration>();
      // The temporary record lives only until the end of this block, so the builder must not keep
      // a pointer to it.
      configurator           = LogsBuilderUtils::CreateLoggerConfigurator(registry, all_enabled);
    }
    if (!configurator)
    {
      throw UnsupportedException("LoggerConfiguratorBuilder returned a null configurator");
    }

    // Processors and configurator are moved into the factory, and its product is returned under
    // shared ownership.
    return std::shared_ptr<sdk::logs::LoggerProvider>(sdk::logs::LoggerProviderFactory::Create(
        std::move(processors), *context.resource, std::move(configurator), limits));
  }
};
}  // namespace

void RegisterDefaultLogsBuilders(Registry *registry)
{
  // Only these four slots are filled here; log exporter builders have to be registered separately,
  // or building a processor fails on the missing exporter builder.
  registry->SetBatchLogRecordProcessorBuilder(
      std::make_unique<DefaultBatchLogRecordProcessorBuilder>());
  registry->SetSimpleLogRecordProcessorBuilder(
      std::make_unique<DefaultSimpleLogRecordProcessorBuilder>());
  registry->SetLoggerConfiguratorBuilder(std::make_unique<DefaultLoggerConfiguratorBuilder>());
  registry->SetLoggerProviderBuilder(std::make_unique<DefaultLoggerProviderBuilder>());
}
}  // namespace nerivant::inline v1::sdk::configuration
