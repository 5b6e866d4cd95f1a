#pragma once

#include <ostream>
#include <string>

namespace nerivant::tools
{
// Writes the effective configuration of `file` to `out`, as YAML or as JSON
// (`format` "yaml" or "json"): what the SDK gets once environment references
// are substituted, defaults filled in and aliases and merges resolved. An
// empty `file` means the file ParseFile would read. Header values are
// "<redacted>" unless `show_secrets`. Otherwise the output parses back to
// the same configuration, except where a substituted value itself holds
// "${", which gets a warning on `err`. Problems go to `err` as
// "FILE:LINE:COL: error: MESSAGE". Returns 0 when printed, 1 when the file
// is invalid, 2 when it cannot be read or the format is unknown.
int RunPrint(const std::string &file,
             const std::string &format,
             bool show_secrets,
             std::ostream &out,
             std::ostream &err);
}  // namespace nerivant::tools
