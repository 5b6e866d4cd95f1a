#include "nerivant/baggage/propagation/baggage_propagator.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "nerivant/baggage/baggage_context.h"
#include "propagation_test_helpers.h"

using nerivant::baggage::Baggage;
using nerivant::baggage::propagation::BaggagePropagator;
using nerivant::test::MapCarrier;
namespace baggage = nerivant::baggage;
namespace context = nerivant::context;
namespace nostd   = nerivant::nostd;

namespace
{
// Entries as "name=value;metadata" joined by "|", to state a whole baggage
// in one string; metadata and ";" are left out when empty.
std::string Describe(const Baggage &b)
{
  std::string text;
  b.GetAllEntries(
      [&](nostd::string_view name, nostd::string_view value, nostd::string_view metadata)
      {
        text.append(text.empty() ? "" : "|").append(name).append("=").append(value);
        if (!metadata.empty())
        {
          text.append(";").append(metadata);
        }
        return true;
      });
  return text;
}

// What Extract put into a context that already carries baggage "old=1":
// "unchanged" when it returned that context as it was.
std::string Extract(const std::string &header)
{
  const MapCarrier carrier({{"baggage", header}});
  context::Context original =
      baggage::SetBaggage(context::Context{}, Baggage::GetDefault()->SetValue("old", "1"));
  BaggagePropagator propagator;
  const context::Context result = propagator.Extract(carrier, original);
  return result == original ? "unchanged" : Describe(*baggage::GetBaggage(result));
}

std::string Inject(const nostd::shared_ptr<Baggage> &b)
{
  MapCarrier carrier;
  BaggagePropagator propagator;
  propagator.Inject(carrier, baggage::SetBaggage(context::Context{}, b));
  const auto it = carrier.headers.find("baggage");
  return it == carrier.headers.end() ? "absent" : it->second;
}

// "k0=v,k1=v,..." of `count` members, each `width` bytes long.
std::string Members(int count, std::size_t width = 0)
{
  std::string header;
  for (int i = 0; i < count; ++i)
  {
    std::string member = "k" + std::to_string(i) + "=";
    member += std::string(width > member.size() ? width - member.size() : 1, 'v');
    header += (i ? "," : "") + member;
  }
  return header;
}
}  // namespace

TEST(BaggagePropagatorTest, Extract)
{
  struct Case
  {
    std::string header;
    std::string found;
  };
  const Case cases[] = {
      {"k1=v1,k2=v2", "k1=v1|k2=v2"},
      {" k1 = v1 ,\tk2=v2\t", "k1=v1|k2=v2"},
      {"k=a%20b%2C%3B%25", "k=a b,;%"},
      {"k=%E2%9C%93", "k=\xE2\x9C\x93"},
      {"k=%FF%41",
       "k=\xEF\xBF\xBD"
       "A"},                             // not UTF-8: replaced
      {"k=%C3", "k=\xEF\xBF\xBD"},       // truncated sequence
      {"k=100%,j=%zz", "k=100%|j=%zz"},  // not an escape: kept
      {"k=a=b", "k=a=b"},
      {"k=", "k="},
      {"k=v;p1;p2=x", "k=v;p1;p2=x"},
      {"k=v ; p1 = x ;", "k=v;p1=x"},
      {"k=1,k=2", "k=2"},
      {"bad key=v,ok=1", "ok=1"},
      {"k=v w,ok=1", "ok=1"},
      {"k=\"q\",ok=1", "ok=1"},
      {"k=v\\,ok=1", "ok=1"},
      {"novalue,=v,ok=1", "ok=1"},
      {"k=v;bad prop=1,ok=1", "ok=1"},
      {"k=v;p=a b,ok=1", "ok=1"},
      {",,ok=1,,", "ok=1"},
      {"", "unchanged"},
      {"a b=c,=", "unchanged"},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(Extract(c.header), c.found) << c.header;
  }
}

