// The nwp_file exporters: spans, metrics and log records written as JSON
// lines (one object per exported batch) to standard output or to a file,
// their factories, and the registration of their builders for the
// "nwp_file/development" entries of a configuration. The line format is
// described, with an example per signal, in docs/nwp_file_format.md.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "nerivant/sdk/configuration/registry.h"
#include "nerivant/sdk/logs/log_record_exporter.h"
#include "nerivant/sdk/metrics/metric_exporter_preferences.h"
#include "nerivant/sdk/trace/span_exporter.h"

namespace nerivant::inline v1::exporter::nwp_file
{
namespace detail
{
class Output;
}  // namespace detail

// Where the lines go. Exporters of any signal opened on the same file (by
// path or through another name of it) share one handle and one lock: each
// batch is written whole, as one line, so lines of different signals never
// interleave. Files are opened for appending and created with mode 0640
// (less what the umask removes).
//
// A write that fails is reported once per file (an Error line naming the
// path) and counted; the batch is lost and Export reports failure, nothing
// is thrown into the application.
class OutputStream
{
public:
  // `output_stream` is "stdout" or "file:///absolute/path". Throws
  // sdk::configuration::UnsupportedException naming the value for any other
  // form, or naming the path and the reason when the file cannot be opened.
  static OutputStream Open(const std::string &output_stream);

  // Checks the form of `output_stream` as Open does and opens nothing: the
  // stream discards every line (a dry build).
  static OutputStream Discard(const std::string &output_stream);

  // Writes `line` and a newline with one write where the system allows
  // (always, for a regular file); false when it failed.
  bool WriteLine(std::string line) noexcept;
  // Pushes what was written to the device (fdatasync for a file).
  void Flush() noexcept;
  // Failed writes on this file so far, by every exporter sharing it.
  uint64_t FailedWrites() const noexcept;
  const std::string &Name() const noexcept;

private:
  explicit OutputStream(std::shared_ptr<detail::Output> output);
  std::shared_ptr<detail::Output> output_;
};

// The exporters below write nothing after Shutdown (Export fails) and flush
// their stream on ForceFlush and Shutdown. Export is safe from any thread.

class NwpFileSpanExporter final : public sdk::trace::SpanExporter
{
public:
  explicit NwpFileSpanExporter(OutputStream output);

  std::unique_ptr<sdk::trace::Recordable> MakeRecordable() noexcept override;
  sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<sdk::trace::Recordable>> &spans) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

private:
  OutputStream output_;
  std::atomic<bool> shutdown_{false};
};

class NwpFileMetricExporter final : public sdk::metrics::PreferencesPushMetricExporter
{
public:
  NwpFileMetricExporter(OutputStream output, sdk::metrics::MetricExporterPreferences preferences);

  sdk::common::ExportResult Export(const sdk::metrics::ResourceMetrics &data) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

private:
  OutputStream output_;
  std::atomic<bool> shutdown_{false};
};

class NwpFileLogRecordExporter final : public sdk::logs::LogRecordExporter
{
public:
  explicit NwpFileLogRecordExporter(OutputStream output);

  std::unique_ptr<sdk::logs::Recordable> MakeRecordable() noexcept override;
  sdk::common::ExportResult Export(
      const nostd::span<std::unique_ptr<sdk::logs::Recordable>> &records) noexcept override;
  bool ForceFlush(Timeout timeout = (Timeout::max)()) noexcept override;
  bool Shutdown(Timeout timeout = (Timeout::max)()) noexcept override;

private:
  OutputStream output_;
  std::atomic<bool> shutdown_{false};
};

// Fill the registry's nwp_file slots of the three signals. Each entry's
// `output_stream` is opened when it is built (checked only, in a dry
// build); a bad value fails the build as OutputStream::Open says.
void RegisterNwpFileSpanExporterBuilder(sdk::configuration::Registry *registry);
void RegisterNwpFilePushMetricExporterBuilder(sdk::configuration::Registry *registry);
void RegisterNwpFileLogRecordExporterBuilder(sdk::configuration::Registry *registry);
}  // namespace nerivant::inline v1::exporter::nwp_file
