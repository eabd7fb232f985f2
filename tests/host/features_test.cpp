// The features of the stand-in host answer as a query through their interfaces would.
#include <gtest/gtest.h>

#include "host/diagram/diagram.h"

namespace tevrin::host {
namespace {

TEST(HostFeatures, GiveTheirTableAsAQueryForItsIdentityWould) {
  Diagram diagram;
  Node& start = diagram.AddNode(u"start", {0, 0});
  Node& end = diagram.AddNode(u"end", {4, 0});
  Link& link = diagram.AddLink(u"link", start, end);
  diagram.AddContainer(u"frame", {2, 2}, {&start}, ElementType::Drawing);
  diagram.AddContainer(u"group", {2, -2}, {&end}, ElementType::Node);
  diagram.AddCrossMark(u"mark", link, 0.5);
  const std::vector<Feature*> features = diagram.Features();
  ASSERT_GE(features.size(), 6U);
  for (Feature* feature : features) {
    ComPtr<IUnknown> table;
    ASSERT_EQ(feature->AsInterface()->GetTable(table.Put()), S_OK) << Narrow(feature->name);
    EXPECT_EQ(table, Query<IUnknown>(feature->table)) << Narrow(feature->name);
    EXPECT_EQ(table, Query<IUnknown>(Fetch(feature->AsInterface(), &ITevrinInMemoryFeature::GetElementClass)));
    EXPECT_EQ(feature->AsInterface()->GetTable(nullptr), E_POINTER);
  }
}

}  // namespace
}  // namespace tevrin::host
