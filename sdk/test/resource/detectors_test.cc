// The shipped resource detectors: what each finds on this machine, and the
// container id parsing against the file shapes of cgroup v1, v2 and
// mountinfo.

#include "nerivant/sdk/resource/detectors.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <regex>

namespace nerivant::sdk::resource
{
namespace
{
// 64 lowercase hex characters; the "63 digits" and "65 digits" rows drop or prepend one character
// to check that the length must be exact.
const std::string kId = "3f0d8c1b2a4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8";

// Returns a pointer into the resource's attribute map, or nullptr when the key is absent; it stays
// valid only while that Resource lives, so callers keep the Resource in a local.
const common::OwnedAttributeValue *Find(const Resource &resource, const std::string &key)
{
  const auto &attributes = resource.GetAttributes();
  auto it                = attributes.find(key);
  return it == attributes.end() ? nullptr : &it->second;
}

TEST(DetectorsTest, ContainerIdFromTheFilesOfEachCgroupVersion)
{
  struct Case
  {
    const char *file;
    std::string text;
    std::optional<std::string> id;
  };
  // The v1 row repeats the id on two controller lines and expects one id. "65 digits" prepends a
  // character rather than appending one, so a longer hex run is not cut down to its last 64.
  const Case cases[] = {
      {"cgroup v1", "12:cpu,cpuacct:/docker/" + kId + "\n11:memory:/docker/" + kId + "\n", kId},
      {"cgroup v2 systemd", "0::/system.slice/docker-" + kId + ".scope\n", kId},
      {"cgroup v2 kubepods", "0::/kubepods/burstable/pod1234/cri-containerd-" + kId + "\n", kId},
      {"host", "0::/init.scope\n", std::nullopt},
      {"empty", "", std::nullopt},
      {"63 digits", "0::/docker/" + kId.substr(1) + "\n", std::nullopt},
      {"65 digits", "0::/docker/a" + kId + "\n", std::nullopt},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(detail::ContainerIdFromCgroup(c.text), c.id) << c.file;
  }
  // Only the second line carries a path under /var/lib/docker/containers/<id>/; the overlay root
  // line alone gives nullopt below.
  const std::string mountinfo =
      "1 0 0:1 / / rw - overlay overlay rw\n"
      "2 1 8:1 /var/lib/docker/containers/" +
      kId + "/hostname /etc/hostname rw - ext4 /dev/sda1 rw\n";
  EXPECT_EQ(detail::ContainerIdFromMountinfo(mountinfo), kId);
  EXPECT_EQ(detail::ContainerIdFromMountinfo("1 0 0:1 / / rw - overlay overlay rw\n"),
            std::nullopt);
}

TEST(DetectorsTest, HostArchNames)
{
  // uname machine strings mapped to arch names; s390x and riscv64 are expected back unchanged.
  const std::pair<const char *, const char *> cases[] = {
      {"x86_64", "amd64"},  {"aarch64", "arm64"}, {"i686", "x86"},       {"armv7l", "arm32"},
      {"ppc64le", "ppc64"}, {"s390x", "s390x"},   {"riscv64", "riscv64"}};
  for (const auto &[machine, arch] : cases)
  {
    EXPECT_EQ(detail::HostArch(machine), arch) << machine;
  }
}

// Runs the real detectors, so values are compared with the live process: getpid, getppid and the
// test binary's name.
TEST(DetectorsTest, HostAndProcessDescribeThisProcess)
{
  const Resource host = CreateHostResourceDetector()->Detect();
  ASSERT_NE(Find(host, "host.name"), nullptr);
  EXPECT_FALSE(std::get<std::string>(*Find(host, "host.name")).empty());
  EXPECT_NE(Find(host, "host.arch"), nullptr);
  EXPECT_EQ(std::get<std::string>(*Find(host, "os.type")), "linux");

  const Resource process = CreateProcessResourceDetector()->Detect();
  EXPECT_EQ(std::get<std::int64_t>(*Find(process, "process.pid")), getpid());
  EXPECT_EQ(std::get<std::int64_t>(*Find(process, "process.parent_pid")), getppid());
  EXPECT_EQ(std::get<std::string>(*Find(process, "process.executable.name")), "resource_test");
  // The process detector is expected not to report command arguments.
  EXPECT_EQ(Find(process, "process.command_args"), nullptr);
}

TEST(DetectorsTest, ServiceInstanceIdIsOneUuidPerProcessAndNameComesFromTheEnvironment)
{
  // Cleared first so a name set in the test environment cannot reach the first detection.
  unsetenv("NRVT_SERVICE_NAME");
  const Resource first = CreateServiceResourceDetector()->Detect();
  EXPECT_EQ(Find(first, "service.name"), nullptr);
  const auto &id = std::get<std::string>(*Find(first, "service.instance.id"));
  // The text form of a version 4 UUID: the third group starts with 4, and the fourth starts with
  // 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(
      id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << id;

  setenv("NRVT_SERVICE_NAME", "checkout", 1);
  const Resource second = CreateServiceResourceDetector()->Detect();
  // Unset right after detection so later tests see the variable absent.
  unsetenv("NRVT_SERVICE_NAME");
  EXPECT_EQ(std::get<std::string>(*Find(second, "service.name")), "checkout");
  // A second detector, created after the environment changed, still reports the first id, so the
  // id is held per process rather than per detector.
  EXPECT_EQ(std::get<std::string>(*Find(second, "service.instance.id")), id);
}
}  // namespace
}  // namespace nerivant::sdk::resource
