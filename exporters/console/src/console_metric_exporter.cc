/*
 * Prints a push-metrics export as indented text: a resource line, then for each scope a scope
 * line, for each metric a header with name, instrument type, unit, temporality, description and
 * time range, and for each point its sorted attributes and value. Export builds the whole text in
 * a string while holding the mutex and writes it with one call. It fails once Shutdown has set the
 * flag, when formatting or writing throws, or when the stream ends up in a failed state.
 * PointPrinter is visited over each point's variant to choose the layout for its aggregation. The
 * registered builder turns a console configuration entry into exporter preferences.
 */
#include "nerivant/exporters/console/console_metric_exporter.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "console_text.h"
#include "nerivant/sdk/configuration/console_push_metric_exporter_builder.h"
#include "nerivant/sdk/configuration/console_push_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/metrics_builder_utils.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"

namespace nerivant::inline v1::exporter::console
{
namespace
{
using sdk::metrics::AggregationTemporality;
using sdk::metrics::InstrumentType;

// kUnspecified and any value outside the enum both fall through to "unspecified".
const char *TemporalityName(AggregationTemporality temporality)
{
  switch (temporality)
  {
    case AggregationTemporality::kDelta:
      return "delta";
    case AggregationTemporality::kCumulative:
      return "cumulative";
    case AggregationTemporality::kUnspecified:
      break;
  }
  return "unspecified";
}

// Writes UTC with millisecond precision, e.g. a time 1.5 s after the epoch prints
// "1970-01-01T00:00:01.500Z".
void PrintTime(std::ostream &out, std::chrono::system_clock::time_point time)
{
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  // Before the epoch the remainder is negative, e.g. -1250 ms gives -250, so 1000 is added to keep
  // the printed part in 0..999 (here 750).
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
  out << std::put_time(&utc, "%Y-%m-%dT%H:%M:%S") << '.' << std::setw(3) << std::setfill('0')
      << (millis < 0 ? millis + 1000 : millis) << std::setfill(' ') << 'Z';
}

// Sorted by key, so that equal sets print alike.
void PrintAttributes(std::ostream &out, const sdk::common::AttributeMap &attributes)
{
  // Pointers to the entries are sorted, so no key or value is copied.
  std::vector<const sdk::common::AttributeMap::value_type *> entries;
  for (const auto &entry : attributes)
  {
    entries.push_back(&entry);
  }
  // Sorting by key gives a fixed order whatever order the map itself iterates in.
  std::sort(entries.begin(), entries.end(),
            [](const auto *a, const auto *b) { return a->first < b->first; });
  out << '{';
  for (std::size_t i = 0; i < entries.size(); ++i)
  {
    out << (i == 0 ? "" : ", ") << entries[i]->first << '=';
    detail::PrintValue(out, entries[i]->second);
  }
  out << '}';
}

void PrintNumber(std::ostream &out, const sdk::metrics::ValueType &value)
{
  // Prints whichever numeric alternative the value holds, using that type's own stream formatting.
  nostd::visit([&out](auto v) { out << v; }, value);
}

void PrintBuckets(std::ostream &out,
                  const char *side,
                  const sdk::metrics::ExponentialHistogramBuckets &buckets)
{
  // E.g. offset 2 with counts {1, 0, 3} prints " positive offset 2 [1 0 3]".
  out << ' ' << side << " offset " << buckets.offset << " [";
  for (std::size_t i = 0; i < buckets.counts.size(); ++i)
  {
    out << (i == 0 ? "" : " ") << buckets.counts[i];
  }
  out << ']';
}

struct PointPrinter
{
  std::ostream &out;

