#pragma once

#include <cstddef>
#include <string>

namespace nerivant::bench
{
// A valid configuration of about `size` bytes, shaped like large real ones:
// thousands of resource attributes and views, nested maps, sequences of
// maps, quoted strings, environment references and comments.
std::string MakeLargeConfiguration(std::size_t size);

// The shared 1.5 MB instance every benchmark measures.
const std::string &LargeConfiguration();

// The text of examples/<name>.
const std::string &ExampleFile(const std::string &name);
}  // namespace nerivant::bench
