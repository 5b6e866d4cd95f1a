/*
 * Builds the configuration model from a parsed document. Parse checks file_format, stores the
 * accepted version in version_major_ and version_minor_, and then calls one Parse* operation for
 * each top-level section that is present. Each operation returns an owned record built from its
 * node. Typed attribute values are picked from a table keyed by type name, and components such as
 * resource detectors are picked by the single key of their item, with unknown names kept as
 * extension records. Schema errors throw InvalidSchemaException with the location of the node at
 * fault, and the model takes ownership of the document it was read from.
 */
#include "nerivant/sdk/configuration/configuration_parser.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "configuration_parser_utils.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"

namespace nerivant::inline v1::sdk::configuration
{
using namespace parser_utils;

namespace
{
// Calls one record's parse operation and hands its result out as the
// family's base, so a table of operations can be walked.
template <auto Parse>
std::unique_ptr<AttributeValueConfiguration> ParseAs(const ConfigurationParser &parser,
                                                     const std::unique_ptr<DocumentNode> &node)
{
  // Calls the member operation through its pointer; the record-specific unique_ptr converts to one
  // of the family base, so every table entry has the same type.
  return (parser.*Parse)(node);
}

// Attribute integers, alone or in arrays, are signed 64-bit: a negative
// value is data, not an error (unlike sizes and durations), and a value out
// of that range is refused at its own place. An empty text reads as 0, as
// elsewhere.
std::int64_t ReadAttributeInteger(const std::unique_ptr<DocumentNode> &node)
{
  const std::string text = node->AsString();
  // E.g. "-5" reads as -5 and "" as 0; text outside the signed 64-bit range is refused by
  // SignedIntegerFromString.
  return text.empty() ? 0 : node->SignedIntegerFromString(text);
}

// Reads "major.minor" as a "%d.%d" scan would (blanks before each number,
// anything after the minor number ignored), except that a number beyond the
// int range is refused instead of being read as some other number.
bool ScanVersion(const std::string &text, int &major, int &minor)
{
  const auto scan_int = [](const char *&cursor, int &value)
  {
    char *end       = nullptr;
    // errno is cleared first, since strtol sets it only on overflow and a stale ERANGE would
    // refuse a good number.
    errno           = 0;
    const long read = std::strtol(cursor, &end, 10);
    // end == cursor means no digits were read. The int bounds are checked separately because long
    // may be wider than int.
    if (end == cursor || errno == ERANGE || read < INT_MIN || read > INT_MAX)
    {
      return false;
    }
    value  = static_cast<int>(read);
    cursor = end;
    return true;
  };
  const char *cursor = text.c_str();
  // E.g. "1.0" gives 1 and 0, " 1. 2" passes because strtol skips leading blanks, "1.2.3" gives 1
  // and 2, and "1" or "1.x" fail.
  if (!scan_int(cursor, major) || *cursor != '.')
  {
    return false;
  }
  ++cursor;
  return scan_int(cursor, minor);
}
}  // namespace

namespace parser_utils
{
SelectedComponent SelectComponent(const std::unique_ptr<DocumentNode> &node,
                                  const std::string &message)
{
  const std::size_t count = node->num_children();
  if (count != 1)
  {
    // The count ends the message, e.g. "Illegal resource detector, properties count: 2".
    throw InvalidSchemaException(node->Location(), message + std::to_string(count));
  }
  auto child = node->GetChild(0);
  // Braced initializers run left to right, so the key is read before the child is moved.
  return {child->Key(), std::move(child)};
}

std::vector<std::string> ReadStrings(const std::unique_ptr<DocumentNode> &sequence)
{
  return ReadItems<std::string>(sequence, [](const auto &item) { return item->AsString(); });
}

std::optional<uint32_t> ReadCountLimit(const std::unique_ptr<DocumentNode> &node,
                                       const std::string &key)
{
  // An absent key yields nullopt; a present value must fit in 32 bits, so 4294967296 throws
  // "Invalid value for <key>: 4294967296".
  const std::optional<std::size_t> value = node->GetOptionalInteger(key);
  if (!value)
  {
    return std::nullopt;
  }
  if (*value > UINT32_MAX)
  {
    throw InvalidSchemaException(node->Location(),
                                 "Invalid value for " + key + ": " + std::to_string(*value));
  }
  return static_cast<uint32_t>(*value);
}

double ReadProbabilityRatio(const std::unique_ptr<DocumentNode> &node)
{
  // Defaults to 1.0 when "ratio" is absent. The negated test also refuses NaN, and 1.5 throws
  // "Illegal ratio: 1.500000".
  const double ratio = node->GetDouble("ratio", 1.0);
  if (!(ratio >= 0.0 && ratio <= 1.0))
  {
    throw InvalidSchemaException(node->Location(), "Illegal ratio: " + std::to_string(ratio));
  }
  return ratio;
}
}  // namespace parser_utils

std::unique_ptr<Configuration> ConfigurationParser::Parse(std::unique_ptr<Document> document)
{
  // The root is taken before the document moves into the model; the model then owns the document
  // for its whole life.
  const std::unique_ptr<DocumentNode> root = document->GetRootNode();
  auto model                               = std::make_unique<Configuration>();
  model->document                          = std::move(document);

  model->file_format = root->GetRequiredString("file_format");
  int major          = 0;
  int minor          = 0;
  // E.g. "one" fails the scan and throws "Invalid file_format".
  if (!ScanVersion(model->file_format, major, minor))
  {
    throw InvalidSchemaException(root->Location(), "Invalid file_format");
  }
  if (major != 1)
  {
    throw InvalidSchemaException(root->Location(),
                                 "Unsupported file_format, major = " + std::to_string(major));
  }
  // 1.0 and 1.1 are accepted, while 1.2 throws "Unsupported file_format, major = 1, minor = 2".
  if (minor > 1)
  {
    throw InvalidSchemaException(root->Location(),
                                 "Unsupported file_format, major = " + std::to_string(major) +
                                     ", minor = " + std::to_string(minor));
  }
  // Set only after the version is accepted and before any section is parsed.
  version_major_ = major;
  version_minor_ = minor;
  NRVT_LOG_DEBUG("[Config Parser] Parsing file with file_format: " << model->file_format);

  model->disabled  = root->GetBoolean("disabled", false);
  // Defaults to "info"; text that is not a severity name throws "Illegal SeverityNumber: "
  // followed by the text.
  model->log_level = ParseSeverityNumber(root, root->GetString("log_level", "info"));

  // A section is parsed only when present; otherwise its member keeps its default.
  if (auto child = root->GetChildNode("attribute_limits"))
  {
    model->attribute_limits = ParseAttributeLimitsConfiguration(child);
  }
  if (auto child = root->GetChildNode("logger_provider"))
  {
    model->logger_provider = ParseLoggerProviderConfiguration(child);
  }
  if (auto child = root->GetChildNode("meter_provider"))
  {
    model->meter_provider = ParseMeterProviderConfiguration(child);
  }
  if (auto child = root->GetChildNode("propagator"))
  {
    model->propagator = ParsePropagatorConfiguration(child);
  }
  if (auto child = root->GetChildNode("tracer_provider"))
  {
    model->tracer_provider = ParseTracerProviderConfiguration(child);
  }
  if (auto child = root->GetChildNode("resource"))
  {
    model->resource = ParseResourceConfiguration(child);
  }
  // Only logged: nothing under this key reaches the model.
  if (root->GetChildNode("instrumentation/development"))
  {
    NRVT_LOG_WARN("[Config Parser] instrumentation/development is not yet supported, ignoring");
  }
  if (auto child = root->GetChildNode("distribution"))
  {
    model->distribution = ParseDistributionConfiguration(child);
  }
  return model;
}

std::unique_ptr<AttributeLimitsConfiguration>
ConfigurationParser::ParseAttributeLimitsConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model                          = std::make_unique<AttributeLimitsConfiguration>();
  // Each limit stays nullopt when its key is absent.
  model->attribute_value_length_limit = node->GetOptionalInteger("attribute_value_length_limit");
  model->attribute_count_limit        = node->GetOptionalInteger("attribute_count_limit");
  return model;
}

