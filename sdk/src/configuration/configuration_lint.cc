/*
 * Checks a parsed configuration model against the YAML document it came from. It warns about
 * values that parse but cannot work, and it moves and annotates parse errors. LintContext holds
 * the model, the document and its tree. It resolves paths of map keys and sequence positions to
 * tree nodes, so each warning carries a place in the file, and it collects the findings. Each rule
 * in kRules reads the model, or for CheckShapes the tree's usage records, and reports through the
 * context; LintConfiguration runs them all and takes the results. ExplainError uses the tree's
 * record of the last value read to point an error at that value and appends notes matched by
 * message prefix.
 */
#include "configuration_lint.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "nerivant/sdk/configuration/batch_log_record_processor_configuration.h"
#include "nerivant/sdk/configuration/batch_span_processor_configuration.h"
#include "nerivant/sdk/configuration/explicit_bucket_histogram_aggregation_configuration.h"
#include "nerivant/sdk/configuration/jaeger_remote_sampler_configuration.h"
#include "nerivant/sdk/configuration/parent_based_sampler_configuration.h"
#include "nerivant/sdk/configuration/periodic_metric_reader_configuration.h"
#include "nerivant/sdk/configuration/prometheus_pull_metric_exporter_configuration.h"
#include "nerivant/sdk/configuration/pull_metric_reader_configuration.h"
#include "nerivant/sdk/configuration/trace_id_ratio_based_sampler_configuration.h"
#include "nerivant/sdk/configuration/view_configuration.h"
#include "nerivant/sdk/configuration/view_stream_configuration.h"
#include "nerivant/sdk/configuration/yaml_document_node.h"
#include "yaml_tree.h"
#include "yaml_usage.h"

namespace nerivant::inline v1::sdk::configuration
{
namespace
{
// A place in the document as the file spells it: keys of maps and
// positions in sequences, from the root.
using PathStep = std::variant<std::string_view, std::size_t>;
using Path     = std::vector<PathStep>;

// Takes the path by value, so the caller's path is left unchanged and each rule can extend a base
// path in several ways; e.g. {"meter_provider"} with {"readers", 0} gives {"meter_provider",
// "readers", 0}.
Path Then(Path path, std::initializer_list<PathStep> steps)
{
  path.insert(path.end(), steps);
  return path;
}

std::string Text(double value)
{
  std::ostringstream text;
  text << value;
  return text.str();
}

// What every rule gets: the model to judge, the document to find places in,
// and where its findings go.
class LintContext
{
public:
  // All three are held by reference, so the model and the document must outlive the context.
  LintContext(const Configuration &model, const YamlDocument &document)
      : model_(model), document_(document), tree_(document.Tree())
  {
  }

  const Configuration &model() const noexcept { return model_; }
  const YamlTree &tree() const noexcept { return tree_; }
  const YamlDocument &document() const noexcept { return document_; }

  // Warns at the node `path` leads to, or at the last node on the way that
  // exists (the map of a key left at its default).
  void Warn(const Path &path, std::string message) { WarnAt(Deepest(path), std::move(message)); }

  // Warns at the first of `keys` written in the map at `path`, else as Warn.
  void WarnAtFirstOf(const Path &path,
                     std::initializer_list<std::string_view> keys,
                     std::string message)
  {
    // Keys are tried in the order given, so callers list the key most likely at fault first.
    for (const std::string_view key : keys)
    {
      // Find needs the full path, so a key that is absent from the file gives kNone here rather
      // than the enclosing map.
      const std::uint32_t node = Find(Then(path, {key}));
      if (node != YamlTree::kNone)
      {
        WarnAt(node, std::move(message));
        return;
      }
    }
    // None of the keys is written: the warning goes to the map at `path`, or to its nearest
    // ancestor that exists.
    Warn(path, std::move(message));
  }

  // `node` must be an index into the tree; its location is taken from the document.
  void WarnAt(std::uint32_t node, std::string message)
  {
    found_.push_back(
        Diagnostic{document_.Location(node), DiagnosticSeverity::kWarning, std::move(message)});
  }

  // The node at `path`, or kNone.
  std::uint32_t Find(const Path &path) const
  {
    // Exact, so a path that stops short is not taken for a match.
    const std::uint32_t node = Deepest(path, true);
    return node;
  }

