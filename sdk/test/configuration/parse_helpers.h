#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "log_capture.h"
#include "nerivant/sdk/configuration/configuration.h"
#include "nerivant/sdk/configuration/yaml_configuration_parser.h"

namespace nerivant::sdk::configuration::testing
{
// The first line of most test texts: format 1.1 reads every key.
inline const std::string kHeader = "file_format: \"1.1\"\n";

// What parsing a text gave: the model (null on failure) and the Error lines.
struct Parsed
{
  std::unique_ptr<Configuration> model;
  std::vector<std::string> errors;
  std::vector<std::string> lines;  // every level, "<Level>: <message>"
};

// Parses `text` under the name "t.yaml", capturing the log.
inline Parsed ParseText(const std::string &text)
{
  LogCapture capture;
  Parsed parsed;
  parsed.model  = YamlConfigurationParser::ParseString("t.yaml", text);
  parsed.errors = capture.Lines(LogCapture::LogLevel::Error);
  parsed.lines  = capture.Lines();
  return parsed;
}

// "<t.yaml>:3[5](42): message" as "3:5 message", so tables need not spell
// out byte offsets.
inline std::string Brief(const std::string &error)
{
  static const std::regex kLocation(R"(^<t\.yaml>:(\d+)\[(\d+)\]\(\d+\): )");
  std::smatch match;
  if (!std::regex_search(error, match, kLocation))
  {
    return error;
  }
  return match[1].str() + ":" + match[2].str() + " " + match.suffix().str();
}

// `base` as the record type T; a record of another type is a test failure.
template <class T, class Base>
const T &As(const std::unique_ptr<Base> &base)
{
  const T *derived = dynamic_cast<const T *>(base.get());
  if (derived == nullptr)
  {
    ADD_FAILURE() << "wrong record type";
    static const T kEmpty{};
    return kEmpty;
  }
  return *derived;
}

// A text that must be refused with one Error line, in Brief form.
struct ErrorCase
{
  std::string yaml;
  std::string expected;  // "line:col message"
};

inline void ExpectErrors(const std::vector<ErrorCase> &cases)
{
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.yaml);
    const Parsed parsed = ParseText(c.yaml);
    EXPECT_EQ(parsed.model, nullptr);
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(Brief(parsed.errors[0]), c.expected);
  }
}
}  // namespace nerivant::sdk::configuration::testing
