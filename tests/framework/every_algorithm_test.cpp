// What holds for every algorithm of the object table.
#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <set>

#include "support/awkward_diagrams.h"
#include "support/matchers.h"

namespace tevrin::test {
namespace {

constexpr const char* kRelativeUnits = "Absolute parameters";

// These fit a result in relative units into the extent that its elements had.
bool FitsItsResult(std::string_view algorithm) {
  static const std::set<std::string_view> fitting = {"CompactTree", "SmartTree",  "MainLineTree", "RadialTree",
                                                     "MainRing",    "Orthogonal", "Compression",  "Grid"};
  return fitting.contains(algorithm);
}

// The grid gives a row a second line of cells, and the fit keeps the proportions of that, not those of the row.
bool TurnsARowIntoAnArea(std::string_view algorithm) { return algorithm == "Grid"; }

// These draw every self loop anew, as a small square beside its node.
bool DrawsItsLoops(std::string_view algorithm) { return algorithm == "Orthogonal"; }

MATCHER(ReachesNoFarther, "") { return std::get<0>(arg) <= std::get<1>(arg) + kSlack; }

// A row, a column or a point.
bool IsFlat(const WKSEnvelope& box) { return !box.IsEmpty() && std::min(box.Width(), box.Height()) <= kSlack; }

// How far each self loop reaches from its node.
std::vector<double> LoopReaches(const TestDiagram& diagram) {
  std::vector<double> reaches;
  for (const auto& link : diagram.diagram->Links()) {
    if (link->from != link->to) continue;
    double reach = 0;
    for (const WKSPoint vertex : link->vertices) reach = std::max(reach, vertex.Distance(link->from->position));
    reaches.push_back(reach);
  }
  return reaches;
}

WKSEnvelope ExtentOf(const Snapshot& state) {
  WKSEnvelope box;
  for (const WKSPoint position : state.positions) box.Include(position);
  for (const Points& vertices : state.vertices) box.Unite(WKSEnvelope::Of(vertices));
  return box;
}

class EveryAlgorithm : public testing::TestWithParam<std::string> {
 protected:
  ComPtr<ITevrinAlgorithm> Make(Settings settings = {}) const {
    std::ranges::move(RequiredSettings(GetParam()), std::back_inserter(settings));
    return MakeAlgorithm(GetParam(), settings);
  }

