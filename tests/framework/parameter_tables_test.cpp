// The stored form of every class's parameters. Hosts keep these, so names, order, types and defaults must not drift.
#include "host/services/json_records.h"
#include "support/matchers.h"

namespace tevrin::test {
namespace {

struct StoredForm {
  std::string algorithm;
  Settings properties;
  Settings json;
};

std::vector<StoredForm> StoredForms() {
  return {
      {"AngleDirected",
       {{"Number of iterations", 1}, {"Number of directions", 8}, {"Heed containers", false}},
       {{"NumberOfIterations", 1}, {"NumberOfDirections", 8}}},
      {"BypassNode", {{"Heed containers", false}}, {}},
      {"CompactTree",
       {{"Distance along nodes", 2.0},
        {"Distance perpendicular to nodes", 2.0},
        {"Direction", 2},
        {"Break point", 0.5},
        {"Orthogonal display", false},
        {"Absolute parameters", true},
        {"Heed containers", false}},
       {{"Direction", 2},
        {"SpacingAlongDirection", 2.0},
        {"SpacingPerpendicularToDirection", 2.0},
        {"BreakPoint", 0.5},
        {"OrthogonalDisplay", false},
        {"AbsoluteUnits", true}}},
      {"Composite", {}, {}},
      {"Compression",
       {{"Keep Inside Vertices", true},
        {"Keep Outside Vertices", false},
        {"Absolute parameters", true},
        {"Compress Toward center", true},
        {"Heed containers", true},
        {"Cluster threshold distance", 0.0},
        {"Distance between clusters", 0.0}},
       {{"Containers", true},
        {"KeepInsideVertices", true},
        {"KeepOutsideVertices", false},
        {"MaximumDistanceForGrouping", 0.0}}},
      {"ForceDirected",
       {{"Number of iterations", 20},
        {"Repel Factor", 1.0},
        {"Layout type", 1},
        {"Filter", false},
        {"Heed containers", false}},
       {{"NumberOfIterations", 20}, {"RepelFactor", 1.0}, {"DegreeOfFreedom", 1}}},
      {"Grid",
       {{"Origin X", 0.0},
        {"Origin Y", 0.0},
        {"Horizontal step", 2.0},
        {"Vertical step", 2.0},
        {"Absolute parameters", true},
        {"Heed containers", false}},
       {{"OriginX", 0.0}, {"OriginY", 0.0}, {"XStep", 2.0}, {"YStep", 2.0}, {"AbsoluteUnits", true}}},
      {"InitialPositions", {}, {}},
      {"LinearDispatch",
       {{"Translate Leaf", false},
        {"Move nodes with degree 1", false},
        {"Compute nodes on selection", false},
        {"Path preservation", true},
        {"Shift", 2.0},
        {"Minimal shift", 2.0},
        {"Maximal shift", 2.0},
        {"Attraction factor", 2.0},
        {"Nodes movement", 1},
        {"Absolute parameters", true},
        {"Number of iterations", 5},
        {"Heed containers", false}},
       {{"PreservePath", true},
        {"ComputeDegreeOnSelection", true},
        {"MoveLeaves", false},
        {"ExpandLeaves", false},
        {"AbsoluteUnits", true},
        {"LeaveMaximumShift", 2.0},
        {"MinimumShift", 2.0},
        {"MaximumShift", 2.0},
        {"NumberOfIterations", 5},
        {"NodesPlacement", 1}}},
      {"MainLineTree",
       {{"Distance perpendicular to nodes", 2.0},
        {"Distance along nodes", 2.0},
        {"Break point", 0.5},
        {"Direction", 2},
        {"Page layout", 2},
        {"Orthogonal display", false},
        {"Absolute parameters", true},
        {"Heed containers", false}},
       {{"BranchPlacement", 2},
        {"Direction", 2},
        {"SpacingAlongDirection", 2.0},
        {"SpacingPerpendicular", 2.0},
        {"BreakPoint", 0.5},
        {"OrthogonalDisplay", false},
        {"AbsoluteUnits", true}}},
      {"MainRing",
       {{"MainRing type", 1},
        {"Lock links", false},
        {"Tree type", 2},
        {"Horizontal step", 5.0},
        {"Vertical step", 5.0},
        {"Width", 50.0},
        {"Height", 20.0},
        {"Break point", 0.5},
        {"Absolute parameters", true},
        {"Heed containers", false}},
       {{"RingType", u"ellipse"},
        {"Width", 50.0},
        {"Height", 20.0},
        {"TreeType", 2},
        {"SpacingAlongDirection", 5.0},
        {"SpacingPerpendicularToDirection", 5.0},
        {"BreakPoint", 0.5},
        {"LockLinks", false},
        {"AbsoluteUnits", true}}},
      {"MarkCrossings",
       {{"Absolute parameters", VARIANT_TRUE},
        {"Remove Mark", VARIANT_FALSE},
        {"Symbol size", 1.0},
        {"Interactive", VARIANT_FALSE},
        {"Heed containers", false}},
       {}},
      {"PartialOverlappingLinks",
       {{"Buffer width", 1.0},
        {"Gap distance", 0.5},
        {"Repel nodes factor", 1.0},
        {"Repel links factor", 0.02},
        {"Repel node-link factor", 0.005},
        {"Attract node-link factor", 0.3},
        {"Attract nodes factor", 0.1},
        {"Number of iterations", 100},
        {"Keep relative left relations", false},
        {"Generalize resulting geometries", true}},
       {{"BufferWidth", 1.0}, {"Offset", 0.5}, {"LinksOptimization", false}}},
      {"Orthogonal",
       {{"Horizontal step", 2.0},
        {"Vertical step", 2.0},
        {"Distance between links", 0.0},
        {"Break point", 0.0},
        {"Angle", 0.0},
        {"Absolute parameters", true},
        {"Heed containers", false}},
       {{"HorizontalStep", 2.0},
        {"VerticalStep", 2.0},
        {"BreakPoint", 0.0},
        {"ShiftBetweenLinks", 0.0},
        {"Angle", 0.0},
        {"AbsoluteUnits", true}}},
      {"RadialTree",
       {{"Radius factor", 1.0}, {"Initial radius", 5.0}, {"Absolute parameters", true}, {"Heed containers", false}},
       {{"InitialRadius", 5.0}, {"RadiusFactor", 1.0}, {"AbsoluteUnits", true}}},
      {"ReduceVertices",
       {{"Angle", 160.0}, {"Segment Ratio", 0.5}, {"Number of iterations", 1}, {"Heed containers", false}},
       {{"AngleTreshold", 160.0}, {"SegmentRatio", 0.5}, {"NumberOfIterations", 1}}},
      {"RelativeMainLine",
       {{"Spacing perpendicular to direction", 2.0},
        {"Minimal distance along direction", 0.0},
        {"Compression", 0.0},
        {"Break point angle", 45.0},
        {"Direction", 2},
        {"Lines attribute name", u""},
        {"Type attribute name", u""},
        {"Main Lines type value", u""},
        {"Excluded type values", u""},
        {"Priority attribute name", u""},
        {"Priority value", u""},
        {"Length attribute name", u""},
        {"Length is computed from the geometry", true},
        {"Compress along direction", false},
        {"Use type attribute", false},
        {"Use priority attribute", false},
        {"Heed containers", false}},
       {{"LinesAttributeName", u""},
        {"TypeAttributeName", u""},
        {"MainLinesTypeValue", u""},
        {"ExcludedTypeValues", u""},
        {"PriorityAttributeName", u""},
        {"PriorityValue", u""},
        {"LengthAttributeName", u""},
        {"Direction", 2},
        {"SpacingPerpendicularToDirection", 2.0},
        {"MinimalDistanceAlongDirection", 0.0},
        {"Compression", 0.0},
        {"BreakPointAngle", 45.0},
        {"LengthFromGeometry", true},
        {"CompressAlongDirection", false},
        {"UseTypeAttribute", false},
        {"UsePriorityAttribute", false}}},
      {"RestoreSavedPositions", {}, {}},
      {"RotateNodesAlongLinks",
       {{"Flow oriented", VARIANT_FALSE},
        {"Offset", 0.0},
        {"Automatically applied", VARIANT_FALSE},
        {"Userdata name", u"_Flow"},
        {"Heed containers", false}},
       {{"FlowDirected", false}, {"AngleOffset", 0.0}}},
      {"RotateTree",
       {{"Angle", 45.0}, {"Lock links", true}, {"Rotate node", false}, {"Heed containers", false}},
       {{"Angle", 45.0}, {"RotateNodeSymbols", false}, {"LockLinks", true}}},
      {"SeparateOverlappingLinks",
       {{"Break point", 0.5},
        {"Shift between links", 0.5},
        {"Step", 0.0},
        {"Use origin links", false},
        {"Absolute parameters", true},
        {"Heed containers", false}},
       {{"ShiftBetweenLinks", 0.5}, {"UseOriginLinks", false}, {"AbsoluteUnits", true}}},
      {"SmartTree",
       {{"Distance perpendicular to nodes", 2.0},
        {"Distance along nodes", 2.0},
        {"Subtree separation", 2.0},
        {"Break point", 0.5},
        {"Direction", 2},
        {"Orthogonal display", false},
        {"Absolute parameters", true},
        {"Heed containers", false}},
       {{"Direction", 2},
        {"SpacingAlongDirection", 2.0},
        {"SpacingPerpendicularToDirection", 2.0},
        {"SpacingBetweenSubtrees", 2.0},
        {"BreakPoint", 0.5},
        {"OrthogonalDisplay", false},
        {"AbsoluteUnits", true}}},
      {"SpatialDispatch",
       {{"Number of iterations", 1},
        {"Attraction factor", 2.0},
        {"Maximum shift factor", 2.0},
        {"Minimum shift factor", 0.05},
        {"Move unselected neighbor nodes", false},
        {"Heed containers", false}},
       {{"NumberOfIterations", 1}, {"MaximumShiftFactor", 2.0}, {"MoveNeighborNodes", false}}},
      {"SquareLinks",
       {{"Number of iterations", 4},
        {"Preserve path", true},
        {"Break point", 0.0},
        {"Distance between links", 0.0},
        {"Heed containers", false}},
       {{"PreservePath", true}}},
  };
}

// One line for each value, with its type, so that a difference is easy to read.
template <class Values>
std::string Describe(const Values& values) {
  std::string text;
  for (const auto& [name, value] : values) {
    text += Narrow(name) + " (type " + std::to_string(value.vt) + ") = " + Narrow(value.ToText().value_or(u"")) + '\n';
  }
  return text;
}

std::string AsJsonText(const Settings& records) {
  const std::map<VARTYPE, std::u16string_view> typeWords = {
      {VT_I4, u"Long"}, {VT_R8, u"Double"}, {VT_BOOL, u"Boolean"}, {VT_BSTR, u"String"}};
  const auto list = MakeObject<host::JsonRecordList>();
  for (const auto& [name, value] : records) {
    const auto record = MakeObject<host::JsonRecord>();
    record->PutString(BString(u"name").Get(), BString(name).Get());
    record->PutString(BString(u"type").Get(), BString(typeWords.at(value.vt)).Get());
    const BString key(u"value");
    if (value.vt == VT_I4) record->PutLong(key.Get(), value.lVal);
    if (value.vt == VT_R8) record->PutDouble(key.Get(), value.dblVal);
    if (value.vt == VT_BOOL) record->PutBoolean(key.Get(), value.boolVal);
    if (value.vt == VT_BSTR) record->PutString(key.Get(), value.bstrVal);
    list->AppendRecord(record.Get());
  }
  return list->ToText();
}

std::string JsonTextOf(const ComPtr<ITevrinAlgorithm>& algorithm) {
  const auto list = Fetch(Query<ITevrinJSONParameters>(algorithm), &ITevrinJSONParameters::WriteJSONParameters);
  return list ? Query<host::IJsonText>(list)->ToText() : "no list";
}

// Values near the given one; a parameter that takes only some values takes at least one of them.
std::vector<Variant> OtherValues(const Variant& value) {
  if (value.vt == VT_I4) return {Variant(value.lVal + 1), Variant(value.lVal - 1), Variant(value.lVal / 2)};
  if (value.vt == VT_R8) return {Variant(value.dblVal + 0.1)};
  if (value.vt == VT_BOOL) return {Variant(!value.boolVal)};
  if (value.vt == VT_I2) return {Variant(ToVariantBool(!value.iVal))};
  return {Variant(u"rectangle")};
}

// Changes one value of the settings at a time, and expects that change, and no other, to come back.
template <class Expected, class RoundTrip>
void ExpectEachChangeComesBack(const Settings& defaults, Expected expected, RoundTrip roundTrip) {
  for (size_t i = 0; i < defaults.size(); ++i) {
    const bool comesBack = std::ranges::any_of(OtherValues(defaults[i].value), [&](const Variant& other) {
      Settings changed = defaults;
      changed[i].value = other;
      return roundTrip(changed) == expected(changed);
    });
    EXPECT_TRUE(comesBack) << Narrow(defaults[i].name);
  }
}

class ParameterTables : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const std::vector<StoredForm> forms = StoredForms();
    const auto row = std::ranges::find(forms, GetParam(), &StoredForm::algorithm);
    ASSERT_NE(row, forms.end()) << "the table has no row for this class";
    form = *row;
  }

