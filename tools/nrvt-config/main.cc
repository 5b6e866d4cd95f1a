// nrvt-config: checks configuration files, shows the configuration the SDK
// will really get, and runs it with synthetic telemetry.

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "nerivant/sdk/common/global_log_handler.h"
#include "print_command.h"
#include "run_command.h"
#include "validate_command.h"

int main(int argc, char **argv)
{
  // Everything the tool has to say comes as diagnostics; the SDK's own log
  // lines would only repeat them.
  nerivant::sdk::common::internal_log::GlobalLogHandler::SetLogLevel(
      nerivant::sdk::common::internal_log::LogLevel::None);

  CLI::App app{
      "Checks nerivant configuration files, prints the effective configuration, and runs a "
      "configuration with synthetic telemetry."};
  app.set_version_flag("--version", NERIVANT_TOOL_VERSION);
  // Exactly one subcommand must be given; none or several raise a CLI::ParseError, which the catch
  // below turns into exit code 2.
  app.require_subcommand(1);

  // These variables are written by app.parse; when a flag or option is absent, the value set here
  // stands. strict and parse_only belong to validate only.
  bool strict     = false;
  bool parse_only = false;
  // Gathers every positional FILE given to validate, in order; it stays empty when none is given
  // and is passed on as it is.
  std::vector<std::string> files;
  CLI::App *validate = app.add_subcommand(
      "validate",
      "Check files; errors, unknown keys and values that cannot be right are printed as "
      "FILE:LINE:COL: severity: message. A file that parses is then built with every builder "
      "nerivant ships, in a dry form, so that components without a builder (\"No builder for "
      "...\") and settings a builder refuses are errors at their place in the file. The dry "
      "build binds no port, opens no file for writing, connects nowhere and exports nothing; "
      "it cannot find what only the live system shows (a port in use, a directory that is not "
      "writable, an unreachable endpoint). Without FILE, reads $NRVT_CONFIG_FILE or "
      "./config.yaml. Exit 0 valid, 1 invalid, 2 usage error or unreadable file.");
  validate->add_flag("--strict", strict, "Treat warnings as errors");
  validate->add_flag("--no-build", parse_only, "Only parse and check the file; do not build it");
  validate->add_option("FILE", files, "Configuration files");

  // IsMember rejects anything but "yaml" or "json" at parse time, so RunPrint's own format check
  // is only reached when it is called some other way.
  std::string format = "yaml";
  bool show_secrets  = false;
  std::string file;
  CLI::App *print = app.add_subcommand(
      "print",
      "Print the effective configuration: environment references substituted, defaults filled "
      "in, aliases and merges resolved. Header values are printed as <redacted>. Without FILE, "
      "reads $NRVT_CONFIG_FILE or ./config.yaml.");
  print->add_option("--format", format, "Output format")
      ->check(CLI::IsMember({"yaml", "json"}))
      ->capture_default_str();
  print->add_flag("--show-secrets", show_secrets,
                  "Print header values (usually credentials) instead of <redacted>");
  print->add_option("FILE", file, "Configuration file");

  // The rate is bound straight into run_options, but the duration goes through a plain double
  // first, because RunOptions holds a std::chrono duration; it is converted only once the run
  // subcommand has parsed.
  nerivant::tools::RunOptions run_options;
  double duration_seconds = 10.0;
  CLI::App *run           = app.add_subcommand(
                "run",
                "Build the file with every builder nerivant ships, install it, and emit synthetic "
                          "telemetry through it: requests as small trace trees (a server span with a client and an "
                          "internal child, attributes, an event, now and then an error), a counter, an up-down "
                          "counter, a histogram, an observable gauge, and log records of several severities "
                          "inside and outside spans. Stops when the duration ends or at SIGINT/SIGTERM, then "
                          "flushes and shuts every provider down so nothing buffered is lost. Progress goes to "
                          "stderr: a live line on a terminal, a summary at the end. Without FILE, reads "
                          "$NRVT_CONFIG_FILE or ./config.yaml. Exit 0 when everything was exported, 1 invalid "
                          "file, build failure or incomplete shutdown, 2 usage error or unreadable file.");
  // NonNegativeNumber lets 0 through, and RunTelemetry reads 0 as running until a signal arrives.
  run->add_option("--duration", duration_seconds, "Seconds to run; 0 runs until interrupted")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  // PositiveNumber excludes 0, which keeps the period of 1.0 / rate in RunTelemetry finite.
  run->add_option("--rate", run_options.rate, "Traces (requests) per second")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  run->add_option("FILE", run_options.file, "Configuration file");

  try
  {
    app.parse(argc, argv);
  }
  catch (const CLI::ParseError &e)
  {
    // app.exit prints the help text, the version or the usage error and returns CLI11's code. Any
    // nonzero code becomes 2, so every usage error has the same exit code.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;  // --help and --version succeed; usage errors are 2
  }

  // Only one subcommand can have parsed, so print is reached by elimination when neither validate
  // nor run did.
  if (validate->parsed())
  {
    return nerivant::tools::RunValidate(files, strict, parse_only, std::cout, std::cerr);
  }
  if (run->parsed())
  {
    run_options.duration = std::chrono::duration<double>(duration_seconds);
    // Whether stderr is a terminal decides if RunTelemetry draws the live progress line with its
    // cursor escape codes.
    return nerivant::tools::RunTelemetry(run_options, std::cerr, ::isatty(STDERR_FILENO) != 0);
  }
  return nerivant::tools::RunPrint(file, format, show_secrets, std::cout, std::cerr);
}
