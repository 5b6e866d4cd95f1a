#pragma once

// Patterns shared by every part of the configuration parser.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nerivant/sdk/configuration/configuration_parser.h"
#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/enumeration_names.h"
#include "nerivant/sdk/configuration/invalid_schema_exception.h"
#include "yaml_usage.h"

namespace nerivant::inline v1::sdk::configuration::parser_utils
{
// A component written as the single key of a map, as in "batch: {...}".
struct SelectedComponent
{
  std::string name;
  std::unique_ptr<DocumentNode> node;
};

// The single entry of `node`; any other number of entries fails with
// `message` followed by the count, at `node`. A sequence item has no key and
// fails with "Yaml: no key" rather than selecting a nameless component.
SelectedComponent SelectComponent(const std::unique_ptr<DocumentNode> &node,
                                  const std::string &message);

// An extension record keeps the user's key and the unparsed value, which the
// builder registered under that name reads later.
template <class Extension>
std::unique_ptr<Extension> MakeExtension(const std::string &name,
                                         std::unique_ptr<DocumentNode> node)
{
  MarkRetained(*node);
  auto extension  = std::make_unique<Extension>();
  extension->name = name;
  extension->node = std::move(node);
  return extension;
}

// Every item of a sequence converted by `read`, in file order.
template <class T, class Read>
std::vector<T> ReadItems(const std::unique_ptr<DocumentNode> &sequence, Read read)
{
  std::vector<T> items;
  items.reserve(sequence->num_children());
  for (auto it = sequence->begin(); it != sequence->end(); ++it)
  {
    items.push_back(read(*it));
  }
  return items;
}

std::vector<std::string> ReadStrings(const std::unique_ptr<DocumentNode> &sequence);

// The enumerator spelled exactly `text` in files; any other text fails with
// `message` followed by the text, at `node`.
template <class Enum>
Enum ParseEnumeration(const std::unique_ptr<DocumentNode> &node,
                      const std::string &text,
                      const std::string &message)
{
  if (const std::optional<Enum> value = EnumerationFromName<Enum>(text))
  {
    return *value;
  }
  throw InvalidSchemaException(node->Location(), message + text);
}

// The optional integer under `key`, refused above 4294967295 with
// "Invalid value for <key>: <value>" at `node`.
std::optional<uint32_t> ReadCountLimit(const std::unique_ptr<DocumentNode> &node,
                                       const std::string &key);

// "ratio", default 1.0, refused outside [0, 1] (NaN included) at `node`.
double ReadProbabilityRatio(const std::unique_ptr<DocumentNode> &node);

// Fields every nwp exporter record shares (endpoint, tls, headers,
// headers_list, compression, timeout); `parse_tls` reads the TLS record of
// the record's transport.
template <class Record, class ParseTls>
void ReadNwpExporterFields(const ConfigurationParser &parser,
                           const std::unique_ptr<DocumentNode> &node,
                           Record &record,
                           ParseTls parse_tls)
{
  record.endpoint = node->GetRequiredString("endpoint");
  if (auto tls = node->GetChildNode("tls"))
  {
    record.tls = (parser.*parse_tls)(tls);
  }
  if (auto headers = node->GetChildNode("headers"))
  {
    record.headers = parser.ParseHeadersConfiguration(headers);
  }
  record.headers_list = node->GetString("headers_list", "");
  record.compression  = node->GetString("compression", "");
  record.timeout      = node->GetInteger("timeout", 10000);
}

// ReadNwpExporterFields with HTTP TLS, then "encoding" (default protobuf).
template <class Record>
void ReadNwpHttpExporterFields(const ConfigurationParser &parser,
                               const std::unique_ptr<DocumentNode> &node,
                               Record &record)
{
  ReadNwpExporterFields(parser, node, record, &ConfigurationParser::ParseHttpTlsConfiguration);
  record.encoding = parser.ParseNwpHttpEncoding(node, node->GetString("encoding", "protobuf"));
}
}  // namespace nerivant::inline v1::sdk::configuration::parser_utils
