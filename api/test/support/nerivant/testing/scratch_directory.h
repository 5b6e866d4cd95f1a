#pragma once

// Private scratch space for tests that touch the file system.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace nerivant::testing
{
// A fresh directory of its own under the test's temporary directory,
// removed with everything in it when the object dies. Tests running in
// parallel never share a name.
class ScratchDirectory
{
public:
  ScratchDirectory()
  {
    std::string pattern = ::testing::TempDir() + "nerivant_test_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr)
    {
      ADD_FAILURE() << "cannot create a scratch directory from " << pattern;
    }
    path_ = buffer.data();
  }
  ScratchDirectory(const ScratchDirectory &)            = delete;
  ScratchDirectory &operator=(const ScratchDirectory &) = delete;
  ~ScratchDirectory()
  {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string &path() const noexcept { return path_; }

  // The path of `name` inside the directory.
  std::string operator/(const std::string &name) const { return path_ + "/" + name; }

  // Writes `content` to `name` inside the directory; returns its path.
  std::string Write(const std::string &name, const std::string &content) const
  {
    const std::string file = *this / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

private:
  std::string path_;
};

// Makes `directory` the working directory while it lives.
class ScopedWorkingDirectory
{
public:
  explicit ScopedWorkingDirectory(const std::string &directory)
      : saved_(std::filesystem::current_path())
  {
    std::filesystem::current_path(directory);
  }
  ScopedWorkingDirectory(const ScopedWorkingDirectory &)            = delete;
  ScopedWorkingDirectory &operator=(const ScopedWorkingDirectory &) = delete;
  ~ScopedWorkingDirectory()
  {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }

private:
  std::filesystem::path saved_;
};
}  // namespace nerivant::testing
