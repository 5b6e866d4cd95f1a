#pragma once

// Parsing with a full report, for tools that show users what is wrong with
// a file: the error with its place, and every key the parser never read.
// Internal to the YAML library (not installed); the nrvt-config tool reaches
// it through a private include path.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nerivant/sdk/configuration/configuration.h"
#include "nerivant/sdk/configuration/document_node_location.h"

namespace nerivant::inline v1::sdk::configuration
{
struct Diagnostic
{
  DocumentNodeLocation location;  // line 0 when the problem has no place
  std::string message;
};

// A key written in the file that nothing read, so it has no effect.
struct UnknownKey
{
  DocumentNodeLocation location;  // of the key
  std::string key;
  std::string suggestion;  // a key the parser asked for in the same map, or empty
};

struct ParseReport
{
  std::string source;                    // the file name used
  std::unique_ptr<Configuration> model;  // null on failure
  std::optional<Diagnostic> error;       // why `model` is null
  bool unreadable{false};                // the file could not be read at all
  std::vector<UnknownKey> unknown_keys;  // filled when the parse succeeded
};

// Like YamlConfigurationParser::ParseString/ParseFile (same fallbacks), but
// logs nothing and reports instead. Never throws.
ParseReport ParseStringWithReport(const std::string &source, const std::string &content);
ParseReport ParseFileWithReport(const std::string &file);
}  // namespace nerivant::inline v1::sdk::configuration
