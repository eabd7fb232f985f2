#include "host/services/json_records.h"
#include "support/allocation_faults.h"
#include "support/matchers.h"

namespace tevrin::test {
namespace {

TEST(Parameters, NumbersAndBooleansConvertAndAnythingElseIsAMismatch) {
  const struct {
    Setting given;
    HRESULT status;
    Variant stored;
  } cases[] = {
      {{"Repel Factor", 5}, S_OK, Variant(5.0)},
      {{"Layout type", 2.6}, S_OK, Variant(3)},
      {{"Layout type", int16_t{7}}, S_OK, Variant(7)},
      {{"Filter", 0x10000}, S_OK, Variant(true)},
      {{"Filter", VARIANT{.vt = VT_BOOL, .boolVal = 1}}, S_OK, Variant(true)},
      {{"Layout type", 1e10}, DISP_E_TYPEMISMATCH, Variant(1)},
      {{"Repel Factor", u"2"}, DISP_E_TYPEMISMATCH, Variant(1.0)},
      {{"Filter", Variant::Null()}, DISP_E_TYPEMISMATCH, Variant(false)},
  };
  for (const auto& [given, status, stored] : cases) {
    SCOPED_TRACE(Narrow(given.name));
    const auto algorithm = MakeAlgorithm("ForceDirected");
    EXPECT_EQ(algorithm->PutParameterSet(MakeSet({given, {"Heed containers", true}}).Get()), status);
    EXPECT_EQ(*ParametersOf(algorithm).Find(given.name), stored);
    EXPECT_EQ(*ParametersOf(algorithm).Find(u"Heed containers"), Variant(true)) << "the rest is still read";
  }
}

TEST(Parameters, JsonIsReadUpToTheFirstNameThatIsMissing) {
  const auto algorithm = MakeAlgorithm("ReduceVertices");
  const auto json = Query<ITevrinJSONParameters>(algorithm);
  const auto list = host::JsonRecordList::FromText(
      R"([{"name": "NumberOfIterations", "type": "Long", "value": 9}, {"name": "AngleTreshold", "value": 45}])");
  EXPECT_TRUE(Failed(json->ReadJSONParameters(list.Get())));
  EXPECT_EQ(*ParametersOf(algorithm).Find(u"Angle"), Variant(45.0));
  EXPECT_EQ(*ParametersOf(algorithm).Find(u"Number of iterations"), Variant(1));
  EXPECT_EQ(json->ReadJSONParameters(nullptr), E_FAIL);
  EXPECT_EQ(json->WriteJSONParameters(nullptr), E_INVALIDARG);
}

TEST(Parameters, NothingPartialIsHandedOutWhenMemoryRunsOut) {
  const auto algorithm = MakeAlgorithm("ForceDirected");
  const auto json = Query<ITevrinJSONParameters>(algorithm);
  bool fired = true;
  for (int n = 0; fired; ++n) {
    ComPtr<INamedValueSet> set;
    ComPtr<IJsonRecordList> list;
    const FailAllocation fault(n);
    const HRESULT setStatus = algorithm->GetParameterSet(set.Put());
    const HRESULT listStatus = json->WriteJSONParameters(list.Put());
    fired = fault.Fired();
    EXPECT_EQ(Succeeded(setStatus), static_cast<bool>(set));
    EXPECT_EQ(Succeeded(listStatus), static_cast<bool>(list));
    EXPECT_EQ(set && list, !fired);
  }
}

}  // namespace
}  // namespace tevrin::test