  // The defaults, and relative units where the class has them.
  std::vector<Settings> Units() const {
    if (!ParametersOf(Make()).Find(Widen(kRelativeUnits))) return {{}};
    return {{}, {{kRelativeUnits, false}}};
  }
};

TEST_P(EveryAlgorithm, GetsThroughAwkwardDiagrams) {
  for (const Settings& units : Units()) {
    const bool isFitted = !units.empty() && FitsItsResult(GetParam());
    for (const auto& [name, make, isRow] : kAwkwardDiagrams) {
      SCOPED_TRACE(std::string(name) + (units.empty() ? "" : " in relative units"));
      const TestDiagram diagram = make();
      const Snapshot before = diagram.State();
      const std::vector<double> loopReaches = LoopReaches(diagram);
      // No line has a length there, so none can give the tracks their direction.
      const bool isRefused = GetParam() == "RelativeMainLine" && std::string_view(name) == "coincident nodes";
      EXPECT_EQ(diagram.Run(Make(units)), isRefused ? E_INVALIDARG : S_OK);

      const Snapshot after = diagram.State();
      EXPECT_TRUE(after.IsFinite());
      ASSERT_EQ(after.positions.size(), before.positions.size());
      ASSERT_EQ(after.vertices.size(), before.vertices.size());
      for (size_t i = 0; i < before.vertices.size(); ++i) {
        EXPECT_TRUE(diagram.Link(i).displayed || after.vertices[i] == before.vertices[i]) << "hidden link " << i;
      }
      if (!DrawsItsLoops(GetParam())) {
        EXPECT_THAT(LoopReaches(diagram), testing::Pointwise(ReachesNoFarther(), loopReaches));
      }
      // A flat result lies along the middle of the extent that the elements had, and so does a row; unless a
      // selection keeps a single root in its place.
      const WKSEnvelope result = ExtentOf(after);
      const bool isPinned = std::ranges::any_of(diagram.diagram->Features(), &host::Feature::selected);
      if (isFitted && !isPinned && (IsFlat(result) || (isRow && !TurnsARowIntoAnArea(GetParam())))) {
        // The target's smaller side may have been widened to the least size: a hundred tolerances an element.
        const double leastSize = static_cast<double>(before.positions.size() + before.vertices.size()) * 100 * 0.001;
        const WKSEnvelope target = ExtentOf(before);
        const WKSEnvelope allowed = target.Expanded(leastSize + kSlack);
        EXPECT_TRUE(allowed.Contains(result.LowerLeft()) && allowed.Contains(result.UpperRight()))
            << result.LowerLeft() << result.UpperRight();
        EXPECT_THAT(result.Centre(), IsNear(target.Centre()));
      }
    }
  }
}

// The awkward diagrams, and containers around some nodes of a small network, as nodes and as drawings.
std::vector<std::pair<std::string, std::function<TestDiagram()>>> DiagramsWithContainers() {
  std::vector<std::pair<std::string, std::function<TestDiagram()>>> diagrams;
  for (const auto& [name, make, isRow] : kAwkwardDiagrams) diagrams.emplace_back(name, make);
  for (const ElementType type : {ElementType::Node, ElementType::Drawing}) {
    diagrams.emplace_back(type == ElementType::Node ? "a container node" : "a container drawing", [type] {
      return Village([type](TestDiagram& v) {
        v.diagram->AddContainer(u"box", {5, 6}, {&v["a"], &v["b"], &v["g"]}, type);
      });
    });
  }
  return diagrams;
}

// Tells apart what compares equal, such as 0 and -0.
std::array<uint64_t, 4> BitsOf(const WKSEnvelope& box) {
  return {std::bit_cast<uint64_t>(box.xMin), std::bit_cast<uint64_t>(box.yMin), std::bit_cast<uint64_t>(box.xMax),
          std::bit_cast<uint64_t>(box.yMax)};
}

// Every feature's table gets a spatial reference of its own, equal to the map's but not the same object, so that
// nothing that the run writes is taken for what the host will answer.
void GiveTablesAReferenceOfTheirOwn(const TestDiagram& diagram) {
  const auto reference = host::MakeSpatialReference();
  for (host::Feature* feature : diagram.diagram->Features()) feature->table->reference = reference;
}

// Where the tables share the map's reference, the extent after a run is taken from what the write-back wrote, and the
// host is not asked for those features again. It must be what the host gives when it is asked for every feature.
TEST_P(EveryAlgorithm, KnowsTheExtentAfterFromWhatItWrote_DepartsFromAskingEveryFeature) {
  for (const Settings& units : Units()) {
    for (const auto& [name, make] : DiagramsWithContainers()) {
      // Coincident nodes get a random push there, different in every run.
      if (GetParam() == "SpatialDispatch" && name == "coincident nodes") continue;
      SCOPED_TRACE(name + (units.empty() ? "" : " in relative units"));
      const TestDiagram known = make();
      const TestDiagram asked = make();
      GiveTablesAReferenceOfTheirOwn(asked);
      const auto algorithm = Make(units);
      const HRESULT status = known.Run(algorithm);
      const auto knownExtents = TouchedExtents(algorithm);
      EXPECT_EQ(asked.Run(algorithm), status);
      EXPECT_EQ(known.State(), asked.State());
      const auto askedExtents = TouchedExtents(algorithm);
      EXPECT_EQ(BitsOf(knownExtents.first), BitsOf(askedExtents.first));
      EXPECT_EQ(BitsOf(knownExtents.second), BitsOf(askedExtents.second));
    }
  }
}

TEST_P(EveryAlgorithm, RefusesNumbersThatAreNotFinite) {
  for (const auto& [name, value] : ParametersOf(Make())) {
    if (value.vt != VT_R8) continue;
    for (const double number : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
      SCOPED_TRACE(Narrow(name));
      const auto algorithm = Make();
      ASSERT_EQ(algorithm->PutParameterSet(MakeSet({{Narrow(name), number}}).Get()), S_OK);
      const TestDiagram diagram = Village([](TestDiagram&) {});
      const Snapshot before = diagram.State();
      EXPECT_EQ(diagram.Run(algorithm), E_INVALIDARG);
      EXPECT_EQ(diagram.State(), before);
    }
  }
}

TEST_P(EveryAlgorithm, AnswersNullArgumentsWithAStatus) {
  const auto algorithm = Make();
  const TestDiagram diagram = Chain(3);
  EXPECT_EQ(algorithm->RunLayout(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(algorithm->IsEnabledFor(diagram.layer.Get(), nullptr), E_POINTER);
  EXPECT_EQ(algorithm->GetParameterSet(nullptr), E_POINTER);
  EXPECT_EQ(algorithm->GetClassFlag1(nullptr), E_POINTER);
  EXPECT_EQ(algorithm->GetClassFlag2(nullptr), E_POINTER);
  EXPECT_EQ(algorithm->PutParameterSet(nullptr), S_OK);

  VARIANT_BOOL enabled = VARIANT_TRUE;
  EXPECT_EQ(algorithm->IsEnabledFor(nullptr, &enabled), S_OK);
  EXPECT_EQ(enabled, VARIANT_FALSE);
}

INSTANTIATE_TEST_SUITE_P(, EveryAlgorithm, testing::ValuesIn(AlgorithmNames()), NameOfAlgorithm);

}  // namespace
}  // namespace tevrin::test
