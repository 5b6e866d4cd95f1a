#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace nerivant::tools
{
// Checks each file (an empty list means the file ParseFile would read) and
// writes every problem as "FILE:LINE:COL: error|warning: MESSAGE" to `err`,
// and "FILE: ok" for each valid file to `out`. Keys nothing reads are
// warnings, or errors when `strict`. Returns 0 when every file is valid, 1
// when one is not, 2 when one cannot be read.
int RunValidate(const std::vector<std::string> &files,
                bool strict,
                std::ostream &out,
                std::ostream &err);
}  // namespace nerivant::tools
