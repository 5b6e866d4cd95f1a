// Runs Prometheus' own checker on an exposition.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace nerivant::exporter::prometheus::testing
{
// What `promtool check metrics` says about `text` (its lint findings and
// parse errors), empty when it finds nothing; "promtool failed: ..." when
// it exits with an error but prints nothing.
inline std::string PromtoolCheckMetrics(const std::string &text)
{
  char path[]  = "/tmp/nrvt_promtool_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0)
  {
    return "cannot create a temporary file";
  }
  close(fd);
  std::ofstream(path) << text;
  const std::string command = std::string("promtool check metrics < ") + path + " 2>&1";
  std::string output;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
  {
    std::remove(path);
    return "cannot run promtool";
  }
  char buffer[512];
  while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
  {
    output += buffer;
  }
  const int status = pclose(pipe);
  std::remove(path);
  if (output.empty() && status != 0)
  {
    return "promtool failed: status " + std::to_string(status);
  }
  return output;
}
}  // namespace nerivant::exporter::prometheus::testing
