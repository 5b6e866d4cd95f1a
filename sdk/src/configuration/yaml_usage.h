#pragma once

// Which parts of a YAML document the parser read, for unknown-key warnings.
// Internal to the YAML library.

#include <vector>

#include "configuration_report.h"
#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/yaml_document.h"

namespace nerivant::inline v1::sdk::configuration
{
// From now on, lookups in `document` record what they read and what they
// asked for in vain. Off by default: ordinary parses record nothing.
void EnableUsageTracking(const YamlDocument &document);

// The content of `node` belongs to a builder (an extension component, a
// distribution entry): nothing below it is reported as unknown. A no-op for
// other documents or when tracking is off.
void MarkRetained(const DocumentNode &node);

// Every map entry nothing read, outside retained nodes, in document order,
// each once, with the closest name the parser asked of the same map when
// one is close enough to be a likely misspelling.
std::vector<UnknownKey> CollectUnknownKeys(const YamlDocument &document);
}  // namespace nerivant::inline v1::sdk::configuration