std::unique_ptr<PropagatorConfiguration> ConfigurationParser::ParsePropagatorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<PropagatorConfiguration>();
  if (auto composite = node->GetChildNode("composite"))
  {
    std::size_t number = 0;
    for (auto it = composite->begin(); it != composite->end(); ++it)
    {
      // One-based item number, used in the error message.
      ++number;
      const std::unique_ptr<DocumentNode> item = *it;
      const std::size_t count                  = item->num_children();
      // Each item must be a map with exactly one key. The message's prefix is what ExplainError
      // matches to add its note on how to write an item.
      if (count != 1)
      {
        throw InvalidSchemaException(item->Location(),
                                     "Illegal composite child " + std::to_string(number) +
                                         ", properties count: " + std::to_string(count));
      }
      // The single key is the propagator's name; its value is not read.
      model->composite.push_back(item->GetChild(0)->Key());
    }
  }
  // Absent gives "", which the lint rules treat as no list.
  model->composite_list = node->GetString("composite_list", "");
  return model;
}

std::unique_ptr<ResourceConfiguration> ConfigurationParser::ParseResourceConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model             = std::make_unique<ResourceConfiguration>();
  model->schema_url      = node->GetString("schema_url", "");
  model->attributes_list = node->GetString("attributes_list", "");
  if (auto child = node->GetChildNode("attributes"))
  {
    model->attributes = ParseAttributesConfiguration(child);
  }
  if (auto child = node->GetChildNode("detection/development"))
  {
    model->detection = ParseResourceDetectionConfiguration(child);
  }
  return model;
}

