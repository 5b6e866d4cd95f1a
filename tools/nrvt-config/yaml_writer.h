#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace nerivant::tools
{
// `value` as one block-style YAML document that a YAML reader turns back
// into the same value: strings stay strings (quoted wherever a plain scalar
// would read as null, a boolean, a number or a date), null is an empty plain
// scalar, numbers keep every digit a double needs, text stays UTF-8.
// Throws std::runtime_error when the emitter refuses a value (text that is
// not valid UTF-8).
std::string JsonToYaml(const nlohmann::ordered_json &value);
}  // namespace nerivant::tools