// Members beyond the limits are dropped one by one; the rest is kept.
TEST(BaggagePropagatorTest, ExtractLimits)
{
  const std::string kept180 = Extract(Members(181));
  EXPECT_EQ(kept180, Extract(Members(180)));
  EXPECT_NE(kept180.find("k179="), std::string::npos);

  // Eight members of 1000 bytes take 8007 bytes; a ninth does not fit, a
  // short one after it does.
  const std::string found = Extract(Members(9, 1000) + ",z=1");
  EXPECT_NE(found.find("k7="), std::string::npos);
  EXPECT_EQ(found.find("k8="), std::string::npos);
  EXPECT_NE(found.find("z=1"), std::string::npos);

  // At the byte limit exactly: 8192 bytes are kept, 8193 are not, whether
  // one member or the comma between two passes it.
  const std::string fill_8190(8190, 'v');
  EXPECT_EQ(Extract("a=" + fill_8190), "a=" + fill_8190);
  EXPECT_EQ(Extract("a=" + fill_8190 + "v"), "unchanged");
  const std::string fill_8186(8186, 'v');
  EXPECT_EQ(Extract("a=" + fill_8186 + ",b=1"), "a=" + fill_8186 + "|b=1");
  EXPECT_EQ(Extract("a=" + fill_8186 + "v,b=1"), "a=" + fill_8186 + "v");
}

TEST(BaggagePropagatorTest, Inject)
{
  struct Case
  {
    nostd::shared_ptr<Baggage> baggage;
    std::string header;
  };
  const auto empty   = Baggage::GetDefault();
  const Case cases[] = {
      {empty->SetValue("k1", "v1")->SetValue("k2", "v2"), "k1=v1,k2=v2"},
      {empty->SetValue("k", "a b,;%\"\\\xC3\xA9="), "k=a%20b%2C%3B%25%22%5C%C3%A9="},
      {empty->SetValue("k", "v", "p1; p2 = x"), "k=v;p1;p2=x"},
      {empty->SetValue("k", "v", "bad prop"), "k=v"},  // unusable metadata is dropped
      {empty->SetValue("bad name", "v")->SetValue("ok", "1"), "ok=1"},
      {empty->SetValue("bad name", "v"), "absent"},
      {empty, "absent"},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(Inject(c.baggage), c.header);
  }
}

TEST(BaggagePropagatorTest, InjectLimits)
{
  auto many = Baggage::GetDefault();
  for (int i = 0; i < 200; ++i)
  {
    many = many->SetValue("k" + std::to_string(i), "v");
  }
  EXPECT_EQ(Inject(many), Members(180));

  const auto big = Baggage::GetDefault()
                       ->SetValue("a", std::string(5000, 'x'))
                       ->SetValue("b", std::string(5000, 'y'))
                       ->SetValue("c", "1");
  EXPECT_EQ(Inject(big), "a=" + std::string(5000, 'x') + ",c=1");

  // Exactly 8192 bytes of header are written, 8193 are not.
  const std::string fill_8186(8186, 'v');
  EXPECT_EQ(Inject(Baggage::GetDefault()->SetValue("a", fill_8186)->SetValue("b", "1")),
            "a=" + fill_8186 + ",b=1");
  EXPECT_EQ(Inject(Baggage::GetDefault()->SetValue("a", fill_8186 + "v")->SetValue("b", "1")),
            "a=" + fill_8186 + "v");
  EXPECT_EQ(Inject(Baggage::GetDefault()->SetValue("a", std::string(8191, 'v'))), "absent");
}

// Any text survives a round trip, whatever the wire needs to encode.
TEST(BaggagePropagatorTest, RoundTripAndFields)
{
  const auto original = Baggage::GetDefault()
                            ->SetValue("plain", "value")
                            ->SetValue("spaces", " a b ")
                            ->SetValue("specials", "%,;=\"\\\t\x01")
                            ->SetValue("utf8", "\xE2\x9C\x93 \xC3\xA9", "p=1");
  MapCarrier carrier;
  BaggagePropagator propagator;
  propagator.Inject(carrier, baggage::SetBaggage(context::Context{}, original));
  context::Context empty;
  EXPECT_EQ(Describe(*baggage::GetBaggage(propagator.Extract(carrier, empty))),
            Describe(*original));

  std::vector<std::string> fields;
  propagator.Fields(
      [&](nostd::string_view field)
      {
        fields.emplace_back(field);
        return true;
      });
  EXPECT_EQ(fields, std::vector<std::string>{"baggage"});
}
