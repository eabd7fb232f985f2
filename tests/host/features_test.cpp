// The features of the stand-in host answer as a query through their interfaces would.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "host/diagram/diagram.h"
#include "host/geometry/shapes.h"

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

// The points of a line, each projected, and the status as the host first gave them: every point is projected before
// any is checked.
HRESULT ReadAsFirstWritten(IShapeVertexList* line, ISpatialReference* from, ISpatialReference* target,
                           std::vector<WKSPoint>& points) {
  int32_t count = 0;
  RETURN_IF_FAILED(line->GetCount(&count));
  points.resize(count);
  if (count > 0) RETURN_IF_FAILED(line->QueryPoints(0, count, points.data()));
  std::ranges::transform(points, points.begin(), Projection(from, target));
  return std::ranges::all_of(points, &WKSPoint::IsFinite) ? S_OK : E_INVALIDARG;
}

TEST(HostFeatures, ReadTheVerticesOfALineAsTheyWereFirstRead) {
  const auto source = MakeSpatialReference({.scale = 2, .shift = {1, -3}});
  // A small reach, so that some points cannot be held and come out empty.
  const auto target = MakeSpatialReference({.scale = 0.5, .shift = {-2, 5}, .reach = 88});
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-20, 20);
  size_t refused = 0;
  for (int round = 0; round < 2'000; ++round) {
    std::vector<WKSPoint> line(2 + random() % 5);
    for (WKSPoint& point : line) point = {coordinate(random), coordinate(random)};
    if (round % 9 == 0) line[random() % line.size()].x = std::numeric_limits<double>::infinity();
    const auto shape = Query<IShapeVertexList>(NewPolyline(line, source.Get()));
    ASSERT_TRUE(shape);
    std::vector<WKSPoint> expected;
    std::vector<WKSPoint> read = {{1, 1}};
    const HRESULT expectedStatus = ReadAsFirstWritten(shape.Get(), source.Get(), target.Get(), expected);
    ASSERT_EQ(ReadPoints(shape.Get(), target.Get(), read), expectedStatus) << round;
    ASSERT_EQ(read.size(), expected.size());
    EXPECT_EQ(std::memcmp(read.data(), expected.data(), read.size() * sizeof(WKSPoint)), 0) << round;
    refused += Failed(expectedStatus);
  }
  EXPECT_GT(refused, 200U);
  EXPECT_LT(refused, 1'800U);
}

}  // namespace
}  // namespace tevrin::host
