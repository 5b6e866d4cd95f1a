#include "nerivant/sdk/instrumentationscope/instrumentation_scope.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "nerivant/sdk/common/attribute_value_compare.h"

namespace nerivant::inline v1::sdk::instrumentationscope
{
std::unique_ptr<InstrumentationScope> InstrumentationScope::Create(
    nostd::string_view name,
    nostd::string_view version,
    nostd::string_view schema_url,
    sdk::common::AttributeMap &&attributes)
{
  return std::make_unique<InstrumentationScope>(name, version, schema_url, std::move(attributes));
}

std::unique_ptr<InstrumentationScope> InstrumentationScope::Create(
    nostd::string_view name,
    nostd::string_view version,
    nostd::string_view schema_url,
    const sdk::common::AttributeMap &attributes)
{
  return Create(name, version, schema_url, sdk::common::AttributeMap(attributes));
}

InstrumentationScope::InstrumentationScope(nostd::string_view name,
                                           nostd::string_view version,
                                           nostd::string_view schema_url,
                                           sdk::common::AttributeMap &&attributes)
    : name_(name), version_(version), schema_url_(schema_url)
{
  // Swapping rather than moving guarantees the source ends up empty.
  attributes_.swap(attributes);
  hash_code_ = std::hash<std::string>{}(name_ + version_ + schema_url_);
}

bool InstrumentationScope::operator==(const InstrumentationScope &other) const noexcept
{
  if (name_ != other.name_ || version_ != other.version_ || schema_url_ != other.schema_url_ ||
      attributes_.size() != other.attributes_.size())
  {
    return false;
  }
  // The variant's own comparison gives exactly the rule wanted: the same
  // alternative, then the alternative's ==, which for doubles (and lists of
  // them) is IEEE equality.
  return std::all_of(attributes_.begin(), attributes_.end(),
                     [&other](const auto &entry)
                     {
                       const auto found = other.attributes_.find(entry.first);
                       return found != other.attributes_.end() && found->second == entry.second;
                     });
}

bool InstrumentationScope::equal(nostd::string_view name,
                                 nostd::string_view version,
                                 nostd::string_view schema_url,
                                 const nerivant::common::KeyValueIterable *attributes) const
{
  if (name != name_ || version != version_ || schema_url != schema_url_)
  {
    return false;
  }
  if (attributes == nullptr)
  {
    return attributes_.empty();
  }
  if (attributes->size() != attributes_.size())
  {
    return false;
  }
  // The walk runs inside a noexcept interface. An error met on the way (no
  // memory for the key, a value holding no alternative) is carried out of it
  // and raised here, so it reaches the caller instead of ending the process.
  std::exception_ptr failure;
  const bool all_equal = attributes->ForEachKeyValue(
      [this, &failure](nostd::string_view key, nerivant::common::AttributeValue value) noexcept
      {
        try
        {
          const auto found = attributes_.find(std::string(key));
          return found != attributes_.end() &&
                 sdk::common::AttributeValueEquals(found->second, value);
        }
        catch (...)
        {
          failure = std::current_exception();
          return false;
        }
      });
  if (failure)
  {
    std::rethrow_exception(failure);
  }
  return all_equal;
}

void InstrumentationScope::SetAttribute(nostd::string_view key,
                                        const nerivant::common::AttributeValue &value) noexcept
{
  attributes_.SetAttribute(key, value);
}
}  // namespace nerivant::inline v1::sdk::instrumentationscope