  // Moves the findings out and leaves found_ valid but unspecified; LintConfiguration calls it
  // once, after every rule has run.
  std::vector<Diagnostic> Take() { return std::move(found_); }

private:
  // Follows `path` from the root as far as it leads; with `exact`, kNone
  // unless it leads all the way. Keys match as the parser matches them:
  // the first entry of that name.
  std::uint32_t Deepest(const Path &path, bool exact = false) const
  {
    // Index 0 is taken as the root of the tree.
    std::uint32_t node = 0;
    for (const PathStep &step : path)
    {
      const std::uint32_t next = Step(node, step);
      if (next == YamlTree::kNone)
      {
        // Without `exact`, the last node reached is returned. E.g. {"meter_provider", "readers",
        // 0, "periodic", "interval"} with no interval key written yields the "periodic" map.
        return exact ? YamlTree::kNone : node;
      }
      node = next;
    }
    return node;
  }

  // Takes one step from the node at `index`: a position indexes a sequence and a key looks up a
  // map. Any other pairing gives kNone.
  std::uint32_t Step(std::uint32_t index, const PathStep &step) const
  {
    const YamlTree::Node &node = tree_.nodes[index];
    if (const auto *position = std::get_if<std::size_t>(&step))
    {
      // The position is compared with the size before it is narrowed, so an out-of-range position
      // gives kNone instead of reading another child.
      return node.kind == YamlTree::Kind::kSequence && *position < node.size
                 ? tree_.Child(node, static_cast<std::uint32_t>(*position))
                 : YamlTree::kNone;
    }
    // A key step on anything but a map stops the walk, including on a scalar written where a map
    // belongs.
    if (node.kind != YamlTree::Kind::kMap)
    {
      return YamlTree::kNone;
    }
    const std::string_view key = std::get<std::string_view>(step);
    // A linear scan returns the first matching child, so with a duplicated key the warning points
    // at the first entry.
    for (std::uint32_t i = 0; i < node.size; ++i)
    {
      const std::uint32_t child = tree_.Child(node, i);
      // Children without a key (kNone) are skipped.
      if (tree_.nodes[child].key != YamlTree::kNone && tree_.KeyText(tree_.nodes[child].key) == key)
      {
        return child;
      }
    }
    return YamlTree::kNone;
  }

