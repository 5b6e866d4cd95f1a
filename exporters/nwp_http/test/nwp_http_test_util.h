#pragma once

// What the nwp HTTP exporter tests share: the encodings and compressions
// every signal is checked in, fast retry settings, and reading back what the
// receiver got.

#include <google/protobuf/text_format.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "nerivant/exporters/nwp/client_options.h"
#include "nerivant/exporters/nwp/encoding.h"
#include "nerivant/exporters/nwp/http_client.h"
#include "test_receiver.h"

namespace nerivant::exporters::nwp::testing
{
using sdk::configuration::NwpHttpEncoding;

struct Setting
{
  NwpHttpEncoding encoding;
  Compression compression;
  const char *name;
};

inline constexpr Setting kSettings[] = {
    {NwpHttpEncoding::protobuf, Compression::kNone, "protobuf"},
    {NwpHttpEncoding::json, Compression::kNone, "json"},
    {NwpHttpEncoding::protobuf, Compression::kGzip, "protobuf, gzip"},
    {NwpHttpEncoding::json, Compression::kGzip, "json, gzip"},
};

// Retries fast enough for tests, within a generous timeout.
inline ClientOptions FastOptions(const std::string &endpoint,
                                 Compression compression = Compression::kNone)
{
  ClientOptions options;
  options.endpoint              = endpoint;
  options.compression           = compression;
  options.timeout               = std::chrono::seconds(10);
  options.retry.max_attempts    = 4;
  options.retry.initial_backoff = std::chrono::milliseconds(10);
  options.retry.max_backoff     = std::chrono::milliseconds(40);
  return options;
}

// Every request the receiver got on `path`, decoded as `setting` says, after
// checking that each was framed that way.
template <class Request>
std::vector<Request> Received(const TestReceiver &receiver,
                              const std::string &path,
                              const Setting &setting)
{
  std::vector<Request> decoded;
  for (const ReceivedRequest &request : receiver.Requests())
  {
    if (request.path != path)
    {
      continue;
    }
    EXPECT_EQ(request.Header("Content-Type"), ContentType(setting.encoding));
    EXPECT_EQ(request.Header("Content-Encoding"),
              setting.compression == Compression::kGzip ? "gzip" : "");
    decoded.emplace_back();
    EXPECT_TRUE(Decode(request.body, setting.encoding, &decoded.back())) << request.body;
  }
  return decoded;
}

// `Message` from protobuf's text format, for readable expectations.
template <class Message>
Message FromText(const std::string &text)
{
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

inline ::testing::AssertionResult SameMessage(const google::protobuf::Message &expected,
                                              const google::protobuf::Message &actual)
{
  google::protobuf::util::MessageDifferencer differencer;
  std::string report;
  differencer.ReportDifferencesToString(&report);
  if (differencer.Compare(expected, actual))
  {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << report;
}

// A response body of `Response` reporting a partial success.
template <class Response>
ScriptedResponse PartialSuccess(const Setting &setting,
                                std::uint64_t rejected,
                                const std::string &message)
{
  Response response;
  response.mutable_partial_success()->set_rejected_count(rejected);
  response.mutable_partial_success()->set_error_message(message);
  ScriptedResponse answer;
  answer.body         = *Encode(response, setting.encoding);
  answer.content_type = ContentType(setting.encoding);
  return answer;
}
}  // namespace nerivant::exporters::nwp::testing
