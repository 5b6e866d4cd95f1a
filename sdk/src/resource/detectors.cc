/*
 * Builds resources describing the host, process, container and service from system calls, /proc
 * files and the environment. Each detect function fills an attribute map and returns a Resource. A
 * factory wraps each one in FunctionDetector, which turns any exception into an empty resource.
 * Container detection looks for a 64-digit hexadecimal run in cgroup text and falls back to
 * mountinfo.
 */
#include "nerivant/sdk/resource/detectors.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>

#include "nerivant/sdk/common/env_variables.h"

namespace nerivant::inline v1::sdk::resource
{
namespace
{
// Reads a small /proc file whole; empty when it cannot be read.
std::string ReadSmallFile(const char *path)
{
  std::ifstream in(path);
  // A file that cannot be opened, for example without /proc, gives an empty string, and the
  // container parsers find nothing in it.
  if (!in)
  {
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsHex(char c)
{
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The run of hexadecimal digits starting at `pos` when it is exactly 64 long
// and not part of a longer run.
std::optional<std::string> IdAt(std::string_view text, std::size_t pos)
{
  constexpr std::size_t kIdLength = 64;
  // A hex digit just before pos means pos is inside a longer run, so that run's tail is not taken
  // as an id.
  if (pos > 0 && IsHex(text[pos - 1]))
  {
    return std::nullopt;
  }
  std::size_t end = pos;
  while (end < text.size() && IsHex(text[end]))
  {
    ++end;
  }
  // Only exactly 64 digits count: a 40-digit hash, or a 65-digit run, is rejected.
  if (end - pos != kIdLength)
  {
    return std::nullopt;
  }
  return std::string(text.substr(pos, kIdLength));
}

class FunctionDetector final : public ResourceDetector
{
public:
  explicit FunctionDetector(Resource (*detect)()) : detect_(detect) {}
  Resource Detect() override
  {
    try
    {
      return detect_();
    }
    catch (...)  // out of memory: detection is best effort
    {
      return Resource();
    }
  }

private:
  Resource (*detect_)();
};

Resource DetectHost()
{
  ResourceAttributes attributes;
  std::array<char, 256> name{};
  // The size passed is one less than the zero-filled buffer, so the last byte stays a terminator
  // even if the name is truncated. An empty name adds no attribute.
  if (gethostname(name.data(), name.size() - 1) == 0 && name[0] != '\0')
  {
    attributes.insert_or_assign("host.name", std::string(name.data()));
  }
  struct utsname system;
  if (uname(&system) == 0)
  {
    attributes.insert_or_assign("host.arch", detail::HostArch(system.machine));
    std::string os = system.sysname;
    for (char &c : os)
    {
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    attributes.insert_or_assign("os.type", os);
  }
  return Resource(attributes);
}

Resource DetectProcess()
{
  ResourceAttributes attributes;
  attributes.insert_or_assign("process.pid", static_cast<std::int64_t>(getpid()));
  attributes.insert_or_assign("process.parent_pid", static_cast<std::int64_t>(getppid()));
  std::array<char, 4096> path{};
  // readlink does not terminate its output, so the string is built from the returned length. A
  // failure (-1) or an empty result adds neither executable attribute.
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length > 0)
  {
    const std::string executable(path.data(), static_cast<std::size_t>(length));
    attributes.insert_or_assign("process.executable.path", executable);
    // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is the
    // name. /usr/bin/app gives app.
    attributes.insert_or_assign("process.executable.name",
                                executable.substr(executable.find_last_of('/') + 1));
  }
  struct passwd entry;
  struct passwd *found = nullptr;
  std::array<char, 4096> buffer{};
  // A uid with no passwd entry leaves found null, so no owner is added.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_name != nullptr)
  {
    attributes.insert_or_assign("process.owner", std::string(found->pw_name));
  }
  return Resource(attributes);
}

Resource DetectContainer()
{
  // The cgroup id wins when there is one, and mountinfo is read only otherwise. No id at all gives
  // an empty resource.
  auto id = detail::ContainerIdFromCgroup(ReadSmallFile("/proc/self/cgroup"));
  if (!id)
  {
    id = detail::ContainerIdFromMountinfo(ReadSmallFile("/proc/self/mountinfo"));
  }
  if (!id)
  {
    return Resource();
  }
  return Resource(ResourceAttributes{{"container.id", *id}});
}

// A version 4 UUID, made once per process.
const std::string &InstanceId()
{
  // A function-local static is initialised once, even when first calls race, so every call reports
  // the same id for the life of the process.
  static const std::string id = []
  {
    std::random_device device;
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::array<std::uint8_t, 16> bytes{};
    for (auto &byte : bytes)
    {
      byte = static_cast<std::uint8_t>(generator());
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
      // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 layout of 36 characters.
      if (i == 4 || i == 6 || i == 8 || i == 10)
      {
        text += '-';
      }
      text += kHex[bytes[i] >> 4];
      text += kHex[bytes[i] & 0x0f];
    }
    return text;
  }();
  return id;
}

Resource DetectService()
{
  ResourceAttributes attributes{{"service.instance.id", InstanceId()}};
  std::string name;
  // service.name is added only when the variable exists and is non-empty; the instance id is
  // always added.
  if (sdk::common::GetStringEnvironmentVariable("NRVT_SERVICE_NAME", name) && !name.empty())
  {
    attributes.insert_or_assign("service.name", name);
  }
  return Resource(attributes);
}
}  // namespace

namespace detail
{
// Keeps the last 64-digit run in the text, so a later line overrides an earlier one. After a run,
// pos jumps past it so its inner positions are not retried. The loop's ++pos then skips the
// non-hex character that ended the run.
std::optional<std::string> ContainerIdFromCgroup(std::string_view text)
{
  std::optional<std::string> found;
  for (std::size_t pos = 0; pos < text.size(); ++pos)
  {
    if (IsHex(text[pos]))
    {
      if (auto id = IdAt(text, pos))
      {
        found = std::move(id);
      }
      while (pos < text.size() && IsHex(text[pos]))
      {
        ++pos;
      }
    }
  }
  return found;
}

std::optional<std::string> ContainerIdFromMountinfo(std::string_view text)
{
  constexpr std::string_view kMarker = "/containers/";
  // Returns the first occurrence of the marker that is directly followed by a 64-digit id. Each
  // search resumes one past the previous hit.
  for (std::size_t pos = text.find(kMarker); pos != std::string_view::npos;
       pos             = text.find(kMarker, pos + 1))
  {
    if (auto id = IdAt(text, pos + kMarker.size()))
    {
      return id;
    }
  }
  return std::nullopt;
}

// Normalises uname machine names: x86_64 gives amd64, armv7l gives arm32, and an unlisted value
// such as riscv64 is returned unchanged.
std::string HostArch(std::string_view machine)
{
  if (machine == "x86_64" || machine == "amd64")
  {
    return "amd64";
  }
  if (machine == "aarch64" || machine == "arm64")
  {
    return "arm64";
  }
  if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686")
  {
    return "x86";
  }
  if (machine.starts_with("armv") || machine == "arm")
  {
    return "arm32";
  }
  if (machine == "ppc64" || machine == "ppc64le")
  {
    return "ppc64";
  }
  if (machine == "s390x")
  {
    return "s390x";
  }
  return std::string(machine);
}
}  // namespace detail

// Each factory wraps a plain function, and detection runs again on every Detect call.
std::unique_ptr<ResourceDetector> CreateHostResourceDetector()
{
  return std::make_unique<FunctionDetector>(&DetectHost);
}

std::unique_ptr<ResourceDetector> CreateProcessResourceDetector()
{
  return std::make_unique<FunctionDetector>(&DetectProcess);
}

std::unique_ptr<ResourceDetector> CreateContainerResourceDetector()
{
  return std::make_unique<FunctionDetector>(&DetectContainer);
}

std::unique_ptr<ResourceDetector> CreateServiceResourceDetector()
{
  return std::make_unique<FunctionDetector>(&DetectService);
}
}  // namespace nerivant::inline v1::sdk::resource
