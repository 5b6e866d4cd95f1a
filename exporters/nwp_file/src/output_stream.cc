#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "nerivant/exporters/nwp_file/nwp_file_exporter.h"
#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/unsupported_exception.h"

namespace nerivant::inline v1::exporter::nwp_file
{
namespace detail
{
// One open file (or standard output): the descriptor, the lock that keeps
// lines whole, and the failure count. Closed when its last exporter goes.
class Output
{
public:
  // owned is false for standard output, so the destructor closes only descriptors that Open
  // created.
  Output(int fd, bool owned, std::string name) : fd_(fd), owned_(owned), name_(std::move(name)) {}
  ~Output()
  {
    if (owned_ && fd_ >= 0)
      close(fd_);
  }
  Output(const Output &)            = delete;
  Output &operator=(const Output &) = delete;

  // The line is taken by value so the newline can be appended to this copy before the lock is
  // taken, keeping the locked section down to the writes.
  bool WriteLine(std::string line) noexcept
  {
    if (fd_ < 0)
      return true;  // discarding
    line += '\n';
    // The lock is held across the whole loop, so the pieces of a short write cannot interleave
    // with another exporter's line on the same Output.
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t done = 0;
    while (done < line.size())
    {
      // write may accept fewer bytes than asked; done moves the start forward until the whole
      // line, newline included, is out.
      const ssize_t written = write(fd_, line.data() + done, line.size() - done);
      if (written < 0 && errno == EINTR)
        continue;
      // A return of 0 carries no errno, so it is reported as EIO. On /dev/full, write returns -1
      // with ENOSPC, which fails the first attempt.
      if (written <= 0)
      {
        Fail(written < 0 ? errno : EIO);
        return false;
      }
      done += static_cast<std::size_t>(written);
    }
    return true;
  }

  void Flush() noexcept
  {
    if (fd_ < 0)
      return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Standard output may be a pipe or a terminal, which cannot be synced.
    if (owned_ && fdatasync(fd_) != 0 && errno != EINVAL)
      Fail(errno);
  }

  uint64_t FailedWrites() const noexcept { return failed_.load(std::memory_order_relaxed); }
  const std::string &Name() const noexcept { return name_; }

private:
  void Fail(int error) noexcept
  {
    // fetch_add returns the old count, so only the step from 0 to 1 logs; every later failure only
    // increments the count.
    if (failed_.fetch_add(1, std::memory_order_relaxed) == 0)
    {
      NRVT_LOG_ERROR("[NwpFile Exporter] cannot write to " << name_ << ": " << std::strerror(error)
                                                           << " (reported once, counted after)");
    }
  }

  const int fd_;
  const bool owned_;
  const std::string name_;
  std::mutex mutex_;
  std::atomic<uint64_t> failed_{0};
};
}  // namespace detail

namespace
{
using sdk::configuration::UnsupportedException;

constexpr std::string_view kFileScheme = "file://";

// The path of "file:///path"; throws for anything but that and "stdout".
std::string PathOf(const std::string &output_stream)
{
  if (output_stream.compare(0, kFileScheme.size(), kFileScheme) == 0 &&
      output_stream.size() > kFileScheme.size() + 1 && output_stream[kFileScheme.size()] == '/')
  {
    return output_stream.substr(kFileScheme.size());
  }
  throw UnsupportedException("Unsupported output_stream, expected stdout or file:///path: " +
                             output_stream);
}

// Every open file by device and inode, so that two names of one file share
// one Output; standard output likewise.
struct Registry
{
  std::mutex mutex;
  std::map<std::pair<dev_t, ino_t>, std::weak_ptr<detail::Output>> files;
  std::weak_ptr<detail::Output> stdout_output;
};

Registry &Files()
{
  static Registry *registry = new Registry();  // never destroyed: exporters may outlive statics
  return *registry;
}
}  // namespace

OutputStream::OutputStream(std::shared_ptr<detail::Output> output) : output_(std::move(output)) {}

OutputStream OutputStream::Open(const std::string &output_stream)
{
  Registry &registry = Files();
  if (output_stream == "stdout")
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto output = registry.stdout_output.lock();
    if (!output)
    {
      output                 = std::make_shared<detail::Output>(STDOUT_FILENO, false, "stdout");
      registry.stdout_output = output;
    }
    return OutputStream(std::move(output));
  }
  const std::string path = PathOf(output_stream);
  // O_APPEND makes each write go to the current end, including in a file that already exists. The
  // 0640 creation mode is reduced by the process umask.
  const int fd           = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
  struct stat status
  {
  };
  // fstat supplies the device and inode that identify the file in the registry.
  if (fd < 0 || fstat(fd, &status) != 0)
  {
    // errno is saved before close, which could change it, so the message names the error from open
    // or fstat.
    const int error = errno;
    if (fd >= 0)
      close(fd);
    throw UnsupportedException("Cannot open output_stream " + output_stream + ": " +
                               std::strerror(error));
  }
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Entries whose Output is gone are pruned on each open, so the map holds only files that still
  // have a live writer.
  std::erase_if(registry.files, [](const auto &entry) { return entry.second.expired(); });
  auto &slot  = registry.files[{status.st_dev, status.st_ino}];
  auto output = slot.lock();
  // When the file is already open, the new descriptor is closed and the existing Output is shared,
  // so all its writers use one mutex and one failure count.
  if (output)
  {
    close(fd);
  }
  else
  {
    output = std::make_shared<detail::Output>(fd, true, path);
    slot   = output;
  }
  return OutputStream(std::move(output));
}

OutputStream OutputStream::Discard(const std::string &output_stream)
{
  if (output_stream != "stdout")
  {
    // Called only for its check, which throws on a bad form; the path it returns is not used.
    PathOf(output_stream);
  }
  // Each Discard gets its own Output, which is not registered, so nothing is opened or created.
  return OutputStream(std::make_shared<detail::Output>(-1, false, output_stream));
}

bool OutputStream::WriteLine(std::string line) noexcept
{
  return output_->WriteLine(std::move(line));
}
void OutputStream::Flush() noexcept
{
  output_->Flush();
}
uint64_t OutputStream::FailedWrites() const noexcept
{
  return output_->FailedWrites();
}
const std::string &OutputStream::Name() const noexcept
{
  return output_->Name();
}
}  // namespace nerivant::inline v1::exporter::nwp_file
