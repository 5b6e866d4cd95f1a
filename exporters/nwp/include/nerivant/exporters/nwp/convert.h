#pragma once

// SDK values in their nwp form, shared by the exporters of every signal and
// transport: strings (made valid UTF-8), attribute values, resources,
// instrumentation scopes and times.
//
// Protobuf refuses a whole message holding a string that is not UTF-8 (the
// JSON encoder fails, a receiver's parser rejects the body), so every string
// taken from the SDK passes through SetUtf8 on its way in: one attribute
// with stray bytes costs a replacement character, never the batch it is in.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "nerivant/common/attribute_value.h"
#include "nerivant/common/key_value_iterable.h"
#include "nerivant/nwp/v1/common.pb.h"
#include "nerivant/sdk/common/attribute_map.h"

namespace nerivant::inline v1::sdk::resource
{
class Resource;
}  // namespace nerivant::inline v1::sdk::resource

namespace nerivant::inline v1::sdk::instrumentationscope
{
class InstrumentationScope;
}  // namespace nerivant::inline v1::sdk::instrumentationscope

namespace nerivant::inline v1::exporters::nwp
{
// The generated messages of the protocol.
namespace wire = ::nerivant::nwp::v1;

using KeyValues = google::protobuf::RepeatedPtrField<wire::KeyValue>;

// `*target` becomes `text` with every ill-formed UTF-8 sequence (a stray or
// truncated byte sequence, an overlong form, a surrogate, a code point
// above U+10FFFF) replaced by U+FFFD, one per maximal ill-formed subpart.
// Valid text is copied as it is.
void SetUtf8(std::string_view text, std::string *target);

// `*target` becomes `value`: every integer type keeps its sign and
// magnitude (signed ones as int_value, unsigned ones as uint_value), byte
// arrays become bytes_value, and strings pass through SetUtf8. A null C
// string is the empty string.
void SetAnyValue(const nerivant::common::AttributeValue &value, wire::AnyValue *target);
void SetAnyValue(const sdk::common::OwnedAttributeValue &value, wire::AnyValue *target);

// Appends one attribute; the caller keeps keys unique.
void AddAttribute(std::string_view key,
                  const nerivant::common::AttributeValue &value,
                  KeyValues *target);

// Sets `key` to `value`: replaces the value of an attribute of that key, or
// appends one. Linear in the number of attributes, which the SDK's limits
// keep small.
void SetAttribute(std::string_view key,
                  const nerivant::common::AttributeValue &value,
                  KeyValues *target);

// Appends every attribute of `attributes` (keys are unique there already).
void AddAttributes(const nerivant::common::KeyValueIterable &attributes, KeyValues *target);
// The same, sorted by key: a map's own order is arbitrary, and a fixed one
// makes equal sets encode alike.
void AddAttributes(const sdk::common::AttributeMap &attributes, KeyValues *target);

void SetResource(const sdk::resource::Resource &resource, wire::Resource *target);
void SetScope(const sdk::instrumentationscope::InstrumentationScope &scope,
              wire::InstrumentationScope *target);

// Nanoseconds since the Unix epoch; 0 (the protocol's "not given") for a
// time before it.
std::uint64_t UnixNanos(std::chrono::system_clock::time_point time) noexcept;
}  // namespace nerivant::inline v1::exporters::nwp
