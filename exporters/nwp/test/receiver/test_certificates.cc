/*
 * Creates a temporary directory under TMPDIR (or /tmp when TMPDIR is unset or empty), writes the
 * two extension files there, then shells out to openssl to make two self-signed authorities, and a
 * server and a client certificate signed by "ca". Run executes each command inside that directory
 * and turns a nonzero exit status into an exception carrying openssl's output. The destructor
 * deletes the whole directory.
 */
#include "test_certificates.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace nerivant::inline v1::exporters::nwp::testing
{
namespace
{
// P-256 keys: generated in milliseconds, accepted by every TLS stack.
constexpr const char *kNewKey = "-newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes";
}  // namespace

TestCertificates::TestCertificates()
{
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/nerivant-tls-XXXXXX";
  // mkdtemp overwrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
  // rather than the string's own buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr)
  {
    throw std::runtime_error("cannot create a temporary directory from " + pattern);
  }
  directory_ = buffer.data();

  std::ofstream(Path("server.ext")) << "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                    << "extendedKeyUsage=serverAuth\n";
  std::ofstream(Path("client.ext")) << "extendedKeyUsage=clientAuth\n";
  const std::string key = kNewKey;
  for (const char *authority : {"ca", "other-ca"})
  {
    Run("openssl req -x509 " + key + " -days 2 -subj /CN=nerivant-test-" + authority + " -keyout " +
        authority + ".key -out " + authority + ".pem");
  }
  for (const char *leaf : {"server", "client"})
  {
    const std::string name = leaf;
    Run("openssl req " + key + " -subj /CN=" + (name == "server" ? "localhost" : "nwp-client") +
        " -keyout " + name + ".key -out " + name + ".csr");
    // -CAcreateserial makes a serial file in the directory on the first signing, and the second
    // signing reuses it.
    Run("openssl x509 -req -days 2 -in " + name + ".csr -CA ca.pem -CAkey ca.key" +
        " -CAcreateserial -extfile " + name + ".ext -out " + name + ".pem");
  }
}

TestCertificates::~TestCertificates()
{
  std::error_code ignored;
  // The error_code overload reports failure instead of throwing, which a destructor must not do.
  std::filesystem::remove_all(directory_, ignored);
}

void TestCertificates::Run(const std::string &command) const
{
  const std::string log = Path("openssl.log");
  // Every command overwrites the same log file, so on failure the message holds only the output of
  // the command that failed.
  if (std::system(("cd '" + directory_ + "' && " + command + " > '" + log + "' 2>&1").c_str()) != 0)
  {
    std::ostringstream output;
    output << std::ifstream(log).rdbuf();
    throw std::runtime_error("openssl failed: " + command + "\n" + output.str());
  }
}
}  // namespace nerivant::inline v1::exporters::nwp::testing
