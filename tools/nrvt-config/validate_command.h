#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nerivant::tools
{
// Checks each file (an empty list means the file ParseFile would read) and
// writes every problem as "FILE:LINE:COL: error|warning|note: MESSAGE" to
// `err`, and "FILE: ok" for each valid file to `out`. What a parse report
// warns about (keys nothing reads, values that cannot be right) is a
// warning, or an error when `strict`. Unless `parse_only`, a file that
// parses is then built, dry (see build_mode.h), with every builder that
// ships, so that a missing builder or a setting a builder refuses is an
// error too, placed at the component when the file shows where. Returns 0
// when every file is valid, 1 when one is not, 2 when one cannot be read.
int RunValidate(const std::vector<std::string> &files,
                bool strict,
                bool parse_only,
                std::ostream &out,
                std::ostream &err);
}  // namespace nerivant::tools