std::unique_ptr<AttributesConfiguration> ConfigurationParser::ParseAttributesConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  using ValueParser = std::unique_ptr<AttributeValueConfiguration> (*)(
      const ConfigurationParser &, const std::unique_ptr<DocumentNode> &);
  struct AttributeType
  {
    const char *name;
    ValueParser parse;
  };
  // Built once, on first use; a type name is looked up by linear scan over it.
  static const AttributeType kTypes[] = {
      {"string", &ParseAs<&ConfigurationParser::ParseStringAttributeValueConfiguration>},
      {"bool", &ParseAs<&ConfigurationParser::ParseBooleanAttributeValueConfiguration>},
      {"int", &ParseAs<&ConfigurationParser::ParseIntegerAttributeValueConfiguration>},
      {"double", &ParseAs<&ConfigurationParser::ParseDoubleAttributeValueConfiguration>},
      {"string_array", &ParseAs<&ConfigurationParser::ParseStringArrayAttributeValueConfiguration>},
      {"bool_array", &ParseAs<&ConfigurationParser::ParseBooleanArrayAttributeValueConfiguration>},
      {"int_array", &ParseAs<&ConfigurationParser::ParseIntegerArrayAttributeValueConfiguration>},
      {"double_array", &ParseAs<&ConfigurationParser::ParseDoubleArrayAttributeValueConfiguration>},
  };

  auto model = std::make_unique<AttributesConfiguration>();
  for (auto it = node->begin(); it != node->end(); ++it)
  {
    const std::unique_ptr<DocumentNode> item       = *it;
    // Name and value are required, while type is optional and defaults to "string".
    const std::unique_ptr<DocumentNode> name_node  = item->GetRequiredChildNode("name");
    const std::unique_ptr<DocumentNode> value_node = item->GetRequiredChildNode("value");
    const std::unique_ptr<DocumentNode> type_node  = item->GetChildNode("type");

    const std::string name = name_node->AsString();
    if (name.empty())
    {
      // An empty name is refused, e.g. one substituted from an unset variable.
      throw InvalidSchemaException(name_node->Location(),
                                   "Attribute name must not be empty (check for unset env var)");
    }
    // A null value is skipped before the type is looked up, so a wrong type on a null value is not
    // reported.
    if (value_node->IsNull())
    {
      NRVT_LOG_DEBUG("[Config Parser] Skipping attribute '" << name << "' with null value");
      continue;
    }

    const std::string type        = type_node ? type_node->AsString() : std::string("string");
    const AttributeType *selected = nullptr;
    for (const AttributeType &candidate : kTypes)
    {
      if (type == candidate.name)
      {
        selected = &candidate;
        break;
      }
    }
    if (selected == nullptr)
    {
      // The error is located at the attributes sequence, not at the item.
      throw InvalidSchemaException(node->Location(), "Illegal attribute type: " + type);
    }
    std::unique_ptr<AttributeValueConfiguration> value = selected->parse(*this, value_node);
    // Only the string operation returns null here, for empty text; that attribute is skipped like
    // a null value.
    if (!value)
    {
      NRVT_LOG_DEBUG("[Config Parser] Skipping attribute '" << name << "' with null/empty value");
      continue;
    }
    // emplace does not overwrite, so a repeated name keeps its first value.
    model->kv_map.emplace(name, std::move(value));  // the first definition of a name wins
  }
  return model;
}

