// Views: selectors, renames, descriptions, drop, attribute filters and
// several views on one instrument.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "metrics_test_util.h"

namespace nerivant::sdk::metrics
{
namespace
{
using testing::TestReader;

// Describes one view as plain data that the loop below turns into an instrument selector, a meter
// selector and a View. Each field left at its default is one the table expects to match the
// "requests" counter, as the "drop" row shows with a recipe that sets nothing but the aggregation.
struct ViewRecipe
{
  // Defaults to the counter kind the test creates, so only rows that call Type select something
  // else; the "other kind" row sets kHistogram and expects the stream unchanged.
  InstrumentType type{InstrumentType::kCounter};
  std::string instrument_name;
  std::string unit;
  std::string meter_name;
  std::string meter_version;
  std::string meter_schema;
  std::string stream_name;
  // Left at kDefault, the counter's streams are read back below as SumPointData, so the table
  // relies on the default aggregation summing.
  AggregationType aggregation{AggregationType::kDefault};
  std::vector<std::string> included;  // with `excluded`: an attribute filter when either is set
  std::vector<std::string> excluded;

  // Setters for the table below, one per field.
  ViewRecipe &Type(InstrumentType t) { return type = t, *this; }
  // Each setter assigns through the comma operator and returns *this, so a row can chain calls
  // such as V().Name("req*").Stream("r").
  ViewRecipe &Name(std::string n) { return instrument_name = std::move(n), *this; }
  ViewRecipe &Unit(std::string u) { return unit = std::move(u), *this; }
  // The three meter fields are set together because MeterSelector takes them as one triple.
  ViewRecipe &Meter(std::string n, std::string v, std::string s)
  {
    meter_name = std::move(n), meter_version = std::move(v), meter_schema = std::move(s);
    return *this;
  }
  ViewRecipe &Stream(std::string n) { return stream_name = std::move(n), *this; }
  ViewRecipe &Aggregation(AggregationType a) { return aggregation = a, *this; }
  // The exclude list defaults to empty, so Keys({"a"}) is include-only and Keys({}, {"a"}) is
  // exclude-only.
  ViewRecipe &Keys(std::vector<std::string> in, std::vector<std::string> out = {})
  {
    included = std::move(in), excluded = std::move(out);
    return *this;
  }
};

ViewRecipe V()
{
  return ViewRecipe{};
}

// The name and attributes one emitted metric should have; rows list them in the order the reader
// is expected to return them.
struct Stream
{
  std::string name;
  common::AttributeMap attributes;
};

// Every case builds its own registry, provider and counter, so views and recorded values never
// carry over between rows.
TEST(ViewsTest, SelectAndReshapeStreams)
{
  struct Case
  {
    const char *name;
    std::vector<ViewRecipe> views;
    std::vector<Stream> expected;
  };
  // The set both Add calls record; a stream without a filter should carry exactly this.
  const common::AttributeMap all{{"a", int64_t{1}}, {"b", int64_t{2}}};
  const Case cases[] = {
      {"no view: the default stream", {}, {{"requests", all}}},
      {"wildcard name, renamed", {V().Name("req*").Stream("r")}, {{"r", all}}},
      {"? stands for one character", {V().Name("?equests").Stream("r")}, {{"r", all}}},
      {"names are case-sensitive", {V().Name("REQ*").Stream("r")}, {{"requests", all}}},
      {"other name", {V().Name("responses").Stream("r")}, {{"requests", all}}},
      {"other kind", {V().Type(InstrumentType::kHistogram).Stream("r")}, {{"requests", all}}},
      {"same unit", {V().Unit("s").Stream("r")}, {{"r", all}}},
      {"other unit", {V().Unit("ms").Stream("r")}, {{"requests", all}}},
      {"meter name, version and schema",
       {V().Meter("lib", "1.0", "url").Stream("r")},
       {{"r", all}}},
      {"other meter name", {V().Meter("other", "", "").Stream("r")}, {{"requests", all}}},
      {"meter names are not patterns", {V().Meter("l*", "", "").Stream("r")}, {{"requests", all}}},
      {"other meter version", {V().Meter("", "2.0", "").Stream("r")}, {{"requests", all}}},
      {"other schema URL", {V().Meter("", "", "other").Stream("r")}, {{"requests", all}}},
      {"drop", {V().Aggregation(AggregationType::kDrop)}, {}},
      {"included keys", {V().Stream("r").Keys({"a"})}, {{"r", {{"a", int64_t{1}}}}}},
      {"excluded keys", {V().Stream("r").Keys({}, {"a"})}, {{"r", {{"b", int64_t{2}}}}}},
      {"exclusion wins", {V().Stream("r").Keys({"a", "b"}, {"b"})}, {{"r", {{"a", int64_t{1}}}}}},
      {"keys match exactly", {V().Stream("r").Keys({"A", "a*"})}, {{"r", {}}}},
      {"every matching view makes a stream",
       {V().Stream("one").Keys({"a"}), V().Name("requests")},
       {{"one", {{"a", int64_t{1}}}}, {"requests", all}}},
      {"a dropped view leaves the others",
       {V().Aggregation(AggregationType::kDrop), V().Stream("kept")},
       {{"kept", all}}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    auto views = ViewRegistryFactory::Create();
    for (const ViewRecipe &v : c.views)
    {
      // Stays null when a recipe names no keys, and the View then gets no processor; those rows
      // expect the full attribute set.
      std::unique_ptr<AttributesProcessor> filter;
      if (!v.included.empty() || !v.excluded.empty())
      {
        // The first argument is true only when no include list is given. The "excluded keys" row
        // relies on that to keep every key not excluded, here b, while "exclusion wins" passes
        // false and still loses b.
        filter = std::make_unique<IncludeExcludeAttributesProcessor>(v.included.empty(), v.included,
                                                                     v.excluded);
      }
      // An empty stream name keeps the instrument's name, which is why V().Name("requests") yields
      // a stream named "requests" next to the renamed one.
      views->AddView(
          std::make_unique<InstrumentSelector>(v.type, v.instrument_name, v.unit),
          std::make_unique<MeterSelector>(v.meter_name, v.meter_version, v.meter_schema),
          std::make_unique<View>(v.stream_name, "", v.aggregation, nullptr, std::move(filter)));
    }
    auto reader   = std::make_shared<TestReader>();
    auto provider = testing::MakeProvider({reader}, std::move(views));
    // Meter "lib", "1.0", "url" and unit "s" are the values the selector rows match or miss
    // against.
    auto counter =
        provider->GetMeter("lib", "1.0", "url")->CreateUInt64Counter("requests", "", "s");
    // Both calls must land on one point, so the expected sum is 1 + 2 = 3.
    counter->Add(1, {{"a", int64_t{1}}, {"b", int64_t{2}}});
    counter->Add(2, {{"b", int64_t{2}}, {"a", int64_t{1}}});  // the same set in another order

    // With two matching views, the "every matching view" row expects streams in the order the
    // views were added.
    const auto metrics = reader->Take();
    // ASSERT keeps the indexing below in range; the drop row expects zero metrics.
    ASSERT_EQ(metrics.size(), c.expected.size());
    for (std::size_t i = 0; i < metrics.size(); ++i)
    {
      EXPECT_EQ(metrics[i].instrument_descriptor.name, c.expected[i].name);
      // Filtering still leaves one point: in "keys match exactly" neither key survives, so both
      // adds reduce to the empty set and are summed together.
      ASSERT_EQ(metrics[i].point_data_attributes.size(), 1u);
      EXPECT_EQ(metrics[i].point_data_attributes[0].attributes, c.expected[i].attributes);
      EXPECT_EQ(nostd::get<int64_t>(
                    nostd::get<SumPointData>(metrics[i].point_data_attributes[0].point_data).value),
                3);
    }
  }
}

// A view's description replaces the instrument's; an empty one keeps it.
TEST(ViewsTest, Description)
{
  auto views = ViewRegistryFactory::Create();
  // An empty stream name with a description: the stream keeps the name "a" but takes the view's
  // text.
  views->AddView(std::make_unique<InstrumentSelector>(InstrumentType::kCounter, "a", ""),
                 std::make_unique<MeterSelector>("", "", ""),
                 std::make_unique<View>("", "from the view"));
  // View("b2") renames only and leaves the description empty, so the instrument's description
  // stays.
  views->AddView(std::make_unique<InstrumentSelector>(InstrumentType::kCounter, "b", ""),
                 std::make_unique<MeterSelector>("", "", ""), std::make_unique<View>("b2"));
  auto reader   = std::make_shared<TestReader>();
  auto provider = testing::MakeProvider({reader}, std::move(views));
  auto meter    = provider->GetMeter("lib");
  meter->CreateUInt64Counter("a", "from the instrument")->Add(1);
  // The unit "By" checks that the unit also passes through a renamed view.
  meter->CreateUInt64Counter("b", "from the instrument", "By")->Add(1);
  const auto metrics = reader->Take();
  ASSERT_EQ(metrics.size(), 2u);
  // Found under "a" because that view's stream name is empty.
  EXPECT_EQ(testing::FindMetric(metrics, "a")->instrument_descriptor.description, "from the view");
  const auto &b = testing::FindMetric(metrics, "b2")->instrument_descriptor;
  EXPECT_EQ(b.description, "from the instrument");
  EXPECT_EQ(b.unit, "By");
}
}  // namespace
}  // namespace nerivant::sdk::metrics
