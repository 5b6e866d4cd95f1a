#pragma once

#include <string_view>

namespace nerivant::inline v1::nostd
{
using std::string_view;
}  // namespace nerivant::inline v1::nostd