std::unique_ptr<StringAttributeValueConfiguration>
ConfigurationParser::ParseStringAttributeValueConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  std::string value = node->AsString();
  if (value.empty())
  {
    // Empty text gives no record, so `value: ""` drops the attribute.
    return nullptr;
  }
  auto model   = std::make_unique<StringAttributeValueConfiguration>();
  model->value = std::move(value);
  return model;
}

std::unique_ptr<BooleanAttributeValueConfiguration>
ConfigurationParser::ParseBooleanAttributeValueConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model   = std::make_unique<BooleanAttributeValueConfiguration>();
  model->value = node->AsBoolean();
  return model;
}

std::unique_ptr<IntegerAttributeValueConfiguration>
ConfigurationParser::ParseIntegerAttributeValueConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model   = std::make_unique<IntegerAttributeValueConfiguration>();
  // Empty text reads as 0, unlike the string case, which drops the attribute.
  model->value = ReadAttributeInteger(node);
  return model;
}

std::unique_ptr<DoubleAttributeValueConfiguration>
ConfigurationParser::ParseDoubleAttributeValueConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model   = std::make_unique<DoubleAttributeValueConfiguration>();
  model->value = node->AsDouble();
  return model;
}

std::unique_ptr<StringArrayAttributeValueConfiguration>
ConfigurationParser::ParseStringArrayAttributeValueConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model   = std::make_unique<StringArrayAttributeValueConfiguration>();
  model->value = ReadStrings(node);
  return model;
}

std::unique_ptr<BooleanArrayAttributeValueConfiguration>
ConfigurationParser::ParseBooleanArrayAttributeValueConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model   = std::make_unique<BooleanArrayAttributeValueConfiguration>();
  model->value = ReadItems<bool>(node, [](const auto &item) { return item->AsBoolean(); });
  return model;
}

std::unique_ptr<IntegerArrayAttributeValueConfiguration>
ConfigurationParser::ParseIntegerArrayAttributeValueConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model   = std::make_unique<IntegerArrayAttributeValueConfiguration>();
  // The same reader is applied to every item, so items follow the single-value rules.
  model->value = ReadItems<std::int64_t>(node, &ReadAttributeInteger);
  return model;
}

std::unique_ptr<DoubleArrayAttributeValueConfiguration>
ConfigurationParser::ParseDoubleArrayAttributeValueConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model   = std::make_unique<DoubleArrayAttributeValueConfiguration>();
  model->value = ReadItems<double>(node, [](const auto &item) { return item->AsDouble(); });
  return model;
}

std::unique_ptr<ResourceDetectionConfiguration>
ConfigurationParser::ParseResourceDetectionConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<ResourceDetectionConfiguration>();
  if (auto child = node->GetChildNode("attributes"))
  {
    model->attributes = ParseIncludeExcludeConfiguration(child);
  }
  if (auto child = node->GetChildNode("detectors"))
  {
    // Each item becomes one detector record, in sequence order.
    model->detectors = ReadItems<std::unique_ptr<ResourceDetectorConfiguration>>(
        child, [this](const auto &item) { return ParseResourceDetectorConfiguration(item); });
  }
  return model;
}

std::unique_ptr<ResourceDetectorConfiguration>
ConfigurationParser::ParseResourceDetectorConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  // The single key of the item names the detector, and its value is what is passed on.
  auto [name, value] = SelectComponent(node, "Illegal resource detector, properties count: ");
  if (name == "container")
  {
    return ParseContainerResourceDetectorConfiguration(value);
  }
  if (name == "host")
  {
    return ParseHostResourceDetectorConfiguration(value);
  }
  if (name == "process")
  {
    return ParseProcessResourceDetectorConfiguration(value);
  }
  if (name == "service")
  {
    return ParseServiceResourceDetectorConfiguration(value);
  }
  // Any other name becomes an extension record carrying its node, e.g. "- my_detector: {...}".
  return ParseResourceDetectorExtensionConfiguration(name, std::move(value));
}

std::unique_ptr<ContainerResourceDetectorConfiguration>
ConfigurationParser::ParseContainerResourceDetectorConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  // The node's content is not read for the known detectors.
  return std::make_unique<ContainerResourceDetectorConfiguration>();
}

std::unique_ptr<HostResourceDetectorConfiguration>
ConfigurationParser::ParseHostResourceDetectorConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  return std::make_unique<HostResourceDetectorConfiguration>();
}

