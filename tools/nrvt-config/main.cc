// nrvt-config: checks configuration files and shows the configuration the
// SDK will really get.

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "nerivant/sdk/common/global_log_handler.h"
#include "print_command.h"
#include "validate_command.h"

int main(int argc, char **argv)
{
  // Everything the tool has to say comes as diagnostics; the SDK's own log
  // lines would only repeat them.
  nerivant::sdk::common::internal_log::GlobalLogHandler::SetLogLevel(
      nerivant::sdk::common::internal_log::LogLevel::None);

  CLI::App app{"Checks nerivant configuration files and prints the effective configuration."};
  app.set_version_flag("--version", NERIVANT_TOOL_VERSION);
  app.require_subcommand(1);

  bool strict = false;
  std::vector<std::string> files;
  CLI::App *validate = app.add_subcommand(
      "validate",
      "Check files; errors, unknown keys and values that cannot be right are printed as "
      "FILE:LINE:COL: severity: message. Without FILE, reads $NRVT_CONFIG_FILE or "
      "./config.yaml. Exit 0 valid, 1 invalid, 2 usage error or unreadable file.");
  validate->add_flag("--strict", strict, "Treat warnings as errors");
  validate->add_option("FILE", files, "Configuration files");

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

  try
  {
    app.parse(argc, argv);
  }
  catch (const CLI::ParseError &e)
  {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;  // --help and --version succeed; usage errors are 2
  }

  if (validate->parsed())
  {
    return nerivant::tools::RunValidate(files, strict, std::cout, std::cerr);
  }
  return nerivant::tools::RunPrint(file, format, show_secrets, std::cout, std::cerr);
}
