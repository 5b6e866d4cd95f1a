#pragma once

// TLS material made for one test run with the openssl command line.

#include <string>

namespace nerivant::inline v1::exporters::nwp::testing
{
// A certificate authority with a server certificate (for 127.0.0.1 and
// localhost) and a client certificate it signed, and a second, unrelated
// authority. Everything lives in a private temporary directory (mode 0700)
// removed by the destructor. Throws std::runtime_error when openssl fails.
class TestCertificates
{
public:
  TestCertificates();
  ~TestCertificates();
  TestCertificates(const TestCertificates &)            = delete;
  TestCertificates &operator=(const TestCertificates &) = delete;

  const std::string &directory() const noexcept { return directory_; }
  std::string Path(const char *name) const { return directory_ + "/" + name; }

  std::string ca_cert() const { return Path("ca.pem"); }
  std::string server_cert() const { return Path("server.pem"); }
  std::string server_key() const { return Path("server.key"); }
  std::string client_cert() const { return Path("client.pem"); }
  std::string client_key() const { return Path("client.key"); }
  std::string other_ca_cert() const { return Path("other-ca.pem"); }

private:
  void Run(const std::string &command) const;

  std::string directory_;
};
}  // namespace nerivant::inline v1::exporters::nwp::testing
