#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "nerivant/testing/scratch_directory.h"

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

// `text` with every occurrence of `path` removed, so that expected
// diagnostics can be written as ":LINE:COL: ...".
inline std::string WithoutPath(std::string text, const std::string &path)
{
  for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at))
  {
    text.erase(at, path.size());
  }
  return text;
}

// Runs `nrvt-config <arguments>` through the shell (arguments are written
// as shell words), with `environment` ("NAME=value ...") in front.
inline ToolRun RunTool(const std::string &arguments, const std::string &environment = "")
{
  const nerivant::testing::ScratchDirectory capture;
  const std::string out = capture / "out";
  const std::string err = capture / "err";
  const std::string command =
      environment + " " + NRVT_CONFIG_BINARY + " " + arguments + " >" + out + " 2>" + err;
  const int status = std::system(command.c_str());
  ToolRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out       = ReadFile(out);
  run.err       = ReadFile(err);
  return run;
}
}  // namespace nerivant::tools::testing
