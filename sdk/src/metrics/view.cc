/*
 * Decides which views apply to an instrument. Each registration pairs an instrument selector and a
 * meter selector with a view. FindViews passes every view whose selector predicates all match to a
 * callback. Selectors turn their strings into predicates once, at construction, and an empty
 * string becomes a match-everything predicate. The file also defines the shared default histogram
 * boundaries and the include/exclude rule for attribute keys.
 */
#include "nerivant/sdk/metrics/view.h"

#include <algorithm>
#include <utility>

#include "nerivant/sdk/common/global_log_handler.h"
#include "nerivant/sdk/configuration/match_name_pattern.h"
#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"
#include "nerivant/sdk/metrics/aggregation_config.h"
#include "nerivant/sdk/metrics/attributes_processor.h"
#include "nerivant/sdk/metrics/predicate.h"
#include "nerivant/sdk/metrics/view_registry.h"

namespace nerivant::inline v1::sdk::metrics
{
namespace
{
// Empty means unconstrained: an empty unit, meter name, version or schema URL accepts any value,
// including an empty one. Anything else must match exactly.
std::unique_ptr<Predicate> ExactOrEverything(nostd::string_view value)
{
  if (value.empty())
  {
    return std::make_unique<MatchEverythingPattern>();
  }
  return std::make_unique<ExactPredicate>(value);
}
}  // namespace

// Built once on first call and returned by reference, so every caller shares the same 15 ascending
// values.
const std::vector<double> &HistogramAggregationConfig::DefaultBoundaries()
{
  static const std::vector<double> boundaries = {0,   5,   10,   25,   50,   75,   100,  250,
                                                 500, 750, 1000, 2500, 5000, 7500, 10000};
  return boundaries;
}

IncludeExcludeAttributesProcessor::IncludeExcludeAttributesProcessor(
    bool include_all,
    std::vector<std::string> included,
    std::vector<std::string> excluded)
    : include_all_(include_all), included_(std::move(included)), excluded_(std::move(excluded))
{
}

// Exclusion wins over inclusion. A key must first be in the include list, a check skipped when
// include_all_ is set, and then be absent from the exclude list. With include_all_ false, included
// {a, b} and excluded {b}: a is kept, b is dropped by exclusion, and c is dropped as not included.
bool IncludeExcludeAttributesProcessor::IsKept(nostd::string_view key) const noexcept
{
  const auto equals_key = [key](const std::string &name) { return name == key; };
  if (!include_all_ && std::none_of(included_.begin(), included_.end(), equals_key))
  {
    return false;
  }
  return std::none_of(excluded_.begin(), excluded_.end(), equals_key);
}

bool WildcardPredicate::Match(nostd::string_view value) const noexcept
{
  // The configuration's routine is header-only: sharing it keeps a pattern
  // selecting the same names in views and in scope configurators.
  return sdk::configuration::MatchNamePattern(pattern_, value);
}

InstrumentSelector::InstrumentSelector(InstrumentType type,
                                       nostd::string_view name,
                                       nostd::string_view unit)
    : type_(type), unit_filter_(ExactOrEverything(unit))
{
  // Both an empty name and a lone * select every instrument name. Any other name is passed to
  // WildcardPredicate as a pattern.
  if (name.empty() || name == "*")
  {
    name_filter_ = std::make_unique<MatchEverythingPattern>();
  }
  else
  {
    name_filter_ = std::make_unique<WildcardPredicate>(name);
  }
}

// These three are compared exactly, never as patterns; an empty one imposes no constraint.
MeterSelector::MeterSelector(nostd::string_view name,
                             nostd::string_view version,
                             nostd::string_view schema_url)
    : name_filter_(ExactOrEverything(name)),
      version_filter_(ExactOrEverything(version)),
      schema_filter_(ExactOrEverything(schema_url))
{
}

View::View(nostd::string_view name,
           nostd::string_view description,
           AggregationType aggregation_type,
           std::shared_ptr<AggregationConfig> aggregation_config,
           std::unique_ptr<AttributesProcessor> attributes_processor)
    : name_(name),
      description_(description),
      aggregation_type_(aggregation_type),
      aggregation_config_(std::move(aggregation_config)),
      attributes_processor_(std::move(attributes_processor))
{
}

void ViewRegistry::AddView(std::unique_ptr<InstrumentSelector> instrument_selector,
                           std::unique_ptr<MeterSelector> meter_selector,
                           std::unique_ptr<View> view)
{
  // FindViews dereferences all three, so a call with any null argument is logged and discarded
  // whole.
  if (!instrument_selector || !meter_selector || !view)
  {
    NRVT_LOG_WARN("[View Registry] AddView() without selector or view, ignoring");
    return;
  }
  registrations_.push_back(
      Registration{std::move(instrument_selector), std::move(meter_selector), std::move(view)});
}

// Walks registrations in insertion order and calls callback for each one that passes all six
// checks; the callback returns false to stop the walk. The result only tells whether at least one
// view matched, whether or not the walk was stopped.
bool ViewRegistry::FindViews(const InstrumentDescriptor &instrument,
                             const sdk::instrumentationscope::InstrumentationScope &scope,
                             nostd::function_ref<bool(const View &)> callback) const
{
  bool found = false;
  for (const Registration &registration : registrations_)
  {
    const InstrumentSelector &selector = *registration.instrument_selector;
    const MeterSelector &meter         = *registration.meter_selector;
    // The && chain short-circuits, so a predicate runs only after the instrument type and every
    // earlier filter match.
    if (selector.GetInstrumentType() == instrument.type &&
        selector.GetNameFilter().Match(instrument.name) &&
        selector.GetUnitFilter().Match(instrument.unit) &&
        meter.GetNameFilter().Match(scope.GetName()) &&
        meter.GetVersionFilter().Match(scope.GetVersion()) &&
        meter.GetSchemaFilter().Match(scope.GetSchemaURL()))
    {
      found = true;
      if (!callback(*registration.view))
      {
        break;
      }
    }
  }
  return found;
}

std::unique_ptr<ViewRegistry> ViewRegistryFactory::Create()
{
  return std::make_unique<ViewRegistry>();
}
}  // namespace nerivant::inline v1::sdk::metrics
