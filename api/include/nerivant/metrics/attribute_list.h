#pragma once

#include <initializer_list>
#include <utility>

#include "nerivant/common/attribute_value.h"
#include "nerivant/common/key_value_iterable_view.h"
#include "nerivant/nostd/string_view.h"

namespace nerivant::inline v1::metrics
{
// Attributes written in place at the call, as in
// counter->Add(1, {{"route", "/a"}, {"code", 200}}).
using AttributeList = std::initializer_list<std::pair<nostd::string_view, common::AttributeValue>>;
using AttributeListView = common::KeyValueIterableView<AttributeList>;
}  // namespace nerivant::inline v1::metrics