  StoredForm form;
};

TEST_P(ParameterTables, ThePropertySetHoldsTheDefaultsInOrderAndEveryChange) {
  EXPECT_EQ(Describe(ParametersOf(MakeAlgorithm(GetParam()))), Describe(form.properties));
  ExpectEachChangeComesBack(form.properties, Describe<Settings>, [&](const Settings& changed) {
    return Describe(ParametersOf(MakeAlgorithm(GetParam(), changed)));
  });
}

TEST_P(ParameterTables, JsonHoldsTheDefaultsInOrderAndEveryChange) {
  EXPECT_EQ(JsonTextOf(MakeAlgorithm(GetParam())), GetParam() == "Composite" ? "no list" : AsJsonText(form.json));
  ExpectEachChangeComesBack(form.json, AsJsonText, [&](const Settings& changed) {
    const auto algorithm = MakeAlgorithm(GetParam());
    const auto list = host::JsonRecordList::FromText(AsJsonText(changed));
    EXPECT_EQ(Query<ITevrinJSONParameters>(algorithm)->ReadJSONParameters(list.Get()), S_OK);
    return JsonTextOf(algorithm);
  });
}

INSTANTIATE_TEST_SUITE_P(, ParameterTables, testing::ValuesIn(AlgorithmNames()), NameOfAlgorithm);

}  // namespace
}  // namespace tevrin::test
