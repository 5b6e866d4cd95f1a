#pragma once

#include <nlohmann/json.hpp>

#include "nerivant/sdk/configuration/configuration.h"

namespace nerivant::tools
{
// The configuration `model` holds, as the tree a file would spell it: every
// field under its key (with the spellings of the model's file format),
// defaults included, absent records and optional values left out,
// enumerations by name, each component as a map with its one key. Extension
// components and distribution entries show their retained value as written,
// substituted, with every scalar as text. Doubles that JSON cannot hold
// (infinities, NaN) are the text the parser reads back as them. Parsing the
// result again gives the same model, redacted values aside.
// Header values (of "headers" and of each "headers_list" member) are
// "<redacted>" unless `show_secrets`: they are usually credentials.
// Throws InvalidSchemaException when a retained value cannot be substituted.
nlohmann::ordered_json ConfigurationToJson(const nerivant::sdk::configuration::Configuration &model,
                                           bool show_secrets);
}  // namespace nerivant::tools
