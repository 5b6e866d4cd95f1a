// The settings shared by every nwp transport: what each model field becomes,
// and which values stop the exporter from being built.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "configuration/log_capture.h"
#include "nerivant/exporters/nwp/client_options.h"
#include "nerivant/sdk/configuration/nwp_grpc_log_record_exporter_configuration.h"
#include "nerivant/sdk/configuration/nwp_http_span_exporter_configuration.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"

namespace nerivant::exporters::nwp
{
namespace
{
using sdk::configuration::HeadersConfiguration;
using sdk::configuration::UnsupportedException;
using sdk::configuration::testing::LogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Matches a callable that throws UnsupportedException with that message.
template <class Matcher>
auto Throws(Matcher message)
{
  return ::testing::ThrowsMessage<UnsupportedException>(message);
}

MATCHER_P2(IsHeader, name, value, "")
{
  return arg.name == name && arg.value == value;
}

TEST(ParseHeaders, MergesBothSourcesTrimmedAndDecoded)
{
  HeadersConfiguration headers;
  headers.kv_map = {{"x-api-key", "secret-1"}, {"X-Empty", ""}};
  LogCapture log;
  const std::vector<Header> parsed = ParseHeaders(
      &headers, " tenant = acme%20corp , ,x-api-key=secret-2,auth=Bearer a=b%2Cc,orphan-secret,");
  EXPECT_THAT(parsed,
              ElementsAre(IsHeader("X-Empty", ""), IsHeader("x-api-key", "secret-1"),
                          IsHeader("tenant", "acme corp"), IsHeader("auth", "Bearer a=b,c")));
  // One line per skipped entry, naming headers but never a value.
  const std::vector<std::string> warnings = log.Lines(LogCapture::LogLevel::Warning);
  EXPECT_THAT(warnings, ElementsAre(HasSubstr("first is kept: x-api-key"),
                                    HasSubstr("headers_list entry 5 has no '='")));
  for (const std::string &line : log.Lines())
  {
    EXPECT_THAT(line, Not(HasSubstr("secret")));
  }
}

TEST(ParseHeaders, NamesDifferingOnlyInCaseAreOneHeader)
{
  LogCapture log;
  EXPECT_THAT(ParseHeaders(nullptr, "Authorization=one,authorization=two"),
              ElementsAre(IsHeader("Authorization", "one")));
}

// Names and values that would corrupt the request on the wire.
TEST(ParseHeaders, RefusesWhatWouldCorruptTheRequest)
{
  struct Case
  {
    const char *list;
    const char *expected;
  };
  const Case cases[] = {
      {"=value", "Invalid nwp header name: \"\""},
      {"bad name=value", "Invalid nwp header name: \"bad name\""},
      {"x:y=value", "Invalid nwp header name: \"x:y\""},
      {"x-injected=secret%0D%0AEvil: 1",
       "Line break or NUL in the value of nwp header: x-injected"},
      {"x-nul=sec%00ret", "Line break or NUL in the value of nwp header: x-nul"},
  };
  for (const Case &c : cases)
  {
    EXPECT_THAT([&] { ParseHeaders(nullptr, c.list); }, Throws(c.expected)) << c.list;
  }
  HeadersConfiguration headers;
  headers.kv_map = {{"x-key", "line\nbreak"}};
  EXPECT_THAT([&] { ParseHeaders(&headers, ""); },
              Throws("Line break or NUL in the value of nwp header: x-key"));
  headers.kv_map = {{"bad\x01name", "v"}};
  EXPECT_THAT([&] { ParseHeaders(&headers, ""); }, Throws("Invalid nwp header name: \"bad?name\""));
}

TEST(ParseCompression, AcceptsNoneAndGzipOnly)
{
  EXPECT_EQ(ParseCompression(""), Compression::kNone);
  EXPECT_EQ(ParseCompression("none"), Compression::kNone);
  EXPECT_EQ(ParseCompression("gzip"), Compression::kGzip);
  for (const char *value : {"GZIP", "br", "deflate", " gzip"})
  {
    EXPECT_THAT([&] { ParseCompression(value); },
                Throws(std::string("Unsupported nwp compression (use gzip or none): ") + value));
  }
}

TEST(ParseTimeout, RefusesZeroAndCapsWhatWouldOverflow)
{
  EXPECT_EQ(ParseTimeout(1), std::chrono::milliseconds(1));
  EXPECT_EQ(ParseTimeout(10000), std::chrono::milliseconds(10000));
  EXPECT_EQ(ParseTimeout(~std::size_t{0}), std::chrono::hours(24 * 100));
  EXPECT_THAT([] { ParseTimeout(0); }, Throws("nwp exporter timeout must be at least 1 ms: 0"));
}

class TlsFilesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/nwp-tls-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    std::ofstream(Path("ca.pem")) << "CA PEM";
    std::ofstream(Path("cert.pem")) << "CERT PEM";
    std::ofstream(Path("key.pem")) << "KEY PEM";
    std::ofstream(Path("empty.pem")).flush();
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string Path(const char *name) const { return directory_ + "/" + name; }

