#pragma once

#include <string>

#include "nerivant/sdk/configuration/instrument_type.h"

namespace nerivant::inline v1::sdk::configuration
{
// The instruments a view applies to; an empty string or `none` matches
// any value.
class ViewSelectorConfiguration
{
public:
  std::string instrument_name;  // pattern with "*" and "?" wildcards
  InstrumentType instrument_type{InstrumentType::none};
  std::string unit;
  std::string meter_name;
  std::string meter_version;
  std::string meter_schema_url;
};
}  // namespace nerivant::inline v1::sdk::configuration
