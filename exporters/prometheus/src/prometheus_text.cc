/*
 * Renders one ResourceMetrics snapshot as Prometheus text exposition. Write builds an optional
 * target_info family, then calls SetConstantLabels once and SetScopeLabels for each scope, so the
 * constant labels are ready before RenderLabels runs for each point. MetricName gives each metric
 * its translated name, and metrics that share a name are grouped into one Family keyed by that
 * name. SeriesWriter appends each point's lines to its family's body, and the HELP and TYPE
 * headers are added when the families are joined at the end. The label buffers and the record of
 * reported conflicts are members kept from one Write call to the next.
 */
#include "prometheus_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <unordered_map>

#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/match_name_pattern.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"

namespace nerivant::inline v1::exporter::prometheus::detail
{
namespace
{
using sdk::metrics::Base2ExponentialHistogramPointData;
using sdk::metrics::HistogramPointData;
using sdk::metrics::LastValuePointData;
using sdk::metrics::SumPointData;

// Counts '_' as a letter, so a classic name may start with it.
bool IsAlpha(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}
// The colon is allowed only when `metric` is true; label names never keep it.
bool IsNameChar(char c, bool metric)
{
  return IsAlpha(c) || IsDigit(c) || (metric && c == ':');
}

// A name the classic format can write unquoted.
bool IsClassicName(std::string_view name, bool metric)
{
  if (name.empty() || IsDigit(name[0]))
  {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [metric](char c) { return IsNameChar(c, metric); });
}

// True exactly when EscapeName would return the name unchanged: a classic name with no run of
// underscores to shrink. Callers use this to copy the name instead of rebuilding it.
bool EscapesToItself(std::string_view name, bool metric)
{
  return IsClassicName(name, metric) && name.find("__") == std::string_view::npos;
}

// Every character outside the name alphabet becomes "_", runs of "_" shrink
// to one (so no label name starts with the reserved "__"), a leading digit
// gets a "_" before it.
std::string EscapeName(std::string_view name, bool metric)
{
  std::string out;
  out.reserve(name.size() + 1);
  // An empty name becomes "_" and "2xx" becomes "_2xx", since neither can start a classic name.
  if (name.empty() || IsDigit(name[0]))
  {
    out += '_';
  }
  for (char c : name)
  {
    const char kept = IsNameChar(c, metric) ? c : '_';
    // Comparing with the output's last character merges a replaced character with a real '_'
    // beside it: "a._b" and "a..b" both give "a_b", and "__x" gives "_x".
    if (kept == '_' && !out.empty() && out.back() == '_')
    {
      continue;
    }
    out += kept;
  }
  return out;
}

// Only these two strategies rewrite names; under any other strategy names pass through as given
// and are quoted when they are not classic.
bool Escapes(TranslationStrategy strategy)
{
  return strategy == TranslationStrategy::underscore_escaping_with_suffixes ||
         strategy == TranslationStrategy::underscore_escaping_without_suffixes;
}

bool AddsSuffixes(TranslationStrategy strategy)
{
  return strategy == TranslationStrategy::underscore_escaping_with_suffixes ||
         strategy == TranslationStrategy::no_utf8_escaping_with_suffixes;
}

struct UnitWord
{
  std::string_view unit;
  std::string_view word;
};

// Unit words appended as suffixes; a unit that is not listed is used as written (see Word).
constexpr UnitWord kUnitWords[] = {
    {"d", "days"},          {"h", "hours"},         {"min", "minutes"},    {"s", "seconds"},
    {"ms", "milliseconds"}, {"us", "microseconds"}, {"ns", "nanoseconds"}, {"By", "bytes"},
    {"KiBy", "kibibytes"},  {"MiBy", "mebibytes"},  {"GiBy", "gibibytes"}, {"TiBy", "tibibytes"},
    {"KBy", "kilobytes"},   {"MBy", "megabytes"},   {"GBy", "gigabytes"},  {"TBy", "terabytes"},
    {"m", "meters"},        {"V", "volts"},         {"A", "amperes"},      {"J", "joules"},
    {"W", "watts"},         {"g", "grams"},         {"Cel", "celsius"},    {"Hz", "hertz"},
    {"%", "percent"},
};

// Singular words used only for the part after '/', as in "bytes_per_second".
constexpr UnitWord kPerUnitWords[] = {
    {"s", "second"}, {"m", "minute"}, {"h", "hour"}, {"d", "day"},
    {"w", "week"},   {"mo", "month"}, {"y", "year"},
};

// Linear search that returns the unit itself when it is not in the table, so "foo" stays "foo" and
// "" stays "".
template <std::size_t N>
std::string_view Word(const UnitWord (&table)[N], std::string_view unit)
{
  for (const auto &entry : table)
  {
    if (entry.unit == unit)
    {
      return entry.word;
    }
  }
  return unit;
}

// "ms" gives "milliseconds", "By/s" "bytes_per_second", "{request}" nothing.
std::string UnitSuffix(std::string_view unit, bool gauge)
{
  // Drops annotations in braces, counting nesting, so "{packet}/s" leaves "/s" and "{request}"
  // leaves "", which gives no suffix; a '}' outside any braces is kept.
  std::string plain;
  int depth = 0;
  for (char c : unit)
  {
    if (c == '{')
      ++depth;
    else if (c == '}' && depth > 0)
      --depth;
    else if (depth == 0)
      plain += c;
  }
  // The dimensionless unit "1" becomes "ratio" for gauges and adds no suffix otherwise.
  if (plain == "1")
  {
    return gauge ? "ratio" : "";
  }
  const std::size_t slash = plain.find('/');
  if (slash == std::string::npos)
  {
    return std::string(Word(kUnitWords, plain));
  }
  std::string out(Word(kUnitWords, std::string_view(plain).substr(0, slash)));
  const std::string_view per = std::string_view(plain).substr(slash + 1);
  // A trailing slash adds nothing; an empty numerator, as in "/s", gives "per_second" with no
  // leading '_'.
  if (!per.empty())
  {
    out += out.empty() ? "per_" : "_per_";
    out += Word(kPerUnitWords, per);
  }
  return out;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Backslash, double quote and newline escaped, as label values and quoted
// names need.
void AppendQuotedText(std::string &out, std::string_view text)
{
  for (char c : text)
  {
    switch (c)
    {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
}

// HELP text escapes only backslash and newline; a double quote passes through as is.
void AppendHelp(std::string &out, std::string_view text)
{
  for (char c : text)
  {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
}

// NaN and the infinities use the exposition spellings. Other values use to_chars' shortest
// round-trip form, so 5.0 prints as "5" and 0.3 as "0.3".
void AppendDouble(std::string &out, double value)
{
  if (std::isnan(value))
  {
    out += "NaN";
    return;
  }
  if (std::isinf(value))
  {
    out += value > 0 ? "+Inf" : "-Inf";
    return;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, result.ptr);
}

template <typename T>
void AppendInteger(std::string &out, T value)
{
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, result.ptr);
}

// int64 values print as integers and doubles through AppendDouble, so a counter of 2000 prints
// "2000", not "2000.0".
void AppendNumber(std::string &out, const sdk::metrics::ValueType &value)
{
  if (nostd::holds_alternative<int64_t>(value))
    AppendInteger(out, nostd::get<int64_t>(value));
  else
    AppendDouble(out, nostd::get<double>(value));
}

template <typename T>
void AppendScalar(std::string &out, const T &value, bool quote_strings)
{
  if constexpr (std::is_same_v<T, bool>)
  {
    out += value ? "true" : "false";
  }
  else if constexpr (std::is_same_v<T, double>)
  {
    AppendDouble(out, value);
  }
  else if constexpr (std::is_same_v<T, std::string>)
  {
    // Strings inside arrays are quoted so elements stay apart; ["x","y"] becomes ["x","y"], and
    // SetLabel later escapes those quotes again for the label value.
    if (quote_strings)
    {
      // JSON-style inside arrays, escaped again as a label value below.
      out += '"';
      for (char c : value)
      {
        if (c == '"' || c == '\\')
          out += '\\';
        out += c;
      }
      out += '"';
    }
    else
    {
      out += value;
    }
  }
  else
  {
    AppendInteger(out, value);
  }
}

// The attribute as label text: scalars as written, arrays as JSON arrays.
std::string AttributeText(const sdk::common::OwnedAttributeValue &value)
{
  std::string out;
  nostd::visit(
      [&out](const auto &v)
      {
        using T = std::decay_t<decltype(v)>;
        // Bool lists print as, e.g., [true,false].
        if constexpr (std::is_same_v<T, std::vector<bool>>)
        {
          out += '[';
          for (std::size_t i = 0; i < v.size(); ++i)
            out += (i == 0 ? "" : ","), out += v[i] ? "true" : "false";
          out += ']';
        }
        else if constexpr (std::is_same_v<T, std::vector<uint8_t>>)
        {
          out += '[';
          for (std::size_t i = 0; i < v.size(); ++i)
          {
            out += (i == 0 ? "" : ",");
            // Each byte is written as its decimal value, e.g. [1,255].
            AppendInteger(out, static_cast<unsigned>(v[i]));
          }
          out += ']';
        }
        else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string>)
        {
          out += '[';
          for (std::size_t i = 0; i < v.size(); ++i)
          {
            out += (i == 0 ? "" : ",");
            AppendScalar(out, v[i], true);
          }
          out += ']';
        }
        else
        {
          // Scalars print bare; a plain string attribute is its own text.
          AppendScalar(out, v, false);
        }
      },
      value);
  return out;
}

// Translates the key like a metric name but without ':', and escapes the value into `label.value`.
// The value is cleared first because labels in point_labels_ are reused between points.
void SetLabel(TextWriter::Label &label,
              std::string_view key,
              std::string_view raw_value,
              TranslationStrategy strategy)
{
  if (!Escapes(strategy) || EscapesToItself(key, false))
    label.name.assign(key);
  else
    label.name = EscapeName(key, false);
  label.value.clear();
  AppendQuotedText(label.value, raw_value);
}

// Sorting only the first `count` entries lets RenderLabels keep stale labels in the vector's tail.
// The value tiebreak fixes the order of values that MergeSorted joins.
void SortByName(std::vector<TextWriter::Label> &labels, std::size_t count)
{
  std::sort(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(count),
            [](const auto &a, const auto &b)
            { return a.name < b.name || (a.name == b.name && a.value < b.value); });
}

// Joins the values of sorted names that translated alike with ";" (in the
// order of the values, the same on every scrape), so that no name appears
// twice in a series; returns how many labels remain.
std::size_t MergeSorted(std::vector<TextWriter::Label> &labels, std::size_t count)
{
  // Compacts in place. Keys "a.b"="1" and "a_b"="2" both translate to "a_b", sort next to each
  // other and become one label "1;2". The swap moves entries merged away past `kept`, where
  // callers ignore or drop them.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i)
  {
    if (kept > 0 && labels[kept - 1].name == labels[i].name)
    {
      labels[kept - 1].value += ';';
      labels[kept - 1].value += labels[i].value;
      continue;
    }
    if (kept != i)
    {
      std::swap(labels[kept], labels[i]);
    }
    ++kept;
  }
  return kept;
}

std::vector<TextWriter::Label> LabelsOf(const sdk::common::AttributeMap &attributes,
                                        TranslationStrategy strategy,
                                        const std::optional<ResourceLabelFilter> &filter)
{
  std::vector<TextWriter::Label> labels;
  for (const auto &attribute : attributes)
  {
    const std::string &key = attribute.first;
    // With a filter, a key is kept only if the include list is empty or matches it, and the
    // exclude list does not match it; exclusion wins over inclusion.
    if (filter)
    {
      const auto matches = [&key](const std::vector<std::string> &patterns)
      {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&key](const std::string &pattern)
                           { return sdk::configuration::MatchNamePattern(pattern, key); });
      };
      if ((!filter->included.empty() && !matches(filter->included)) || matches(filter->excluded))
      {
        continue;
      }
    }
    labels.emplace_back();
    SetLabel(labels.back(), key, AttributeText(attribute.second), strategy);
  }
  // Sorted and unique, so SetScopeLabels and RenderLabels can rely on the resource labels having
  // one entry per name, in name order.
  SortByName(labels, labels.size());
  labels.resize(MergeSorted(labels, labels.size()));
  return labels;
}

// A series: `name` + `suffix`, the rendered labels and an optional extra
// label (the bucket bound), then the value and a newline.
class SeriesWriter
{
public:
  // Holds references only: `name` and `labels` (labels_text_ in Write) must outlive the writer and
  // stay unchanged while it writes one point.
  SeriesWriter(std::string &out, const std::string &name, bool quoted, const std::string &labels)
      : out_(out), name_(name), quoted_(quoted), labels_(labels)
  {
  }