  std::string directory_;
};

TEST_F(TlsFilesTest, ReadsTheConfiguredFiles)
{
  const TlsCredentials all = ReadTlsCredentials(Path("ca.pem"), Path("cert.pem"), Path("key.pem"));
  EXPECT_EQ(all.ca_pem, "CA PEM");
  EXPECT_EQ(all.cert_pem, "CERT PEM");
  EXPECT_EQ(all.key_pem, "KEY PEM");
  const TlsCredentials ca_only = ReadTlsCredentials(Path("ca.pem"), "", "");
  EXPECT_EQ(ca_only.ca_pem, "CA PEM");
  EXPECT_TRUE(ca_only.cert_pem.empty());
}

TEST_F(TlsFilesTest, UnusableFilesFailNamingThePath)
{
  struct Case
  {
    std::string ca, cert, key, expected;
  };
  const std::string missing = Path("missing.pem");
  const Case cases[]        = {
             {missing, "", "", "Cannot read tls ca_file: " + missing + " (No such file or directory)"},
             {"", missing, Path("key.pem"), "Cannot read tls cert_file: " + missing},
             {"", Path("cert.pem"), missing, "Cannot read tls key_file: " + missing},
             {directory_, "", "", "Cannot read tls ca_file: " + directory_ + " (Is a directory)"},
             {Path("empty.pem"), "", "", "Cannot read tls ca_file: " + Path("empty.pem") + " (empty)"},
             // Never read to the end: the size bound stops it.
             {"/dev/zero", "", "", "Cannot read tls ca_file: /dev/zero (larger than 1 MiB)"},
             {"", Path("cert.pem"), "", "nwp tls cert_file given without key_file: " + Path("cert.pem")},
             {"", "", Path("key.pem"), "nwp tls key_file given without cert_file: " + Path("key.pem")},
  };
  for (const Case &c : cases)
  {
    EXPECT_THAT([&] { ReadTlsCredentials(c.ca, c.cert, c.key); }, Throws(HasSubstr(c.expected)))
        << c.expected;
  }
}

// Every nwp record (HTTP or gRPC, any signal) makes its options the same way.
TEST_F(TlsFilesTest, MakesOptionsFromHttpAndGrpcRecords)
{
  sdk::configuration::NwpHttpSpanExporterConfiguration http;
  http.endpoint               = "https://collector:4318/v1/traces";
  http.headers                = std::make_unique<HeadersConfiguration>();
  http.headers->kv_map        = {{"a", "1"}};
  http.headers_list           = "b=2";
  http.compression            = "gzip";
  http.timeout                = 2500;
  http.tls                    = std::make_unique<sdk::configuration::HttpTlsConfiguration>();
  http.tls->ca_file           = Path("ca.pem");
  const ClientOptions options = MakeClientOptions(http);
  EXPECT_EQ(options.endpoint, http.endpoint);
  EXPECT_THAT(options.headers, ElementsAre(IsHeader("a", "1"), IsHeader("b", "2")));
  EXPECT_EQ(options.compression, Compression::kGzip);
  EXPECT_EQ(options.timeout, std::chrono::milliseconds(2500));
  EXPECT_EQ(options.tls.ca_pem, "CA PEM");

  sdk::configuration::NwpGrpcLogRecordExporterConfiguration grpc;
  grpc.endpoint       = "collector:4317";
  grpc.tls            = std::make_unique<sdk::configuration::GrpcTlsConfiguration>();
  grpc.tls->cert_file = Path("cert.pem");
  EXPECT_THAT([&] { MakeClientOptions(grpc); },
              Throws("nwp tls cert_file given without key_file: " + Path("cert.pem")));
  grpc.compression = "snappy";
  EXPECT_THAT([&] { MakeClientOptions(grpc); },
              Throws("Unsupported nwp compression (use gzip or none): snappy"));
}
}  // namespace
}  // namespace nerivant::exporters::nwp
