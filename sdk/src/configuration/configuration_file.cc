/*
 * Finds the configuration file's name and reads the whole file into memory with POSIX calls.
 * ResolveConfigurationFileName picks the name. ReadConfigurationFile opens it, accepts only a
 * regular file within kMaxConfigurationFileSize and reads it, returning either the content or a
 * problem text. Errors are reported through that result, not thrown.
 */
#include "configuration_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "nerivant/sdk/common/env_variables.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
// Closes the descriptor on every path out.
class FileDescriptor
{
public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  FileDescriptor(const FileDescriptor &)            = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  ~FileDescriptor()
  {
    // A failed open stores a negative value, which is never closed.
    if (fd_ >= 0)
    {
      ::close(fd_);
    }
  }
  int get() const noexcept { return fd_; }

private:
  int fd_;
};

ConfigurationFileContent Refused(std::string problem)
{
  return ConfigurationFileContent{std::nullopt, std::move(problem)};
}
}  // namespace

std::string ResolveConfigurationFileName(const std::string &file)
{
  static const std::string kConfigFileVariable = "NRVT_CONFIG_FILE";

  // The explicit argument wins. After it comes NRVT_CONFIG_FILE, then "config.yaml".
  std::string name = file;
  if (name.empty())
  {
    sdk::common::GetStringEnvironmentVariable(kConfigFileVariable.c_str(), name);
  }
  if (name.empty())
  {
    name = "config.yaml";
  }
  return name;
}

ConfigurationFileContent ReadConfigurationFile(const std::string &name) noexcept
{
  try
  {
    // Non-blocking: opening a FIFO without a writer would otherwise wait
    // forever. Regular files ignore the flag.
    const FileDescriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
    {
      return Refused(std::strerror(errno));
    }
    struct stat status
    {
    };
    if (::fstat(file.get(), &status) != 0)
    {
      return Refused(std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode))
    {
      return Refused(S_ISDIR(status.st_mode) ? "a directory, not a regular file"
                                             : "not a regular file");
    }
    // This check uses fstat's size, before any memory is allocated.
    if (static_cast<std::size_t>(status.st_size) > kMaxConfigurationFileSize)
    {
      return Refused("larger than 64 MiB");
    }

    std::string content(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t size = 0;
    while (true)
    {
      // When the buffer is full, it grows by 64 KiB and reading continues until read returns 0.
      // For a 100-byte file, the first read fills all 100 bytes, the buffer grows to 65636, and
      // the next read returns 0. The resize below then trims it back to 100.
      if (size == content.size())
      {
        // The file may have grown since fstat; read on, within the limit.
        if (size > kMaxConfigurationFileSize)
        {
          return Refused("larger than 64 MiB");
        }
        content.resize(size + 64 * 1024);
      }
      const ssize_t read = ::read(file.get(), content.data() + size, content.size() - size);
      if (read < 0)
      {
        // A read interrupted by a signal is retried.
        if (errno == EINTR)
        {
          continue;
        }
        return Refused(std::strerror(errno));
      }
      if (read == 0)
      {
        break;
      }
      size += static_cast<std::size_t>(read);
    }
    // This check also covers growth that passed the limit during the last read.
    if (size > kMaxConfigurationFileSize)
    {
      return Refused("larger than 64 MiB");
    }
    content.resize(size);
    return ConfigurationFileContent{std::move(content), {}};
  }
  catch (const std::exception &)  // not enough memory for the file
  {
    // A bad_alloc, or any other std::exception, becomes a problem text, which keeps the function
    // noexcept.
    return Refused("not enough memory to read it");
  }
}
}  // namespace nerivant::inline v1::sdk::configuration