  // Unquoted, Begin writes `name_sum{labels` and opens a brace only when needed. Quoted, the name
  // moves inside the braces, as in `{"a.b_sum",labels`. With `extra_name` it also opens `le="` and
  // leaves the value open.
  void Begin(std::string_view suffix, std::string_view extra_name = {})
  {
    if (quoted_)
    {
      out_ += "{\"";
      AppendQuotedText(out_, name_);
      out_ += suffix;
      out_ += '"';
      if (!labels_.empty())
        out_ += ',', out_ += labels_;
    }
    else
    {
      out_ += name_;
      out_ += suffix;
      if (!labels_.empty() || !extra_name.empty())
        out_ += '{', out_ += labels_;
    }
    if (!extra_name.empty())
    {
      if (!labels_.empty() || quoted_)
        out_ += ',';
      out_ += extra_name;
      out_ += "=\"";
    }
  }
  // Closes what Begin opened; `has_extra` as passed to Begin.
  void EndLabels(bool has_extra)
  {
    if (has_extra)
      out_ += '"';
    // Writes the closing brace exactly when Begin opened one: always for quoted names, otherwise
    // only when there were labels or an extra label.
    if (quoted_ || !labels_.empty() || has_extra)
      out_ += '}';
    out_ += ' ';
  }

