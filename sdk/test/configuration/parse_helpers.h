#pragma once

#include <gtest/gtest.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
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

// The fields every nwp exporter record shares, as a test expects them.
struct NwpExporterExpectation
{
  std::string endpoint;
  std::string ca_file;
  std::string key_file;
  std::string cert_file;
  std::map<std::string, std::string> headers;
  std::string headers_list;
  std::string compression;
  std::size_t timeout;
};

template <class Record>
void ExpectNwpExporterFields(const Record &record, const NwpExporterExpectation &expected)
{
  EXPECT_EQ(record.endpoint, expected.endpoint);
  ASSERT_NE(record.tls, nullptr);
  EXPECT_EQ(record.tls->ca_file, expected.ca_file);
  EXPECT_EQ(record.tls->key_file, expected.key_file);
  EXPECT_EQ(record.tls->cert_file, expected.cert_file);
  ASSERT_NE(record.headers, nullptr);
  EXPECT_EQ(record.headers->kv_map, expected.headers);
  EXPECT_EQ(record.headers_list, expected.headers_list);
  EXPECT_EQ(record.compression, expected.compression);
  EXPECT_EQ(record.timeout, expected.timeout);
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