std::unique_ptr<ProcessResourceDetectorConfiguration>
ConfigurationParser::ParseProcessResourceDetectorConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  return std::make_unique<ProcessResourceDetectorConfiguration>();
}

std::unique_ptr<ServiceResourceDetectorConfiguration>
ConfigurationParser::ParseServiceResourceDetectorConfiguration(
    const std::unique_ptr<DocumentNode> & /* node */) const
{
  return std::make_unique<ServiceResourceDetectorConfiguration>();
}

std::unique_ptr<ExtensionResourceDetectorConfiguration>
ConfigurationParser::ParseResourceDetectorExtensionConfiguration(
    const std::string &name,
    std::unique_ptr<DocumentNode> node) const
{
  return MakeExtension<ExtensionResourceDetectorConfiguration>(name, std::move(node));
}

std::unique_ptr<IncludeExcludeConfiguration> ConfigurationParser::ParseIncludeExcludeConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<IncludeExcludeConfiguration>();
  if (auto child = node->GetChildNode("included"))
  {
    model->included = ParseStringArrayConfiguration(child);
  }
  if (auto child = node->GetChildNode("excluded"))
  {
    model->excluded = ParseStringArrayConfiguration(child);
  }
  return model;
}

std::unique_ptr<StringArrayConfiguration> ConfigurationParser::ParseStringArrayConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model          = std::make_unique<StringArrayConfiguration>();
  model->string_array = ReadStrings(node);
  return model;
}

std::unique_ptr<HeadersConfiguration> ConfigurationParser::ParseHeadersConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<HeadersConfiguration>();
  for (auto it = node->begin(); it != node->end(); ++it)
  {
    const std::unique_ptr<DocumentNode> item = *it;
    // Both name and value are required in each item.
    std::string name                         = item->GetRequiredChildNode("name")->AsString();
    std::string value                        = item->GetRequiredChildNode("value")->AsString();
    // A repeated header name keeps its first value.
    model->kv_map.emplace(std::move(name), std::move(value));  // the first definition wins
  }
  return model;
}

std::unique_ptr<HttpTlsConfiguration> ConfigurationParser::ParseHttpTlsConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model       = std::make_unique<HttpTlsConfiguration>();
  // Absent file keys read as empty strings.
  model->ca_file   = node->GetString("ca_file", "");
  model->key_file  = node->GetString("key_file", "");
  model->cert_file = node->GetString("cert_file", "");
  return model;
}

std::unique_ptr<GrpcTlsConfiguration> ConfigurationParser::ParseGrpcTlsConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model       = std::make_unique<GrpcTlsConfiguration>();
  model->ca_file   = node->GetString("ca_file", "");
  model->key_file  = node->GetString("key_file", "");
  model->cert_file = node->GetString("cert_file", "");
  model->insecure  = node->GetBoolean("insecure", false);
  return model;
}

NwpHttpEncoding ConfigurationParser::ParseNwpHttpEncoding(const std::unique_ptr<DocumentNode> &node,
                                                          const std::string &text) const
{
  // Errors end in ": " and the text, which is the form ExplainError uses to move such an error
  // onto the value.
  return ParseEnumeration<NwpHttpEncoding>(node, text, "Illegal NwpHttpEncoding: ");
}

SeverityNumber ConfigurationParser::ParseSeverityNumber(const std::unique_ptr<DocumentNode> &node,
                                                        const std::string &text) const
{
  return ParseEnumeration<SeverityNumber>(node, text, "Illegal SeverityNumber: ");
}

std::unique_ptr<DistributionConfiguration> ConfigurationParser::ParseDistributionConfiguration(
    const std::unique_ptr<DocumentNode> &node) const
{
  auto model = std::make_unique<DistributionConfiguration>();
  // A sequence has items without keys: Name() refuses the first with
  // "Yaml: no key".
  for (auto it = node->begin_properties(); it != node->end_properties(); ++it)
  {
    auto entry  = std::make_unique<DistributionEntryConfiguration>();
    entry->name = it.Name();
    // The value node itself is kept in the entry rather than read into a record.
    entry->node = it.Value();
    // Called on each kept node before its entry is stored.
    MarkRetained(*entry->node);
    model->entries.push_back(std::move(entry));
  }
  // An empty map is refused with "Illegal distribution, 0 entries".
  if (model->entries.empty())
  {
    throw InvalidSchemaException(node->Location(), "Illegal distribution, 0 entries");
  }
  return model;
}
}  // namespace nerivant::inline v1::sdk::configuration
