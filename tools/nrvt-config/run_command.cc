/*
 * Builds a parsed configuration with live builders, installs it, and drives a synthetic request
 * workload through it until a deadline or a stop signal, then reports what was emitted and whether
 * shutdown finished. RunTelemetry runs everything from one loop that paces requests at the
 * configured rate. SyntheticService emits spans, metric points and log records through the global
 * providers and tallies each into a shared Counts, which WriteCounts reads for the live line and
 * the final summary. The service lives in an inner block, so its gauge callback is removed before
 * the SDK is shut down. The signal handler only sets a flag that the loop polls.
 */
#include "run_command.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <iomanip>
#include <string>
#include <thread>

#include "build_check.h"
#include "diagnostic_writer.h"
#include "nerivant/logs/provider.h"
#include "nerivant/metrics/provider.h"
#include "nerivant/sdk/common/batch_export.h"
#include "nerivant/sdk/configuration/configure.h"
#include "nerivant/sdk/configuration/parse_report.h"
#include "nerivant/trace/provider.h"

namespace nerivant::tools
{
namespace
{
namespace api_logs    = nerivant::logs;
namespace api_metrics = nerivant::metrics;
namespace api_trace   = nerivant::trace;
using Clock           = std::chrono::steady_clock;

// A volatile sig_atomic_t is the type a signal handler may write; it is read back by the run loop
// and by the summary line.
volatile std::sig_atomic_t stop_requested = 0;

extern "C" void RequestStop(int)
{
  stop_requested = 1;
}

// SIGINT and SIGTERM end the run cleanly; a second one ends the process at
// once (SA_RESETHAND puts the default action back).
void CatchStopSignals()
{
  struct sigaction action
  {
  };
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Totals only, so every increment uses relaxed ordering; they are atomics because the gauge
// callback updates them as well as ServeRequest.
struct Counts
{
  std::atomic<std::uint64_t> spans{0};
  std::atomic<std::uint64_t> points{0};  // measurements recorded and observed
  std::atomic<std::uint64_t> log_records{0};
};

// What a small web service would report: each trace is a request (a server
// span with a database call and a rendering step below it), each request
// moves a counter, an up-down counter and a histogram, and a gauge is
// observed at every collection.
class SyntheticService
{
public:
  explicit SyntheticService(Counts &counts) : counts_(counts)
  {
    // The tracer, logger and meter come from the global providers, so RunTelemetry installs the
    // built SDK before it constructs the service.
    tracer_ = api_trace::Provider::GetTracerProvider()->GetTracer("nrvt-config", kVersion);
    logger_ = api_logs::Provider::GetLoggerProvider()->GetLogger("nrvt-config", kVersion);
    nostd::shared_ptr<api_metrics::Meter> meter =
        api_metrics::Provider::GetMeterProvider()->GetMeter("nrvt-config", kVersion);
    requests_ = meter->CreateUInt64Counter("nrvt.requests", "Requests served", "{request}");
    active_   = meter->CreateInt64UpDownCounter("nrvt.requests.active", "Requests in progress",
                                                "{request}");
    duration_ =
        meter->CreateDoubleHistogram("nrvt.request.duration", "Time to serve a request", "ms");
    queue_depth_ =
        meter->CreateInt64ObservableGauge("nrvt.queue.depth", "Requests waiting", "{request}");
    // The service itself is the callback state; the destructor removes the same function and
    // pointer pair, so the callback is not left pointing at a destroyed service.
    queue_depth_->AddCallback(ObserveQueueDepth, this);
  }

  ~SyntheticService() { queue_depth_->RemoveCallback(ObserveQueueDepth, this); }
  SyntheticService(const SyntheticService &)            = delete;
  SyntheticService &operator=(const SyntheticService &) = delete;

  // Each request counts 3 spans and 4 points (up-down +1, counter, histogram, up-down −1) and 2 to
  // 4 log records.
  void ServeRequest(std::uint64_t number)
  {
    // Numbers 9, 19, 29… fail (one in ten), and 4, 9, 14… are slow (one in five), so 9 is both.
    // spent for number 4 is 2 + 4×9 = 38 ms; for number 3 it is 2 + 3 = 5 ms.
    const bool failed      = number % 10 == 9;
    const bool slow        = number % 5 == 4;
    const std::string item = std::to_string(number % 100);
    const std::string path = "/items/" + item;
    const double spent     = 2.0 + static_cast<double>(number % 17) * (slow ? 9.0 : 1.0);

    // Emitted before the server span exists, so this record lies outside any span; the port runs
    // from 40000 to 40999.
    Log(api_logs::Severity::kDebug, "accepted connection", {{"peer.port", 40000 + number % 1000}});

    api_trace::StartSpanOptions server_options;
    server_options.kind = api_trace::SpanKind::kServer;
    auto server =
        tracer_->StartSpan("GET /items/{id}",
                           api_metrics::AttributeListView{{{"http.request.method", "GET"},
                                                           {"url.path", nostd::string_view(path)},
                                                           {"http.route", "/items/{id}"}}},
                           server_options);
    counts_.spans.fetch_add(1, std::memory_order_relaxed);
    active_->Add(1);
    counts_.points.fetch_add(1, std::memory_order_relaxed);
    {
      // While scope lives the server span is active, so the query and render spans start as its
      // children and the logs inside are tied to it.
      const auto scope = api_trace::Tracer::WithActiveSpan(server);
      Log(api_logs::Severity::kInfo, "serving item", {{"item.id", nostd::string_view(item)}});

      api_trace::StartSpanOptions client_options;
      client_options.kind = api_trace::SpanKind::kClient;
      auto query =
          tracer_->StartSpan("SELECT items",
                             api_metrics::AttributeListView{{{"db.system.name", "postgresql"},
                                                             {"db.operation.name", "SELECT"}}},
                             client_options);
      // Ended at once, since the query stands for no real work.
      query->End();
      counts_.spans.fetch_add(1, std::memory_order_relaxed);

      auto render = tracer_->StartSpan("render");
      render->SetAttribute("template", "item.html");
      if (slow)
      {
        render->AddEvent("cache miss");
        Log(api_logs::Severity::kWarn, "slow request", {{"duration.ms", spent}});
      }
      render->End();
      counts_.spans.fetch_add(1, std::memory_order_relaxed);

      const int status = failed ? 500 : 200;
      server->SetAttribute("http.response.status_code", status);
      if (failed)
      {
        server->SetStatus(api_trace::StatusCode::kError, "item store unavailable");
        Log(api_logs::Severity::kError, "request failed", {{"http.response.status_code", status}});
      }
      // The counter and the histogram count as two points, added together below.
      requests_->Add(1, {{"http.route", "/items/{id}"}, {"http.response.status_code", status}});
      duration_->Record(spent, {{"http.route", "/items/{id}"}});
      counts_.points.fetch_add(2, std::memory_order_relaxed);
    }
    // Ended after the scope has closed, so the server span is no longer active when it ends.
    server->End();
    active_->Add(-1);
    counts_.points.fetch_add(1, std::memory_order_relaxed);
  }

private:
  static constexpr const char *kVersion = NERIVANT_TOOL_VERSION;

  void Log(api_logs::Severity severity,
           const char *body,
           api_logs::Logger::AttributeList attributes)
  {
    logger_->EmitLogRecord(severity, body, attributes);
    counts_.log_records.fetch_add(1, std::memory_order_relaxed);
  }

  // Handles only the int64 alternative of the result variant, which an Int64 gauge receives, and
  // ignores any other. The value is spans modulo 7: for example, 10 spans observe 3.
  static void ObserveQueueDepth(api_metrics::ObserverResult result, void *state)
  {
    auto *self = static_cast<SyntheticService *>(state);
    if (auto *observer = nostd::get_if<api_metrics::ObserverResultT<int64_t> *>(&result))
    {
      const auto spans = self->counts_.spans.load(std::memory_order_relaxed);
      (*observer)->Observe(static_cast<int64_t>(spans % 7), {{"queue", "incoming"}});
      self->counts_.points.fetch_add(1, std::memory_order_relaxed);
    }
  }

  Counts &counts_;
  nostd::shared_ptr<api_trace::Tracer> tracer_;
  nostd::shared_ptr<api_logs::Logger> logger_;
  nostd::unique_ptr<api_metrics::Counter<uint64_t>> requests_;
  nostd::unique_ptr<api_metrics::UpDownCounter<int64_t>> active_;
  nostd::unique_ptr<api_metrics::Histogram<double>> duration_;
  nostd::shared_ptr<api_metrics::ObservableInstrument> queue_depth_;
};

void WriteCounts(std::ostream &out, const Counts &counts, Clock::duration elapsed)
{
  // The dropped figure is the SDK's batch-export total, not something Counts tracks.
  out << counts.spans.load() << " spans, " << counts.points.load() << " points, "
      << counts.log_records.load() << " log records, "
      << nerivant::sdk::common::DroppedRecordsTotal() << " dropped, " << std::fixed
      << std::setprecision(1) << std::chrono::duration<double>(elapsed).count() << " s";
}
}  // namespace

int RunTelemetry(const RunOptions &options, std::ostream &status, bool status_is_terminal)
{
  using nerivant::sdk::configuration::BuildMode;
  const nerivant::sdk::configuration::ParseReport report =
      nerivant::sdk::configuration::ParseFileWithReport(options.file);
  // A report that failed to parse prints its diagnostics and returns 1 or 2 before anything is
  // built.
  if (const int failed = WriteReportError(status, report); failed != 0)
  {
    return failed;
  }
  BuildOutcome built =
      BuildReport(report, nerivant::sdk::configuration::CreateShippedRegistry(BuildMode::kLive));
  if (built.failure)
  {
    WriteDiagnostic(status, *built.failure);
    return 1;
  }
  // Makes the built providers the global ones that SyntheticService fetches from.
  built.sdk->Install();

  Counts counts;
  // Reset so that a flag left by an earlier call does not end this run at once.
  stop_requested = 0;
  CatchStopSignals();
  const Clock::time_point start = Clock::now();
  // For example, a rate of 20 gives a period of 50 ms.
  const auto period             = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / options.rate));
  // A duration of 0 has no deadline; only a signal ends the loop.
  const bool forever = options.duration.count() <= 0;
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(options.duration);
  // Both start at start, so the first request and the first status line come immediately.
  Clock::time_point next_request = start;
  Clock::time_point next_report  = start;
  {
    SyntheticService service(counts);
    std::uint64_t number = 0;
    while (stop_requested == 0 && (forever || Clock::now() < end))
    {
      const Clock::time_point now = Clock::now();
      if (now >= next_request)
      {
        service.ServeRequest(number++);
        // The next due time advances from the old one, not from now, so a loop that falls behind
        // serves several requests back to back and the average rate holds. The continue rechecks
        // the stop flag and the deadline between them.
        next_request += period;
        continue;
      }
      if (status_is_terminal && now >= next_report)
      {
        // A carriage return plus erase-line redraws the live line in place.
        status << "\r\x1b[K";
        WriteCounts(status, counts, now - start);
        status << std::flush;
        next_report = now + std::chrono::milliseconds(250);
      }
      // Short sleeps keep the response to a signal and to the end prompt.
      Clock::time_point wake = std::min(next_request, now + std::chrono::milliseconds(50));
      if (!forever)
      {
        // The sleep never passes the deadline, so the run ends on time.
        wake = std::min(wake, end);
      }
      std::this_thread::sleep_until(wake);
    }
  }

  // Nothing is emitted any more: push out what the providers hold, then
  // stop them, so that nothing buffered is lost.
  const bool clean = built.sdk->Shutdown(std::chrono::seconds(30));
  // Removed only after shutdown has flushed, so the global providers are swapped out last.
  built.sdk->UnInstall();
  if (status_is_terminal)
  {
    // Clears the live line so the summary takes its place.
    status << "\r\x1b[K";
  }
  status << report.source << ": ";
  WriteCounts(status, counts, Clock::now() - start);
  // The flag is still set after the loop when a signal ended the run.
  status << (stop_requested != 0 ? "; stopped by signal" : "") << '\n';
  if (!clean)
  {
    status << report.source
           << ": error: flushing and shutting down did not complete; telemetry may be lost\n";
    // A shutdown that did not finish within 30 s, or that failed, is reported as an error with
    // exit code 1, even though the workload itself ran.
    return 1;
  }
  return 0;
}
}  // namespace nerivant::tools
