#pragma once

#include <cstdint>
#include <string>

namespace nerivant::inline v1::sdk::configuration
{
// Where a node stands in its source text. Lines and columns are counted from
// 1 (as editors show them), the offset in bytes from 0.
class DocumentNodeLocation
{
public:
  uint64_t offset{0};
  uint64_t line{0};
  uint64_t col{0};
  std::string filename;

  // "<file>:line[col](offset)", e.g. "<sdk.yaml>:12[4](356)".
  std::string ToString() const;
};
}  // namespace nerivant::inline v1::sdk::configuration
