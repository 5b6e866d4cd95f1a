// Views: which instruments a view applies to (instrument and meter
// selectors) and what it makes of them (name, description, aggregation,
// attribute filter).
#pragma once

#include <memory>
#include <string>

#include "nerivant/nostd/string_view.h"
#include "nerivant/sdk/metrics/aggregation_config.h"
#include "nerivant/sdk/metrics/attributes_processor.h"
#include "nerivant/sdk/metrics/instrument_type.h"
#include "nerivant/sdk/metrics/predicate.h"

namespace nerivant::inline v1::sdk::metrics
{
// Selects instruments of one kind by name and unit. The name is a wildcard
// pattern ("*" and "?"); "*" or an empty pattern selects every name. An
// empty unit selects every unit, any other unit only itself.
class InstrumentSelector
{
public:
  InstrumentSelector(InstrumentType type, nostd::string_view name, nostd::string_view unit);

  InstrumentType GetInstrumentType() const noexcept { return type_; }
  const Predicate &GetNameFilter() const noexcept { return *name_filter_; }
  const Predicate &GetUnitFilter() const noexcept { return *unit_filter_; }

private:
  InstrumentType type_;
  std::unique_ptr<Predicate> name_filter_;
  std::unique_ptr<Predicate> unit_filter_;
};

// Selects meters by name, version and schema URL, each compared exactly; an
// empty string selects every value.
class MeterSelector
{
public:
  MeterSelector(nostd::string_view name, nostd::string_view version, nostd::string_view schema_url);

  const Predicate &GetNameFilter() const noexcept { return *name_filter_; }
  const Predicate &GetVersionFilter() const noexcept { return *version_filter_; }
  const Predicate &GetSchemaFilter() const noexcept { return *schema_filter_; }

private:
  std::unique_ptr<Predicate> name_filter_;
  std::unique_ptr<Predicate> version_filter_;
  std::unique_ptr<Predicate> schema_filter_;
};

// What a view makes of each instrument it selects: one metric stream named
// `name` (the instrument's name when empty), described by `description` (the
// instrument's when empty), aggregated as `aggregation_type` with
// `aggregation_config` (null: the defaults of that aggregation), keeping the
// attributes `attributes_processor` keeps (null: all of them).
//
// The config and the processor are shared with the streams made from the
// view, which may outlive it.
class View
{
public:
  View(nostd::string_view name,
       nostd::string_view description                            = "",
       AggregationType aggregation_type                          = AggregationType::kDefault,
       std::shared_ptr<AggregationConfig> aggregation_config     = nullptr,
       std::unique_ptr<AttributesProcessor> attributes_processor = nullptr);

  const std::string &GetName() const noexcept { return name_; }
  const std::string &GetDescription() const noexcept { return description_; }
  AggregationType GetAggregationType() const noexcept { return aggregation_type_; }
  const std::shared_ptr<const AggregationConfig> &GetAggregationConfig() const noexcept
  {
    return aggregation_config_;
  }
  const std::shared_ptr<const AttributesProcessor> &GetAttributesProcessor() const noexcept
  {
    return attributes_processor_;
  }

private:
  std::string name_;
  std::string description_;
  AggregationType aggregation_type_;
  std::shared_ptr<const AggregationConfig> aggregation_config_;
  std::shared_ptr<const AttributesProcessor> attributes_processor_;
};
}  // namespace nerivant::inline v1::sdk::metrics
