#pragma once

// Parsing with a full report, for programs that show people what is wrong
// with a configuration: the error that stops the parse, and warnings about
// what parses but is likely a mistake, each with its place in the file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "nerivant/sdk/configuration/configuration.h"
#include "nerivant/sdk/configuration/document_node_location.h"

namespace nerivant::inline v1::sdk::configuration
{
enum class DiagnosticSeverity : std::uint8_t
{
  kError,    // the file is refused
  kWarning,  // the file is read, but this part is probably not what was meant
  kNote,     // explains the diagnostic just before it
};

// "error", "warning" or "note".
const char *DiagnosticSeverityName(DiagnosticSeverity severity) noexcept;

// One finding. The location always names the file; its line is 0 when the
// finding has no place in it (an unreadable file, say). Lines and columns
// count from 1, as editors show them.
struct Diagnostic
{
  DocumentNodeLocation location;
  DiagnosticSeverity severity{DiagnosticSeverity::kError};
  std::string message;
};

// What parsing one text gave.
struct ParseReport
{
  std::string source;                    // the name used in locations
  std::unique_ptr<Configuration> model;  // null when the text is refused
  bool unreadable{false};                // the file could not be read at all
  // Null model: the error that refused the text, possibly followed by notes.
  // Otherwise every warning, in file order:
  // - a key that nothing reads ("unknown key"), with the likely intended
  //   key when one is close, and a key repeated in one map (the first wins);
  // - values that parse but cannot be right: a sampler ratio outside
  //   [0, 1], a periodic reader interval of 0 or a timeout above its
  //   interval, a batch larger than its queue, a port outside 0-65535,
  //   histogram boundaries that do not increase, a scalar or a map where a
  //   map or a sequence is read (read as empty), a propagator name that no
  //   standard propagator has or that carries blanks.
  std::vector<Diagnostic> diagnostics;
};

// Like YamlConfigurationParser::ParseString and ParseFile (the same names,
// fallbacks and results), but they report the error instead of logging it,
// and they look for the warnings above. A schema error raised by a named value's
// conversion ("log_level: verbose") is placed at the value, not at the map
// that holds it. Never throw.
ParseReport ParseStringWithReport(const std::string &source, const std::string &content);
ParseReport ParseFileWithReport(const std::string &file);
}  // namespace nerivant::inline v1::sdk::configuration
