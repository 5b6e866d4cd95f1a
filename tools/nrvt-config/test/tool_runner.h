#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace nerivant::tools::testing
{
// What one run of the tool printed and returned.
struct ToolRun
{
  int exit_code{-1};
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::string &path)
{
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// Runs `nrvt-config <arguments>` through the shell (arguments are written
// as shell words), with `environment` ("NAME=value ...") in front.
inline ToolRun RunTool(const std::string &arguments, const std::string &environment = "")
{
  // ctest runs tests in parallel processes: each captures into its own files.
  const std::string base = ::testing::TempDir() + "nrvt_config_run." + std::to_string(::getpid());
  const std::string command = environment + " " + NRVT_CONFIG_BINARY + " " + arguments + " >" +
                              base + ".out 2>" + base + ".err";
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out       = ReadFile(base + ".out");
  run.err       = ReadFile(base + ".err");
  return run;
}

// Writes `content` to a file of that name in the test's scratch directory
// and returns its path.
inline std::string WriteFile(const std::string &name, const std::string &content)
{
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}
}  // namespace nerivant::tools::testing
