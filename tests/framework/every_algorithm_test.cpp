// What holds for every algorithm of the object table.
#include <limits>

#include "support/awkward_diagrams.h"
#include "support/matchers.h"

namespace tevrin::test {
namespace {

class EveryAlgorithm : public testing::TestWithParam<std::string> {
 protected:
  ComPtr<ITevrinAlgorithm> Make() const { return MakeAlgorithm(GetParam(), RequiredSettings(GetParam())); }
};

TEST_P(EveryAlgorithm, GetsThroughAwkwardDiagrams) {
  for (const auto& [name, make] : kAwkwardDiagrams) {
    SCOPED_TRACE(name);
    const TestDiagram diagram = make();
    const Snapshot before = diagram.State();
    // No line has a length there, so none can give the tracks their direction.
    const bool isRefused = GetParam() == "RelativeMainLine" && std::string_view(name) == "coincident nodes";
    EXPECT_EQ(diagram.Run(Make()), isRefused ? E_INVALIDARG : S_OK);

    const Snapshot after = diagram.State();
    EXPECT_TRUE(after.IsFinite());
    ASSERT_EQ(after.positions.size(), before.positions.size());
    ASSERT_EQ(after.vertices.size(), before.vertices.size());
    for (size_t i = 0; i < before.vertices.size(); ++i) {
      EXPECT_TRUE(diagram.Link(i).displayed || after.vertices[i] == before.vertices[i]) << "hidden link " << i;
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
