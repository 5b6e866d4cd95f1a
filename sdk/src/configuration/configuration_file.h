#pragma once

// Finding and reading a configuration file, shared by the parser's entry
// point and by parse reports. Internal to the YAML library.

#include <cstddef>
#include <optional>
#include <string>

namespace nerivant::inline v1::sdk::configuration
{
// Larger files are refused: no configuration comes near it, and reading
// one must not exhaust memory.
inline constexpr std::size_t kMaxConfigurationFileSize = 64 * 1024 * 1024;

// `file`, else the value of NRVT_CONFIG_FILE, else "config.yaml".
std::string ResolveConfigurationFileName(const std::string &file);

// A file's whole content, or why there is none.
struct ConfigurationFileContent
{
  std::optional<std::string> content;
  std::string problem;  // e.g. "not a regular file"; empty when read
};

// Reads a regular file of at most kMaxConfigurationFileSize bytes. Anything
// else (a directory, a device, a FIFO, a socket) is refused without blocking
// and without reading, and a file that cannot be read whole is refused
// rather than parsed in part.
ConfigurationFileContent ReadConfigurationFile(const std::string &name) noexcept;
}  // namespace nerivant::inline v1::sdk::configuration
