#pragma once

// Finding and reading a configuration file, shared by the parser's entry
// point and by parse reports. Internal to the YAML library.

#include <string>

namespace nerivant::inline v1::sdk::configuration
{
// `file`, else the value of NRVT_CONFIG_FILE, else "config.yaml".
std::string ResolveConfigurationFileName(const std::string &file);

// The whole file; false when it cannot be opened or read (a directory, an
// I/O error, not enough memory), so a half-read file is never parsed.
bool ReadConfigurationFile(const std::string &name, std::string &content) noexcept;
}  // namespace nerivant::inline v1::sdk::configuration