  const Configuration &model_;
  const YamlDocument &document_;
  const YamlTree &tree_;
  // Warnings in the order the rules raised them.
  std::vector<Diagnostic> found_;
};

// Rules.

void CheckSampler(LintContext &context, const SamplerConfiguration *sampler, const Path &path)
{
  // `sampler` may be null for an unset child; dynamic_cast of a null pointer yields null, so no
  // branch is taken and nothing is reported.
  if (const auto *ratio = dynamic_cast<const TraceIdRatioBasedSamplerConfiguration *>(sampler))
  {
    // The test is negated so that NaN, which fails both comparisons, is warned about too: 1.5 and
    // NaN warn, while 0 and 1 do not.
    if (!(ratio->ratio >= 0.0 && ratio->ratio <= 1.0))
    {
      context.Warn(Then(path, {"trace_id_ratio_based", "ratio"}),
                   "trace_id_ratio_based ratio " + Text(ratio->ratio) + " is outside [0, 1]");
    }
  }
  else if (const auto *parent = dynamic_cast<const ParentBasedSamplerConfiguration *>(sampler))
  {
    // Each nested sampler is paired with its key in the file, so its path names that key; null
    // children are dropped by CheckSampler's own casts.
    const std::pair<std::string_view, const SamplerConfiguration *> children[] = {
        {"root", parent->root.get()},
        {"remote_parent_sampled", parent->remote_parent_sampled.get()},
        {"remote_parent_not_sampled", parent->remote_parent_not_sampled.get()},
        {"local_parent_sampled", parent->local_parent_sampled.get()},
        {"local_parent_not_sampled", parent->local_parent_not_sampled.get()},
    };
    for (const auto &[key, child] : children)
    {
      // The recursion goes as deep as the parent_based and jaeger_remote nesting in the model.
      CheckSampler(context, child, Then(path, {"parent_based", key}));
    }
  }
  else if (const auto *jaeger = dynamic_cast<const JaegerRemoteSamplerConfiguration *>(sampler))
  {
    CheckSampler(context, jaeger->initial_sampler.get(),
                 Then(path, {"jaeger_remote", "initial_sampler"}));
  }
}

void CheckSamplerRatios(LintContext &context)
{
  // Without a tracer_provider there is no sampler to check.
  if (const auto &provider = context.model().tracer_provider)
  {
    CheckSampler(context, provider->sampler.get(), {"tracer_provider", "sampler"});
  }
}

void CheckPeriodicReaders(LintContext &context)
{
  const auto &provider = context.model().meter_provider;
  // The loop condition tests `provider` on each pass, so a missing meter_provider runs the body
  // zero times.
  for (std::size_t i = 0; provider && i < provider->readers.size(); ++i)
  {
    const auto *reader =
        dynamic_cast<const PeriodicMetricReaderConfiguration *>(provider->readers[i].get());
    // `i` is used as the position in the file's readers sequence, so the model's readers are taken
    // to be in file order.
    const Path path{"meter_provider", "readers", i, "periodic"};
    if (reader == nullptr)
    {
      continue;
    }
    // Zero is checked first and rules out the timeout test, so a reader gets at most one warning.
    if (reader->interval == 0)
    {
      context.Warn(Then(path, {"interval"}),
                   "periodic reader interval is 0: it would export without pause");
    }
    else if (reader->timeout > reader->interval)
    {
      // When timeout is not written, the message marks it as the default and WarnAtFirstOf falls
      // through to interval. E.g., if the default were 5000 with `interval: 1000`, the warning
      // reads "... timeout 5000 (the default) is larger than its interval 1000" at the interval
      // key.
      const bool written = context.Find(Then(path, {"timeout"})) != YamlTree::kNone;
      context.WarnAtFirstOf(path, {"timeout", "interval"},
                            "periodic reader timeout " + std::to_string(reader->timeout) +
                                (written ? "" : " (the default)") +
                                " is larger than its interval " + std::to_string(reader->interval));
    }
  }
}

// Generic over the batch record type, so span and log record processors share one rule; `provider`
// is the top-level key used in the path.
template <class Batch, class Processors>
void CheckBatches(LintContext &context, const Processors &processors, std::string_view provider)
{
  for (std::size_t i = 0; i < processors.size(); ++i)
  {
    const auto *batch = dynamic_cast<const Batch *>(processors[i].get());
    // Processors of other kinds, and null ones, fail the cast and are skipped.
    if (batch != nullptr && batch->max_export_batch_size > batch->max_queue_size)
    {
      // The development spelling is tried first, then the plain key, then max_queue_size. E.g.
      // max_export_batch_size 1024 with max_queue_size 512 warns at whichever of these is written
      // first in that order.
      context.WarnAtFirstOf(
          Path{provider, "processors", i, "batch"},
          {"max_export_batch_size/development", "max_export_batch_size", "max_queue_size"},
          "max_export_batch_size " + std::to_string(batch->max_export_batch_size) +
              " is larger than max_queue_size " + std::to_string(batch->max_queue_size) +
              ": no batch can be that large");
    }
  }
}

void CheckBatchSizes(LintContext &context)
{
  if (const auto &provider = context.model().tracer_provider)
  {
    CheckBatches<BatchSpanProcessorConfiguration>(context, provider->processors, "tracer_provider");
  }
  if (const auto &provider = context.model().logger_provider)
  {
    CheckBatches<BatchLogRecordProcessorConfiguration>(context, provider->processors,
                                                       "logger_provider");
  }
}

void CheckPrometheusPorts(LintContext &context)
{
  const auto &provider = context.model().meter_provider;
  for (std::size_t i = 0; provider && i < provider->readers.size(); ++i)
  {
    const auto *reader =
        dynamic_cast<const PullMetricReaderConfiguration *>(provider->readers[i].get());
    // Both casts must succeed: the reader must be a pull reader and its exporter a Prometheus one;
    // otherwise `prometheus` stays null.
    const auto *prometheus = reader != nullptr
                                 ? dynamic_cast<const PrometheusPullMetricExporterConfiguration *>(
                                       reader->exporter.get())
                                 : nullptr;
    // Only values above 65535 are reported.
    if (prometheus != nullptr && prometheus->port > 65535)
    {
      context.Warn(Path{"meter_provider", "readers", i, "pull", "exporter",
                        "prometheus/development", "port"},
                   "port " + std::to_string(prometheus->port) + " is outside 0-65535");
    }
  }
}

void CheckHistogramBoundaries(LintContext &context)
{
  const auto &provider = context.model().meter_provider;
  for (std::size_t i = 0; provider && i < provider->views.size(); ++i)
  {
    const auto &stream = provider->views[i]->stream;
    const auto *histogram =
        stream ? dynamic_cast<const ExplicitBucketHistogramAggregationConfiguration *>(
                     stream->aggregation.get())
               : nullptr;
    // Starts at the second boundary and compares each with its predecessor, so fewer than two
    // boundaries check nothing. The condition also rechecks `histogram`, so a view without one
    // skips the loop.
    for (std::size_t j = 1; histogram != nullptr && j < histogram->boundaries.size(); ++j)
    {
      const double previous = histogram->boundaries[j - 1];
      const double current  = histogram->boundaries[j];
      // Negated so that equal values and NaN also fail: [0, 5, 5, 10] warns at position 2 with "5
      // follows 5".
      if (!(current > previous))
      {
        context.Warn(Path{"meter_provider", "views", i, "stream", "aggregation",
                          "explicit_bucket_histogram", "boundaries", j},
                     "explicit_bucket_histogram boundaries must increase: " + Text(current) +
                         " follows " + Text(previous));
        // Only the first out-of-order boundary of each view is reported.
        break;
      }
    }
  }
}

// The names the registry holds a propagator for from the start.
const std::vector<std::string_view> kStandardPropagators = {"tracecontext", "baggage", "b3",
                                                            "b3multi", "jaeger"};

std::string UnknownPropagator(std::string_view name)
{
  std::string message      = "'" + std::string(name) + "' is not a standard propagator";
  // An empty result is taken to mean there is no close spelling, and the hint is left out.
  const std::string likely = LikelySpelling(name, kStandardPropagators);
  if (!likely.empty())
  {
    message += " (did you mean '" + likely + "'?)";
  }
  return message;
}

// Exact, case-sensitive comparison.
bool IsStandardPropagator(std::string_view name)
{
  for (const std::string_view standard : kStandardPropagators)
  {
    if (name == standard)
    {
      return true;
    }
  }
  return false;
}

void CheckPropagatorNames(LintContext &context)
{
  const auto &propagator = context.model().propagator;
  if (!propagator)
  {
    return;
  }
  for (std::size_t i = 0; i < propagator->composite.size(); ++i)
  {
    if (!IsStandardPropagator(propagator->composite[i]))
    {
      // Each bad item is warned about at its own place in the composite sequence.
      context.Warn(Path{"propagator", "composite", i}, UnknownPropagator(propagator->composite[i]));
    }
  }
  const std::string &list = propagator->composite_list;
  // Also the value the parser stores when composite_list is absent.
  if (list.empty())
  {
    return;
  }
  const Path at{"propagator", "composite_list"};
  // `begin <= size` lets a trailing comma produce a final empty name: "tracecontext,baggage,"
  // splits into "tracecontext", "baggage" and "", and the last one warns as empty.
  for (std::size_t begin = 0; begin <= list.size();)
  {
    // When no further comma is found, npos is clipped to the size, so the last name runs to the
    // end of the list.
    const std::size_t end = std::min(list.find(',', begin), list.size());
    const std::string_view name(list.data() + begin, end - begin);
    // Only spaces and tabs count as blanks, so a name made only of blanks is treated as empty.
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos)
    {
      context.Warn(at, "composite_list holds an empty name (two commas, or one at an end)");
    }
    else if (first != 0 || name.find_last_not_of(" \t") != name.size() - 1)
    {
      context.Warn(at, "composite_list name '" + std::string(name) +
                           "' has blanks around it, so no propagator is found under it");
    }
    else if (!IsStandardPropagator(name))
    {
      context.Warn(at, UnknownPropagator(name));
    }
    // Skips the comma; after the last name, `begin` becomes size + 1 and the loop ends.
    begin = end + 1;
  }
}

// Values of the wrong shape, which the parser reads as empty: the file is
// walked as the parser read it, not through the model.
void CheckShapes(LintContext &context)
{
  const YamlTree &tree         = context.tree();
  // Dereferenced without a check, so the document must have been parsed with usage tracking.
  const YamlTree::Usage &usage = *tree.usage;
  for (std::uint32_t index = 0; index < tree.nodes.size(); ++index)
  {
    const YamlTree::Node &node = tree.nodes[index];
    // `read_as` is indexed in parallel with the nodes and holds, per node, the bits for how the
    // parser asked to read it.
    const std::uint8_t read_as = usage.read_as[index];
    const char *problem        = nullptr;
    // Null scalars are left out.
    if (node.kind == YamlTree::Kind::kScalar && (node.flags & YamlTree::kNull) == 0)
    {
      // Map is tested before sequence, so a scalar read both ways is reported once, as a map.
      if ((read_as & YamlTree::Usage::kAsMap) != 0)
      {
        problem = "a scalar where a map is expected; read as an empty map";
      }
      else if ((read_as & YamlTree::Usage::kAsSequence) != 0)
      {
        problem = "a scalar where a sequence is expected; read as an empty sequence";
      }
    }
    else if (node.kind == YamlTree::Kind::kMap && (read_as & YamlTree::Usage::kAsSequence) != 0)
    {
      problem = "a map where a sequence is expected; its values are read as the items";
    }
    if (problem != nullptr)
    {
      // Keyed nodes are named by their key; sequence items have no key and are called "this item".
      const std::string what = node.key != YamlTree::kNone
                                   ? "'" + std::string(tree.KeyText(node.key)) + "' is "
                                   : std::string("this item is ");
      context.WarnAt(index, what + problem);
    }
  }
}

// The rules, in no particular order: their findings are sorted by place.
const std::function<void(LintContext &)> kRules[] = {
    &CheckSamplerRatios,       &CheckPeriodicReaders, &CheckBatchSizes, &CheckPrometheusPorts,
    &CheckHistogramBoundaries, &CheckPropagatorNames, &CheckShapes,
};

// Notes for errors whose fix is not obvious from the message, by the
// message's beginning.
const std::pair<std::string_view, std::string_view> kErrorNotes[] = {
    {"Illegal composite child ",
     "each composite item is a map with the propagator's name as its only key, as in "
     "'- tracecontext:'"},
};

// All three fields must match; used to tell whether an error was reported at the map that was read
// from last.
bool SamePlace(const DocumentNodeLocation &a, const DocumentNodeLocation &b)
{
  return a.offset == b.offset && a.line == b.line && a.col == b.col;
}

// E.g. "Illegal SeverityNumber: loud" ends with ": loud".
bool EndsWith(std::string_view text, std::string_view end)
{
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Whether `error` was raised by reading the value a named getter read last
// from the map the error names: its substitution fails, or the message ends
// in ": " and its text (a conversion or enumeration error), or it is empty
// where text is required.
bool RaisedByLastValue(const Diagnostic &error, const YamlDocument &document)
{
  const YamlTree &tree      = document.Tree();
  // The node index of the last value read by a named getter, or kNone.
  const std::uint32_t value = tree.usage->last_value;
  // Returns false unless that value is a scalar and the error sits exactly at the map that holds
  // it.
  if (value == YamlTree::kNone || tree.nodes[value].kind != YamlTree::Kind::kScalar ||
      !SamePlace(error.location, document.Location(tree.usage->last_value_parent)))
  {
    return false;
  }
  std::string text;
  try
  {
    // Reads the scalar's text again through a document node, as the getter did; a throw means the
    // value itself is what failed.
    text = YamlDocumentNode(&document, value, 0).AsString();
  }
  catch (const std::exception &)  // the substitution itself fails
  {
    return true;
  }
  // Empty text counts only when the error is the exact empty-string message naming this value's
  // key.
  if (text.empty())
  {
    const std::uint32_t key = tree.nodes[value].key;
    return key != YamlTree::kNone &&
           error.message == "Yaml: string value is empty: " + std::string(tree.KeyText(key));
  }
  // E.g. the value "loud" with the error "Illegal SeverityNumber: loud" matches, so the error
  // moves to that value.
  return EndsWith(error.message, ": " + text);
}
}  // namespace

std::vector<Diagnostic> LintConfiguration(const Configuration &model, const YamlDocument &document)
{
  LintContext context(model, document);
  // Every rule runs over the same context, so all findings end up in one list.
  for (const auto &rule : kRules)
  {
    rule(context);
  }
  return context.Take();
}

// Takes `error` by value so its location can be changed without touching the caller's copy.
std::vector<Diagnostic> ExplainError(Diagnostic error, const YamlDocument &document)
{
  // Without usage tracking, the error keeps its original place.
  if (document.Tree().usage && RaisedByLastValue(error, document))
  {
    error.location = document.Location(document.Tree().usage->last_value);
  }
  // The error, moved or not, comes first and its notes follow it.
  std::vector<Diagnostic> explained{error};
  for (const auto &[beginning, note] : kErrorNotes)
  {
    // rfind from position 0 is a prefix test.
    if (error.message.rfind(beginning, 0) == 0)
    {
      // The note is placed where the error now is.
      explained.push_back(Diagnostic{error.location, DiagnosticSeverity::kNote, std::string(note)});
    }
  }
  return explained;
}
}  // namespace nerivant::inline v1::sdk::configuration
