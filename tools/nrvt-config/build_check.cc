#include "build_check.h"

#include <cctype>
#include <regex>
#include <string>
#include <string_view>
#include <utility>

#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "nerivant/sdk/configuration/sdk_builder.h"

namespace nerivant::tools
{
namespace
{
using nerivant::sdk::configuration::Diagnostic;
using nerivant::sdk::configuration::DiagnosticSeverity;
using nerivant::sdk::configuration::DocumentNode;
using nerivant::sdk::configuration::DocumentNodeKind;
using nerivant::sdk::configuration::DocumentNodeLocation;

bool EndsWith(std::string_view text, std::string_view suffix)
{
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool Contains(std::string_view text, std::string_view part)
{
  return text.find(part) != std::string_view::npos;
}

// "NwpFile" -> "nwp_file"
std::string SnakeCase(std::string_view name)
{
  std::string key;
  for (const char c : name)
  {
    if (std::isupper(static_cast<unsigned char>(c)) != 0)
    {
      if (!key.empty())
      {
        key += '_';
      }
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    else
    {
      key += c;
    }
  }
  return key;
}

// Where a missing builder's component is written: the root section that
// holds it, the section of the file below which to look ("" for anywhere in
// the root section), and the key that names it.
struct ComponentPlace
{
  std::string section;
  std::string within;
  std::string key;
  std::string fallback;  // the entry to show when no `key` is found
};

// From a message holding "No builder for " (or "no builder for " of
// extension builders, whose name follows the operation that needed it, or
// "No http builder for " where one record stands for several transports).
// Messages name typed components in CamelCase ("NwpFileSpanExporter", whose
// key is "nwp_file" or "nwp_file/development") and extensions by their key.
std::optional<ComponentPlace> PlaceOf(const std::string &message)
{
  static const std::regex kMissing(R"(^(.*)[Nn]o (?:([a-z]+) )?builder for (.+)$)");
  std::smatch match;
  if (!std::regex_match(message, match, kMissing))
  {
    return std::nullopt;
  }
  const std::string operation = match[1];
  const std::string transport = match[2];
  const std::string subject   = match[3];
  // An extension is named by its key: the last word of the subject, or the
  // whole subject after an operation's name. Only the rest tells its kind.
  const std::size_t space = subject.rfind(' ');
  const bool extension    = space != std::string::npos || !operation.empty();
  const std::string extension_name =
      space == std::string::npos ? subject : subject.substr(space + 1);
  const std::string kind     = operation + (space == std::string::npos ? (extension ? "" : subject)
                                                                       : subject.substr(0, space));
  const std::string_view all = kind;

  ComponentPlace place;
  if (Contains(all, "TextMapPropagator"))
  {
    // Written as a key of "composite", or only in "composite_list".
    place.section  = "propagator";
    place.key      = extension_name;
    place.fallback = "composite_list";
    return place;
  }
  if (Contains(all, "ResourceDetector"))
    place.section = "resource";
  else if (Contains(all, "Metric") || Contains(all, "Meter") || Contains(all, "Prometheus"))
    place.section = "meter_provider";
  else if (Contains(all, "LogRecord") || Contains(all, "Logger"))
    place.section = "logger_provider";
  else if (Contains(all, "Span") || Contains(all, "ampler") || Contains(all, "Tracer"))
    place.section = "tracer_provider";
  else
    return std::nullopt;

  if (extension)
  {
    place.key = extension_name;
    if (Contains(all, "omposable"))
      place.within = "composite";
    return place;
  }
  std::string_view name = subject;
  if (name == "TracerProvider" || name == "MeterProvider" || name == "LoggerProvider")
  {
    place.key = place.section;  // the section itself
    return place;
  }
  if (name.substr(0, 10) == "Composable")
  {
    name.remove_prefix(10);
    place.within = "composite";
  }
  static constexpr std::string_view kSuffixes[] = {
      "SpanExporter",      "PushMetricExporter", "MetricExporter",
      "LogRecordExporter", "SpanProcessor",      "LogRecordProcessor",
      "MetricReader",      "ResourceDetector",   "Sampler"};
  for (const std::string_view suffix : kSuffixes)
  {
    if (EndsWith(name, suffix) && name.size() > suffix.size())
    {
      name.remove_suffix(suffix.size());
      break;
    }
  }
  place.key = SnakeCase(name);
  if (!transport.empty() && !EndsWith(place.key, "_" + transport))
  {
    place.key += "_" + transport;  // "NwpLogRecordExporter" over http: "nwp_http"
  }
  return place;
}

bool KeyMatches(const std::string &written, const std::string &key)
{
  return written == key || written == key + "/development";
}

// The first entry named `key` below `node`, in file order, inside an entry
// named `within` when that is not empty.
std::unique_ptr<DocumentNode> FindEntry(const DocumentNode &node,
                                        const std::string &key,
                                        const std::string &within,
                                        bool inside)
{
  if (node.Kind() == DocumentNodeKind::kMap)
  {
    for (auto it = node.begin_properties(); it != node.end_properties(); ++it)
    {
      std::unique_ptr<DocumentNode> value = it.Value();
      if (inside && KeyMatches(it.Name(), key))
      {
        return value;
      }
      if (value)
      {
        const bool below = inside || KeyMatches(it.Name(), within);
        if (auto found = FindEntry(*value, key, within, below))
        {
          return found;
        }
      }
    }
  }
  else if (node.Kind() == DocumentNodeKind::kSequence)
  {
    for (auto it = node.begin(); it != node.end(); ++it)
    {
      if (std::unique_ptr<DocumentNode> item = *it)
      {
        if (auto found = FindEntry(*item, key, within, inside))
        {
          return found;
        }
      }
    }
  }
  return nullptr;
}

std::optional<DocumentNodeLocation> Locate(const nerivant::sdk::configuration::ParseReport &report,
                                           const std::string &message)
{
  const std::optional<ComponentPlace> place = PlaceOf(message);
  if (!place || !report.model->document)
  {
    return std::nullopt;
  }
  const std::unique_ptr<DocumentNode> root = report.model->document->GetRootNode();
  std::unique_ptr<DocumentNode> section    = root ? root->GetChildNode(place->section) : nullptr;
  if (!section)
  {
    return std::nullopt;
  }
  if (place->key == place->section)
  {
    return section->Location();
  }
  std::unique_ptr<DocumentNode> entry =
      FindEntry(*section, place->key, place->within, place->within.empty());
  if (!entry && !place->fallback.empty())
  {
    entry = section->GetChildNode(place->fallback);
  }
  if (!entry)
  {
    return std::nullopt;
  }
  return entry->Location();
}
}  // namespace

BuildOutcome BuildReport(const nerivant::sdk::configuration::ParseReport &report,
                         std::shared_ptr<nerivant::sdk::configuration::Registry> registry)
{
  BuildOutcome outcome;
  Diagnostic failure{DocumentNodeLocation{0, 0, 0, report.source}, DiagnosticSeverity::kError, ""};
  try
  {
    nerivant::sdk::configuration::SdkBuilder builder(std::move(registry));
    outcome.sdk = builder.CreateConfiguredSdk(report.model);
    return outcome;
  }
  catch (const nerivant::sdk::configuration::InvalidSchemaException &e)
  {
    failure.location = e.location;
    failure.message  = e.what();
  }
  catch (const std::exception &e)
  {
    failure.message = e.what();
  }
  catch (...)
  {
    failure.message = "building failed with an unknown exception";
  }
  try
  {
    const auto place = failure.location.line > 0 ? std::nullopt : Locate(report, failure.message);
    if (place)
    {
      failure.location          = *place;
      failure.location.filename = report.source;
    }
  }
  catch (...)  // an odd document: the message alone still says what is missing
  {
  }
  outcome.failure = std::move(failure);
  return outcome;
}
}  // namespace nerivant::tools