  void operator()(const sdk::metrics::SumPointData &point) const
  {
    out << "sum ";
    PrintNumber(out, point.value);
    out << (point.is_monotonic ? " monotonic" : "");
  }
  void operator()(const sdk::metrics::LastValuePointData &point) const
  {
    out << "last value ";
    PrintNumber(out, point.value);
  }
  void operator()(const sdk::metrics::HistogramPointData &point) const
  {
    out << "histogram count " << point.count << " sum ";
    PrintNumber(out, point.sum);
    // Min and max are printed only when recorded and at least one value was counted, so an empty
    // point shows neither.
    if (point.record_min_max && point.count > 0)
    {
      out << " min ";
      PrintNumber(out, point.min);
      out << " max ";
      PrintNumber(out, point.max);
    }
    out << " buckets";
    // Bucket i runs from boundaries[i-1] to boundaries[i], the first from -inf and the last past
    // the final boundary to +inf; boundaries {0, 10} with counts {1, 2, 3} print " (-inf, 0]:1 (0,
    // 10]:2 (10, +inf):3".
    for (std::size_t i = 0; i < point.counts.size(); ++i)
    {
      out << " (";
      if (i == 0)
        out << "-inf";
      else
        out << point.boundaries[i - 1];
      out << ", ";
      if (i < point.boundaries.size())
        out << point.boundaries[i] << "]";
      else
        out << "+inf)";
      out << ':' << point.counts[i];
    }
  }
  void operator()(const sdk::metrics::Base2ExponentialHistogramPointData &point) const
  {
    out << "exponential histogram count " << point.count << " sum " << point.sum;
    if (point.record_min_max && point.count > 0)
    {
      out << " min " << point.min << " max " << point.max;
    }
    out << " scale " << point.scale << " zero " << point.zero_count;
    PrintBuckets(out, "positive", point.positive_buckets);
    PrintBuckets(out, "negative", point.negative_buckets);
  }
  void operator()(const sdk::metrics::DropPointData &) const { out << "dropped"; }
};

void Print(std::ostream &out, const sdk::metrics::ResourceMetrics &data)
{
  out << "resource: ";
  // A null resource leaves only "resource: " on its line; a null scope likewise leaves "  scope: "
  // bare.
  if (data.resource != nullptr)
  {
    PrintAttributes(out, data.resource->GetAttributes());
    if (!data.resource->GetSchemaURL().empty())
    {
      out << " schema_url " << data.resource->GetSchemaURL();
    }
  }
  out << '\n';
  for (const auto &scope : data.scope_metrics)
  {
    out << "  scope: ";
    if (scope.scope != nullptr)
    {
      out << scope.scope->GetName();
      if (!scope.scope->GetVersion().empty())
        out << " version " << scope.scope->GetVersion();
      if (!scope.scope->GetSchemaURL().empty())
        out << " schema_url " << scope.scope->GetSchemaURL();
      if (!scope.scope->GetAttributes().empty())
      {
        out << ' ';
        PrintAttributes(out, scope.scope->GetAttributes());
      }
    }
    out << '\n';
    for (const auto &metric : scope.metric_data)
    {
      const auto &descriptor = metric.instrument_descriptor;
      out << "    metric: " << descriptor.name << " ("
          << sdk::metrics::InstrumentTypeName(descriptor.type);
      if (!descriptor.unit.empty())
        out << ", unit " << descriptor.unit;
      out << ", " << TemporalityName(metric.aggregation_temporality) << ")";
      // std::quoted escapes quotes and backslashes inside the description.
      if (!descriptor.description.empty())
        out << ' ' << std::quoted(descriptor.description);
      out << " from ";
      PrintTime(out, metric.start_time);
      out << " to ";
      PrintTime(out, metric.end_time);
      out << '\n';
      for (const auto &point : metric.point_data_attributes)
      {
        out << "      ";
        PrintAttributes(out, point.attributes);
        out << ' ';
        // Picks the PointPrinter overload matching the point's aggregation kind.
        nostd::visit(PointPrinter{out}, point.point_data);
        out << '\n';
      }
    }
  }
}

class ConsolePushMetricExporterBuilderImpl final
    : public sdk::configuration::ConsolePushMetricExporterBuilder
{
public:
  explicit ConsolePushMetricExporterBuilderImpl(const sdk::configuration::Registry *registry)
      : registry_(registry)
  {
  }

  // model is dereferenced without a check, so it must be non-null; its temporality preference and
  // default histogram aggregation become the exporter's preferences, and the stream is std::cout
  // or the discarding one for a dry run.
  std::unique_ptr<sdk::metrics::PushMetricExporter> Build(
      const sdk::configuration::ConsolePushMetricExporterConfiguration *model) const override
  {
    return ConsoleMetricExporterFactory::Create(
        detail::BuildStream(registry_), sdk::configuration::MetricsBuilderUtils::CreateExporterPreferences(
                       model->temporality_preference, model->default_histogram_aggregation));
  }

private:
  const sdk::configuration::Registry *registry_;  // owns this builder
};
}  // namespace

// The preferences are kept by the base class, not by this exporter.
ConsoleMetricExporter::ConsoleMetricExporter(std::ostream &out,
                                             sdk::metrics::MetricExporterPreferences preferences)
    : PreferencesPushMetricExporter(preferences), out_(out)
{
}

sdk::common::ExportResult ConsoleMetricExporter::Export(
    const sdk::metrics::ResourceMetrics &data) noexcept
{
  // The lock is held while formatting too, so one export's formatting holds up concurrent exports,
  // whereas the log and span exporters format first and lock only to write.
  std::lock_guard<std::mutex> lock(mutex_);
  if (shutdown_)
  {
    return sdk::common::ExportResult::kFailure;
  }
  try
  {
    // One write per export, like the other console exporters.
    std::ostringstream text;
    Print(text, data);
    const std::string block = text.str();
    // Writing and flushing happen under the lock, so the whole text has been handed to the stream
    // before another export can start.
    out_.write(block.data(), static_cast<std::streamsize>(block.size())).flush();
  }
  catch (...)
  {
    return sdk::common::ExportResult::kFailure;
  }
  // A stream left in a failed state makes the export fail even though nothing threw.
  return out_ ? sdk::common::ExportResult::kSuccess : sdk::common::ExportResult::kFailure;
}

bool ConsoleMetricExporter::ForceFlush(Timeout) noexcept
{
  std::lock_guard<std::mutex> lock(mutex_);
  // Flushes even after Shutdown, but then reports false.
  out_.flush();
  return !shutdown_;
}

bool ConsoleMetricExporter::Shutdown(Timeout) noexcept
{
  // Only sets the flag, without flushing; from then on Export fails at once.
  std::lock_guard<std::mutex> lock(mutex_);
  shutdown_ = true;
  return true;
}

std::unique_ptr<sdk::metrics::PushMetricExporter> ConsoleMetricExporterFactory::Create(
    std::ostream &out,
    sdk::metrics::MetricExporterPreferences preferences)
{
  return std::make_unique<ConsoleMetricExporter>(out, preferences);
}

void RegisterConsolePushMetricExporterBuilder(sdk::configuration::Registry *registry)
{
  // Replaces whatever builder the slot held; the builder keeps the raw registry pointer, so the
  // registry must outlive it.
  registry->SetConsolePushMetricExporterBuilder(
      std::make_unique<ConsolePushMetricExporterBuilderImpl>(registry));
}
}  // namespace nerivant::inline v1::exporter::console
