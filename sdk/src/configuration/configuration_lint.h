#pragma once

// What parse reports add to a parse: warnings about values that parse but
// cannot be right, and better places and hints for errors. Internal to the
// YAML library; the document must have been parsed with usage tracking.

#include <vector>

#include "nerivant/sdk/configuration/configuration.h"
#include "nerivant/sdk/configuration/parse_report.h"
#include "nerivant/sdk/configuration/yaml_document.h"

namespace nerivant::inline v1::sdk::configuration
{
// The warnings of every lint rule for `model`, read from `document`.
std::vector<Diagnostic> LintConfiguration(const Configuration &model, const YamlDocument &document);

// `error`, raised while parsing `document`, moved from the map that holds a
// value to the value itself when the value is at fault, followed by the
// notes that explain how to write what was meant.
std::vector<Diagnostic> ExplainError(Diagnostic error, const YamlDocument &document);
}  // namespace nerivant::inline v1::sdk::configuration
