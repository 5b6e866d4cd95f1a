#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace nerivant::tools
{
struct RunOptions
{
  std::string file;                              // empty: $NRVT_CONFIG_FILE or ./config.yaml
  std::chrono::duration<double> duration{10.0};  // zero: until SIGINT or SIGTERM
  double rate{10.0};                             // traces per second, above zero
};

// Builds the file with every shipped builder, installs it and emits
// synthetic traces, metrics and log records through the process-wide API
// until the duration ends or SIGINT/SIGTERM arrives; then flushes and shuts
// every provider down. Progress goes to `status`: one live line when it is
// a terminal, and a summary at the end in any case. Returns 0 when
// everything was exported, 1 when the file is invalid, cannot be built, or
// shutting down failed (the reason is written to `status`), 2 when the file
// cannot be read.
int RunTelemetry(const RunOptions &options, std::ostream &status, bool status_is_terminal);
}  // namespace nerivant::tools
