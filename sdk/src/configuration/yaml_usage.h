#pragma once

// What the parser read of a YAML document, for the warnings of parse
// reports. Internal to the YAML library.

#include <string>
#include <string_view>
#include <vector>

#include "nerivant/sdk/configuration/document_node.h"
#include "nerivant/sdk/configuration/parse_report.h"
#include "nerivant/sdk/configuration/yaml_document.h"

namespace nerivant::inline v1::sdk::configuration
{
// From now on, lookups in `document` record what they read, how, and what
// they asked for in vain. Off by default: ordinary parses record nothing.
void EnableUsageTracking(const YamlDocument &document);

// The content of `node` belongs to a builder (an extension component, a
// distribution entry): nothing below it is reported. A no-op for other
// documents or when tracking is off.
void MarkRetained(const DocumentNode &node);

// A warning for every map entry nothing read, outside retained nodes, in
// document order, each once: "unknown key" with the closest name the parser
// asked of the same map when one is close enough to be a likely misspelling,
// or "duplicate key" when an earlier entry of the map has the same key.
std::vector<Diagnostic> CollectUnknownKeys(const YamlDocument &document);

// The candidate a reader most likely meant by `written`: the closest one by
// edits (an adjacent transposition counts as one), within a third of the
// text's length and at least 2; empty when none is that close or when
// `written` is itself a candidate.
std::string LikelySpelling(std::string_view written,
                           const std::vector<std::string_view> &candidates);
}  // namespace nerivant::inline v1::sdk::configuration
