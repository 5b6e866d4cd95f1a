#pragma once

// The resource detectors this SDK ships: host, process, container and
// service. Each reads what the running system offers and never fails: a
// source that is missing or unreadable leaves its attributes out.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "nerivant/sdk/resource/resource_detector.h"

namespace nerivant::inline v1::sdk::resource
{
// host.name (the kernel's host name), host.arch ("amd64", "arm64", "x86",
// "arm32", "ppc64", "s390x", or the machine name as the kernel gives it) and
// os.type ("linux", ...).
std::unique_ptr<ResourceDetector> CreateHostResourceDetector();

// process.pid, process.parent_pid, process.executable.path,
// process.executable.name and process.owner. The command line is left out on
// purpose: it often carries secrets.
std::unique_ptr<ResourceDetector> CreateProcessResourceDetector();

// container.id, read from /proc/self/cgroup (cgroup v1 and v2 paths) or
// else /proc/self/mountinfo; nothing outside a container.
std::unique_ptr<ResourceDetector> CreateContainerResourceDetector();

// service.instance.id: a random UUID made once per process, so every
// provider of the process reports the same one; service.name from the
// environment variable NRVT_SERVICE_NAME when it is set and not empty
// (attributes written in the configuration file still win over it).
std::unique_ptr<ResourceDetector> CreateServiceResourceDetector();

namespace detail
{
// The container id found in the text of /proc/self/cgroup or
// /proc/self/mountinfo: a run of exactly 64 hexadecimal digits in a path,
// the last one of the cgroup file, the one after "/containers/" in
// mountinfo.
std::optional<std::string> ContainerIdFromCgroup(std::string_view text);
std::optional<std::string> ContainerIdFromMountinfo(std::string_view text);

// The host.arch value for a machine name of uname(2).
std::string HostArch(std::string_view machine);
}  // namespace detail
}  // namespace nerivant::inline v1::sdk::resource