  template <typename Value>
  void Line(std::string_view suffix, const Value &value)
  {
    Begin(suffix);
    EndLabels(false);
    AppendValue(value);
    out_ += '\n';
  }

  // One cumulative bucket line.
  void Bucket(double bound, uint64_t cumulative)
  {
    Begin("_bucket", "le");
    AppendDouble(out_, bound);
    EndLabels(true);
    AppendInteger(out_, cumulative);
    out_ += '\n';
  }

private:
  void AppendValue(const sdk::metrics::ValueType &value) { AppendNumber(out_, value); }
  void AppendValue(double value) { AppendDouble(out_, value); }
  void AppendValue(uint64_t value) { AppendInteger(out_, value); }

  std::string &out_;
  const std::string &name_;
  bool quoted_;
  const std::string &labels_;
};

// Boundaries [1,5] with counts [2,3,1] give le="1" 2, le="5" 5 and le="+Inf" 6. The +Inf line uses
// point.count, which also covers any counts past the last boundary.
void WriteHistogram(SeriesWriter &series, const HistogramPointData &point)
{
  uint64_t cumulative = 0;
  for (std::size_t i = 0; i < point.boundaries.size() && i < point.counts.size(); ++i)
  {
    cumulative += point.counts[i];
    series.Bucket(point.boundaries[i], cumulative);
  }
  series.Bucket(INFINITY, point.count);
  series.Line("_sum", point.sum);
  series.Line("_count", point.count);
}

// The exponential buckets as classic cumulative buckets, in increasing
// order of value: negative buckets, the zero bucket, positive buckets.
void WriteExponentialHistogram(SeriesWriter &series,
                               const Base2ExponentialHistogramPointData &point)
{
  // Upper bound of a bucket index: 2^(index·2^-scale). At scale 0, index 1 gives 2; at scale 1,
  // index 1 gives √2.
  const auto bound = [&point](int64_t index)
  { return std::exp2(std::ldexp(static_cast<double>(index), -point.scale)); };
  uint64_t cumulative  = 0;
  const auto &negative = point.negative_buckets;
  // Negative buckets are walked from the highest index down, because larger magnitudes are smaller
  // values. Each bucket's upper edge is -bound(index), e.g. -1 for index 0 at scale 0.
  for (std::size_t k = negative.counts.size(); k-- > 0;)
  {
    cumulative += negative.counts[k];
    series.Bucket(-bound(static_cast<int64_t>(negative.offset) + static_cast<int64_t>(k)),
                  cumulative);
  }
  // The zero bucket's count is added after every negative bucket, with zero_threshold as its
  // bound.
  cumulative += point.zero_count;
  series.Bucket(point.zero_threshold, cumulative);
  const auto &positive = point.positive_buckets;
  for (std::size_t k = 0; k < positive.counts.size(); ++k)
  {
    cumulative += positive.counts[k];
    // The +1 makes the upper edge of positive index i equal bound(i+1); at scale 0, offset 0, k 0
    // gives le="2".
    series.Bucket(bound(static_cast<int64_t>(positive.offset) + static_cast<int64_t>(k) + 1),
                  cumulative);
  }
  series.Bucket(INFINITY, point.count);
  series.Line("_sum", point.sum);
  series.Line("_count", point.count);
}

// Non-monotonic sums are exposed as gauges; any other point kind gives nullptr, and Write skips
// that metric.
const char *FamilyType(const sdk::metrics::PointType &point)
{
  if (nostd::holds_alternative<SumPointData>(point))
    return nostd::get<SumPointData>(point).is_monotonic ? "counter" : "gauge";
  if (nostd::holds_alternative<LastValuePointData>(point))
    return "gauge";
  if (nostd::holds_alternative<HistogramPointData>(point) ||
      nostd::holds_alternative<Base2ExponentialHistogramPointData>(point))
    return "histogram";
  return nullptr;
}
}  // namespace

// For "checkout.duration" with unit "s" and underscore_escaping_with_suffixes, the result is
// "checkout_duration_seconds". A counter "orders" with no unit gives "orders_total".
std::string MetricName(std::string_view name,
                       std::string_view unit,
                       bool counter,
                       bool gauge,
                       TranslationStrategy strategy)
{
  const bool escapes = Escapes(strategy);
  std::string out =
      (!escapes || EscapesToItself(name, true)) ? std::string(name) : EscapeName(name, true);
  if (!AddsSuffixes(strategy))
  {
    return out;
  }
  std::string suffix = UnitSuffix(unit, gauge);
  if (escapes && !suffix.empty())
  {
    // Unknown units are used as written, so they are escaped too: "foo.bar" becomes "foo_bar".
    suffix = EscapeName(suffix, true);
  }
  // A name that already ends in its suffix is not doubled: "latency_seconds" with unit "s" stays
  // as is. A name ending in '_' gets no second separator.
  if (!suffix.empty() && !EndsWith(out, "_" + suffix))
  {
    if (!EndsWith(out, "_"))
      out += '_';
    out += suffix;
  }
  if (counter && !EndsWith(out, "_total"))
  {
    out += "_total";
  }
  return out;
}

TextWriter::TextWriter(const PrometheusExporterOptions &options) : options_(options) {}

// Recomputed on every Write; left empty unless the option is set and a resource is present. The
// option's include and exclude patterns filter the attributes.
void TextWriter::SetConstantLabels(const sdk::metrics::ResourceMetrics &metrics)
{
  resource_labels_.clear();
  if (options_.resource_constant_labels && metrics.resource != nullptr)
  {
    resource_labels_ = LabelsOf(metrics.resource->GetAttributes(), options_.translation_strategy,
                                options_.resource_constant_labels);
  }
}

void TextWriter::SetScopeLabels(const sdk::metrics::ScopeMetrics &scope)
{
  // Each scope starts again from the resource labels, so scope labels of one scope never carry
  // into the next.
  constant_labels_ = resource_labels_;
  if (options_.scope_info_enabled && scope.scope != nullptr)
  {
    // Scope labels give way to resource labels of the same name.
    const auto add = [this](std::string_view name, const std::string &value)
    {
      // A resource attribute that translates to "nrvt_scope_name" takes that label's place. An
      // empty name or version adds no label.
      const bool taken = std::any_of(constant_labels_.begin(), constant_labels_.end(),
                                     [name](const Label &label) { return label.name == name; });
      if (!taken && !value.empty())
      {
        constant_labels_.emplace_back();
        constant_labels_.back().name.assign(name);
        AppendQuotedText(constant_labels_.back().value, value);
      }
    };
    add("nrvt_scope_name", scope.scope->GetName());
    add("nrvt_scope_version", scope.scope->GetVersion());
    // The result is sorted again because the scope labels were appended after the sorted resource
    // labels.
    SortByName(constant_labels_, constant_labels_.size());
  }
}

void TextWriter::RenderLabels(const sdk::common::AttributeMap &attributes,
                              const std::vector<Label> &constant)
{
  // Grows only, never shrinks, so the label strings keep their capacity from point to point; only
  // the first `count` entries hold this point's labels.
  if (point_labels_.size() < attributes.size())
  {
    point_labels_.resize(attributes.size());
  }
  std::size_t count = 0;
  for (const auto &[key, value] : attributes)
  {
    Label &label = point_labels_[count++];
    // Takes string attributes directly, without copying them through AttributeText.
    if (nostd::holds_alternative<std::string>(value))
      SetLabel(label, key, nostd::get<std::string>(value), options_.translation_strategy);
    else
      SetLabel(label, key, AttributeText(value), options_.translation_strategy);
  }
  SortByName(point_labels_, count);
  count = MergeSorted(point_labels_, count);

  labels_text_.clear();
  const auto append = [this](const Label &label)
  {
    if (!labels_text_.empty())
      labels_text_ += ',';
    // A label name that is not classic is written in quotes, as in "a.b"="v".
    if (IsClassicName(label.name, false))
    {
      labels_text_ += label.name;
    }
    else
    {
      labels_text_ += '"';
      AppendQuotedText(labels_text_, label.name);
      labels_text_ += '"';
    }
    labels_text_ += "=\"";
    labels_text_ += label.value;
    labels_text_ += '"';
  };
  for (std::size_t i = 0; i < count; ++i)
  {
    append(point_labels_[i]);
  }
  // A point's own attribute wins over a constant label of the same name.
  for (const Label &label : constant)
  {
    const auto end = point_labels_.begin() + static_cast<std::ptrdiff_t>(count);
    const auto it =
        std::lower_bound(point_labels_.begin(), end, label.name,
                         [](const Label &l, const std::string &n) { return l.name < n; });
    if (it == end || it->name != label.name)
    {
      append(label);
    }
  }
}

std::string TextWriter::Write(const sdk::metrics::ResourceMetrics &metrics)
{
  families_.clear();
  // Maps each translated name to its family's position in families_; it is rebuilt on every call.
  std::unordered_map<std::string, std::size_t> index;
  const TranslationStrategy strategy = options_.translation_strategy;

  if (options_.target_info_enabled && metrics.resource != nullptr &&
      !metrics.resource->GetAttributes().empty())
  {
    const std::vector<Label> labels =
        LabelsOf(metrics.resource->GetAttributes(), strategy, std::nullopt);
    // Registered in `index` like any family: a gauge metric that translates to "target_info" joins
    // it, and one of another type is reported as a conflict.
    families_.push_back(Family{"target_info", "gauge", "Target metadata", {}});
    index.emplace("target_info", 0);
    // With no attributes, labels_text_ holds just the resource labels, giving a line such as
    // target_info{service_name="shop"} 1.
    RenderLabels({}, labels);
    SeriesWriter(families_.back().body, families_.back().name, false, labels_text_)
        .Line("", uint64_t{1});
  }

  SetConstantLabels(metrics);
  for (const auto &scope : metrics.scope_metrics)
  {
    SetScopeLabels(scope);
    for (const auto &metric : scope.metric_data)
    {
      if (metric.point_data_attributes.empty())
        continue;
      // The family type comes from the first point alone.
      const char *type = FamilyType(metric.point_data_attributes.front().point_data);
      if (type == nullptr)
        continue;  // a dropped stream
      const auto &descriptor = metric.instrument_descriptor;
      std::string name =
          MetricName(descriptor.name, descriptor.unit, std::string_view(type) == "counter",
                     std::string_view(type) == "gauge", strategy);
      // emplace inserts only the first time a name is seen; later metrics with that name reach the
      // existing family through `it`.
      auto [it, added] = index.emplace(name, families_.size());
      if (added)
      {
        // Without a description the help names the instrument as it was
        // created, which the translated name may no longer show.
        families_.push_back(
            Family{std::move(name),
                   type,
                   descriptor.description.empty() ? descriptor.name : descriptor.description,
                   {}});
      }
      Family &family = families_[it->second];
      if (std::string_view(family.type) != type)
      {
        // reported_conflicts_ lives as long as the writer, so each conflicting family name is
        // logged once across all Write calls.
        if (reported_conflicts_.insert(family.name).second)
        {
          NRVT_LOG_WARN("[Prometheus Exporter] metric " << descriptor.name << " is a " << type
                                                        << " but " << family.name << " is a "
                                                        << family.type << ", leaving it out");
        }
        continue;
      }
      const bool quoted = !IsClassicName(family.name, true);
      for (const auto &point : metric.point_data_attributes)
      {
        RenderLabels(point.attributes, constant_labels_);
        SeriesWriter series(family.body, family.name, quoted, labels_text_);
        const auto &data = point.point_data;
        if (nostd::holds_alternative<SumPointData>(data))
          series.Line("", nostd::get<SumPointData>(data).value);
        else if (nostd::holds_alternative<LastValuePointData>(data))
        {
          const auto &last = nostd::get<LastValuePointData>(data);
          // A last value that is not valid writes no line. If a family ends up with no lines at
          // all, it is left out below.
          if (last.is_lastvalue_valid)
            series.Line("", last.value);
        }
        else if (nostd::holds_alternative<HistogramPointData>(data))
          WriteHistogram(series, nostd::get<HistogramPointData>(data));
        else if (nostd::holds_alternative<Base2ExponentialHistogramPointData>(data))
          WriteExponentialHistogram(series, nostd::get<Base2ExponentialHistogramPointData>(data));
      }
    }
  }

  std::size_t size = 0;
  // Reservation estimate: the body and help, the name written twice in the headers, and 32 bytes
  // for the fixed header text.
  for (const auto &family : families_)
    size += family.body.size() + family.help.size() + 2 * family.name.size() + 32;
  std::string out;
  out.reserve(size);
  for (const auto &family : families_)
  {
    // Families with empty bodies get no HELP or TYPE lines.
    if (family.body.empty())
      continue;
    const bool quoted   = !IsClassicName(family.name, true);
    const auto put_name = [&]
    {
      if (quoted)
      {
        out += '"';
        AppendQuotedText(out, family.name);
        out += '"';
      }
      else
      {
        out += family.name;
      }
    };
    // HELP is omitted only when both the description and the instrument name are empty.
    if (!family.help.empty())
    {
      out += "# HELP ";
      put_name();
      out += ' ';
      AppendHelp(out, family.help);
      out += '\n';
    }
    out += "# TYPE ";
    put_name();
    out += ' ';
    out += family.type;
    out += '\n';
    out += family.body;
  }
  return out;
}
}  // namespace nerivant::inline v1::exporter::prometheus::detail
