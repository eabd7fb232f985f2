// The features of the stand-in host answer as a query through their interfaces would.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "host/diagram/diagram.h"
#include "host/diagram/layer.h"
#include "host/geometry/polyline.h"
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

// A node picks the interfaces that every run asks of it by the first word of the identifier. It answers them, and every
// other, as the general look-up does: a container of the drawing kind is no node, and an identifier that only begins
// like one of them is none of them.
TEST(HostFeatures, NodesAnswerEachInterfaceAsTheGeneralLookUpDoes) {
  Diagram diagram;
  Node& node = diagram.AddNode(u"node", {0, 0});
  Node& drawing = diagram.AddContainer(u"frame", {2, 2}, {&node}, ElementType::Drawing);
  const auto answer = [](Node& asked, const GUID& iid) {
    void* out = nullptr;
    const HRESULT status = asked.AsInterface()->QueryInterface(iid, &out);
    if (out) static_cast<IUnknown*>(out)->Release();
    EXPECT_EQ(status == S_OK, out != nullptr);
    return out;
  };
  for (Node* asked : {&node, &drawing}) {
    const bool isNode = asked == &node;
    EXPECT_EQ(answer(*asked, ITevrinInMemoryFeatureNode::kIid),
              isNode ? static_cast<ITevrinInMemoryFeatureNode*>(asked) : nullptr);
    EXPECT_EQ(answer(*asked, INodeShape::kIid), static_cast<INodeShape*>(asked));
    EXPECT_EQ(answer(*asked, INodeSymbol::kIid), static_cast<INodeSymbol*>(asked));
    EXPECT_EQ(answer(*asked, ITreeNodeRole::kIid), static_cast<ITreeNodeRole*>(asked));
    EXPECT_EQ(answer(*asked, IHostFeature::kIid), static_cast<IHostFeature*>(asked));
    EXPECT_EQ(answer(*asked, ITevrinInMemoryFeature::kIid), static_cast<ITevrinInMemoryFeature*>(asked));
    EXPECT_EQ(answer(*asked, IUnknown::kIid), static_cast<IUnknown*>(static_cast<ITevrinInMemoryFeatureNode*>(asked)));
    EXPECT_EQ(answer(*asked, IAttachedNode::kIid), nullptr);
    EXPECT_EQ(answer(*asked, ITevrinInMemoryFeatureLink::kIid), nullptr);
    for (GUID lookalike : {ITevrinInMemoryFeatureNode::kIid, INodeShape::kIid, INodeSymbol::kIid, ITreeNodeRole::kIid,
                           IHostFeature::kIid}) {
      lookalike.data4[7] ^= 1;
      EXPECT_EQ(answer(*asked, lookalike), nullptr);
    }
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

// A point of another kind than the host's own, which the host can only ask through its interfaces.
class ForeignPoint final : public Object<IShapePoint> {
 public:
  ForeignPoint(WKSPoint at, ISpatialReference* reference) : at_(at), reference_(reference) {}

  HRESULT GetSpatialReference(ISpatialReference** reference) override { return reference_.CopyTo(reference); }
  HRESULT SetSpatialReference(ISpatialReference* /*reference*/) override { return E_NOTIMPL; }
  HRESULT IsEmpty(VARIANT_BOOL* /*isEmpty*/) override { return E_NOTIMPL; }
  HRESULT SetEmpty() override { return E_NOTIMPL; }
  HRESULT GetEnvelope(IExtentRect** /*envelope*/) override { return E_NOTIMPL; }
  HRESULT Project(ISpatialReference* /*reference*/) override { return E_NOTIMPL; }
  HRESULT QueryCoords(double* x, double* y) override {
    RETURN_IF_FAILED(HandOut(at_.x, x));
    return HandOut(at_.y, y);
  }
  HRESULT PutCoords(double /*x*/, double /*y*/) override { return E_NOTIMPL; }

 private:
  const WKSPoint at_;
  const ComPtr<ISpatialReference> reference_;
};

bool SameBits(std::span<const WKSPoint> a, std::span<const WKSPoint> b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

// The host reads its own points and lines from the objects themselves. A node and a link given one of them end as they
// would given a shape of another kind with the same points, which they can only ask: with the same status, and the
// same bits, -0 and lost points included, from the reference itself or from another.
TEST(HostFeatures, TakeTheirOwnShapesAsTheyTakeAShapeOfAnotherKind) {
  Diagram diagram({.scale = 0.5, .shift = {-2, 5}, .reach = 88});
  Node& start = diagram.AddNode(u"start", {0, 0});
  Node& end = diagram.AddNode(u"end", {4, 0});
  Link& link = diagram.AddLink(u"link", start, end, {{1, 1}});
  Node& other = diagram.AddNode(u"other", {0, 0});
  Link& otherLink = diagram.AddLink(u"other link", start, end, {{1, 1}});
  const std::array<ComPtr<ISpatialReference>, 3> references = {
      diagram.reference, MakeSpatialReference({.scale = 2, .shift = {1, -3}}), nullptr};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-30, 30);
  const auto anyPoint = [&] {
    switch (random() % 12) {
      case 0:
        return WKSPoint{-0.0, coordinate(random)};
      case 1:
        return WKSPoint{coordinate(random), std::numeric_limits<double>::infinity()};
      case 2:
        return WKSPoint::Empty();
      case 3:
        // Now and then beyond the reach of the diagram's reference, also in that reference itself.
        return WKSPoint{coordinate(random) * 4, coordinate(random)};
      default:
        return WKSPoint{coordinate(random), coordinate(random)};
    }
  };
  size_t refused = 0;
  for (int round = 0; round < 3'000; ++round) {
    ISpatialReference* const reference = references[random() % references.size()].Get();
    const WKSPoint at = anyPoint();
    const auto own = NewPoint(at, reference);
    const auto foreign = MakeObject<ForeignPoint>(at, reference);
    WKSPoint read = {7, 7};
    WKSPoint asked = {7, 7};
    const HRESULT status = ReadPoint(own.Get(), diagram.reference.Get(), read);
    ASSERT_EQ(status, ReadPoint(foreign.Get(), diagram.reference.Get(), asked)) << round;
    EXPECT_TRUE(SameBits({&read, 1}, {&asked, 1})) << round;
    ASSERT_EQ(start.SetShape(ComPtr<IGeometry>(own).Get()), other.SetShape(ComPtr<IGeometry>(foreign).Get())) << round;
    EXPECT_TRUE(SameBits({&start.position, 1}, {&other.position, 1})) << round;
    refused += Failed(status);

    // Now and then longer than a short line, which is read another way.
    std::vector<WKSPoint> line(random() % 6 == 0 ? 30 + random() % 8 : random() % 5);
    for (WKSPoint& point : line)
      point = random() % 4 == 0 ? anyPoint() : WKSPoint{coordinate(random), coordinate(random)};
    // Another kind of shape with vertices, which is not a line of the host's own.
    const ComPtr<IGeometry> points = NewMultipoint(line, reference);
    ASSERT_EQ(link.SetShape(ComPtr<IGeometry>(NewPolyline(line, reference)).Get()), otherLink.SetShape(points.Get()))
        << round;
    EXPECT_TRUE(SameBits(link.vertices, otherLink.vertices)) << round;
  }
  EXPECT_GT(refused, 300U);
  EXPECT_LT(refused, 2'700U);
  // A shape of the other kind, or none, is refused and changes nothing.
  const WKSPoint before = start.position;
  EXPECT_EQ(start.SetShape(ComPtr<IGeometry>(NewPolyline({{1, 2}, {3, 4}}, nullptr)).Get()), E_INVALIDARG);
  EXPECT_EQ(start.SetShape(static_cast<IGeometry*>(nullptr)), E_INVALIDARG);
  EXPECT_TRUE(SameBits({&start.position, 1}, {&before, 1}));
  const std::vector<WKSPoint> vertices(link.vertices.begin(), link.vertices.end());
  EXPECT_EQ(link.SetShape(ComPtr<IGeometry>(NewPoint({1, 2}, nullptr)).Get()), E_INVALIDARG);
  EXPECT_EQ(link.SetShape(nullptr), E_INVALIDARG);
  EXPECT_TRUE(SameBits(link.vertices, vertices));
}

// A link hands out its shape as a new polyline of its points, from its from-node through its vertices to its to-node,
// in its own reference, whatever line of several parts was dropped before it.
TEST(HostFeatures, GiveTheShapeOfALinkAsALineMadeOfTheListOfItsPoints) {
  Diagram diagram({.scale = 0.5, .shift = {-2, 5}, .reach = 25});
  Node& start = diagram.AddNode(u"start", {0, 0});
  Node& end = diagram.AddNode(u"end", {4, 0});
  Link& link = diagram.AddLink(u"link", start, end);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(-30, 30);
  for (int round = 0; round < 1'000; ++round) {
    start.position = round % 7 == 0 ? WKSPoint{-0.0, coordinate(random)} : WKSPoint{coordinate(random), 1};
    end.position = {coordinate(random), coordinate(random)};
    link.vertices.resize(random() % 70);
    for (WKSPoint& vertex : link.vertices) vertex = {coordinate(random), coordinate(random)};
    // The old list of points, made step by step.
    std::vector<WKSPoint> expected = {Projection(start.Reference(), link.Reference())(start.position)};
    expected.insert(expected.end(), link.vertices.begin(), link.vertices.end());
    expected.push_back(Projection(end.Reference(), link.Reference())(end.position));

    const auto shape = Fetch(static_cast<ITevrinInMemoryFeature*>(&link), &ITevrinInMemoryFeature::GetShape);
    std::vector<WKSPoint> points(expected.size() + 1);
    int32_t count = 0;
    int32_t parts = 0;
    const auto vertices = Query<IShapeVertexList>(shape);
    ASSERT_TRUE(vertices);
    ASSERT_EQ(vertices->GetCount(&count), S_OK);
    ASSERT_EQ(count, std::ssize(expected)) << round;
    ASSERT_EQ(vertices->QueryPoints(0, count, points.data()), S_OK);
    points.resize(count);
    EXPECT_TRUE(SameBits(points, expected)) << round;
    ASSERT_EQ(Query<IShapeCollection>(shape)->GetPartCount(&parts), S_OK);
    EXPECT_EQ(parts, 1) << round;
    EXPECT_EQ(Fetch(shape, &IGeometry::GetSpatialReference), diagram.reference) << round;
    // Dropped lines of several parts, waiting to be handed out again.
    if (round % 3 == 0) {
      const auto parted = Polyline::Of({{{1, 2}, {3, 4}}, {{5, 6}, {7, 8}, {9, 9}}}, nullptr);
      ASSERT_EQ(Query<IShapeCollection>(parted)->GetPartCount(&parts), S_OK);
      ASSERT_EQ(parts, 2);
    }
  }
}

// Counts the references to a new object as its caller sees them: one, which is the caller's.
template <class I>
uint32_t ReferencesTo(I* object) {
  if (!object) return 0;
  object->AddRef();
  const uint32_t count = object->Release();
  object->Release();
  return count;
}

// Every get operation that makes a new shape hands the caller the one reference to it, and refuses a missing place for
// it.
TEST(HostFeatures, HandOutEachNewShapeWithOneReference) {
  Diagram diagram;
  Node& start = diagram.AddNode(u"start", {0, 0});
  start.size = WKSPoint{2, 2};
  Node& end = diagram.AddNode(u"end", {4, 0});
  Link& link = diagram.AddLink(u"link", start, end, {{1, 1}});
  NodeOnLink& mark = diagram.AddCrossMark(u"mark", link, 0.5);
  for (int round = 0; round < 3; ++round) {
    IGeometry* shape = nullptr;
    IShapePoint* point = nullptr;
    IExtentRect* box = nullptr;
    ASSERT_EQ(start.GetShape(&shape), S_OK);
    EXPECT_EQ(ReferencesTo(shape), 1U);
    ASSERT_EQ(start.GetShape(&point), S_OK);
    EXPECT_EQ(ReferencesTo(point), 1U);
    ASSERT_EQ(start.GetSymbolBox(nullptr, &box), S_OK);
    EXPECT_EQ(ReferencesTo(box), 1U);
    ASSERT_EQ(link.GetShape(&shape), S_OK);
    ASSERT_EQ(shape->GetEnvelope(&box), S_OK);
    EXPECT_EQ(ReferencesTo(shape), 1U);
    EXPECT_EQ(ReferencesTo(box), 1U);
    ASSERT_EQ(link.GetExtent(nullptr, &box), S_OK);
    EXPECT_EQ(ReferencesTo(box), 1U);
    ASSERT_EQ(static_cast<ITevrinInMemoryFeature&>(mark).GetShape(&shape), S_OK);
    EXPECT_EQ(ReferencesTo(shape), 1U);
    ASSERT_EQ(static_cast<INodeShape&>(mark).GetShape(&point), S_OK);
    EXPECT_EQ(ReferencesTo(point), 1U);
  }
  EXPECT_EQ(start.GetShape(static_cast<IGeometry**>(nullptr)), E_POINTER);
  EXPECT_EQ(start.GetShape(static_cast<IShapePoint**>(nullptr)), E_POINTER);
  EXPECT_EQ(start.GetSymbolBox(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(link.GetShape(nullptr), E_POINTER);
  EXPECT_EQ(link.GetExtent(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(Fetch(static_cast<ITevrinInMemoryFeature*>(&link), &ITevrinInMemoryFeature::GetShape)->GetEnvelope(nullptr),
            E_POINTER);
}

// What a cursor hands out, in its order.
std::vector<Feature*> Listed(const ComPtr<ITevrinFeatureCursor>& cursor) {
  std::vector<Feature*> found;
  ComPtr<ITevrinInMemoryFeature> feature;
  while (cursor && cursor->Next(feature.Put()) == S_OK) found.push_back(Feature::Behind(feature.Get()));
  return found;
}

// The features of a kind are listed in diagram order, and the selection is every selected feature that is displayed in
// that order: the nodes, the links, the drawings and the nodes on links, as the lists of each kind give them one after
// the other.
TEST(HostFeatures, AreListedAndSelectedInDiagramOrder) {
  const auto diagram = MakeObject<Diagram>();
  std::vector<Node*> nodes;
  for (int i = 0; i < 6; ++i) nodes.push_back(&diagram->AddNode(u"n" + Widen(std::to_string(i)), {i * 2.0, 0}));
  std::vector<Link*> links;
  for (int i = 0; i + 1 < 6; ++i) {
    links.push_back(&diagram->AddLink(u"l" + Widen(std::to_string(i)), *nodes[i], *nodes[i + 1]));
  }
  diagram->AddContainer(u"frame", {1, 1}, {nodes[0]}, ElementType::Drawing);
  diagram->AddCrossMark(u"mark", *links[0], 0.5);
  diagram->AddCrossMark(u"other mark", *links[2], 0.25);
  constexpr std::array kTypes = {ElementType::Node, ElementType::Link, ElementType::Drawing, ElementType::NodeOnLink};
  for (const ElementType type : kTypes) {
    ComPtr<ITevrinFeatureCursor> cursor;
    ASSERT_EQ(diagram->OpenFeatureCursor(type, cursor.Put()), S_OK);
    EXPECT_EQ(Listed(cursor), diagram->FeaturesOf(type));
    EXPECT_FALSE(diagram->FeaturesOf(type).empty());
  }
  const auto layer = MakeObject<Layer>(diagram);
  std::mt19937 random(13);
  for (int round = 0; round < 200; ++round) {
    std::vector<Feature*> expected;
    for (const ElementType type : kTypes) {
      for (Feature* feature : diagram->FeaturesOf(type)) {
        feature->selected = random() % 3 == 0;
        feature->displayed = random() % 4 != 0;
        if (feature->selected && feature->displayed) expected.push_back(feature);
      }
    }
    ComPtr<ITevrinFeatureCursor> cursor;
    ASSERT_EQ(layer->OpenCursor(LayerFeatures::Selected, cursor.Put()), S_OK);
    EXPECT_EQ(Listed(cursor), expected) << round;
  }
}

// A cursor over the nodes or the links lists them as they stood when it was opened, again after a reset, and keeps what
// it lists alive when the caller has let go of the diagram.
TEST(HostFeatures, ACursorOverAKindListsItAsItStoodWhenOpened) {
  for (const ElementType type : {ElementType::Node, ElementType::Link}) {
    auto diagram = MakeObject<Diagram>();
    Node* last = &diagram->AddNode(u"n0", {0, 0});
    for (int i = 1; i < 5; ++i) {
      Node& next = diagram->AddNode(u"n" + Widen(std::to_string(i)), {i * 1.0, 0});
      diagram->AddLink(u"l" + Widen(std::to_string(i)), *last, next);
      last = &next;
    }
    const std::vector<Feature*> before = diagram->FeaturesOf(type);
    ComPtr<ITevrinFeatureCursor> cursor;
    ASSERT_EQ(diagram->OpenFeatureCursor(type, cursor.Put()), S_OK);
    // Enough new features to move the diagram's lists elsewhere in memory.
    for (int i = 0; i < 100; ++i) {
      Node& next = diagram->AddNode(u"m" + Widen(std::to_string(i)), {0, i * 1.0});
      diagram->AddLink(u"k" + Widen(std::to_string(i)), *last, next);
    }
    int32_t count = 0;
    EXPECT_EQ(cursor->GetCount(&count), S_OK);
    EXPECT_EQ(count, std::ssize(before));
    EXPECT_EQ(Listed(cursor), before);
    ComPtr<ITevrinInMemoryFeature> end;
    EXPECT_EQ(cursor->Next(end.Put()), S_FALSE);
    EXPECT_FALSE(end);
    EXPECT_EQ(cursor->Next(nullptr), E_POINTER);
    diagram = nullptr;
    ASSERT_EQ(cursor->Reset(), S_OK);
    const std::vector<Feature*> again = Listed(cursor);
    EXPECT_EQ(again, before);
    for (Feature* feature : again) EXPECT_FALSE(feature->name.empty());
  }
}

}  // namespace
}  // namespace tevrin::host
