/*
 * Exercises what registering and unregistering the server writes to the registry, and how registry
 * paths are rewritten for the current installation. The fixture empties the registry roots around
 * each test, because the registry, its access policy and the installation are shared by the whole
 * process. Tests make chosen paths fail through the policy, then read back keys and category
 * members to see how far the work got.
 */
#include "brimlet/installation.h"
#include "component/categories.h"
#include "server/object_map.h"
#include "server/registry_keys.h"
#include "support/matchers.h"
#include "tevrin/algorithms/composite.h"
#include "tevrin/algorithms/force_directed.h"
#include "tevrin/algorithms/reduce_vertices.h"
#include "tevrin/exports.h"

namespace tevrin::test {
namespace {

using testing::Contains;
using testing::Not;

class Registration : public testing::Test {
 protected:
  // Starts from the same clean state that a test leaves. A test with several cases also calls it
  // between them.
  void SetUp() override { TearDown(); }

  void TearDown() override {
    // The policy goes first, since one that still forbids a path would make the deletions below
    // fail.
    SetRegistryPolicy(nullptr);
    VEXOSxS::SetCurrentInstallation({});
    // Takes the subkey at index 0 until none is left, as the others move up after each deletion.
    // The assertion leaves the loop when a key can't be deleted, which would otherwise repeat
    // forever.
    for (const RegistryKey& top : {root, RegistryKey::LocalMachine(), RegistryKey::CurrentUser()}) {
      while (const auto name = top.SubKeyName(0)) ASSERT_TRUE(DeleteRegistryTree(top, *name));
    }
  }

  // Refuses every path that contains the part anywhere. The part is captured by value because the
  // policy outlives this call.
  static void Forbid(std::u16string part) {
    SetRegistryPolicy([part](std::u16string_view path) { return path.find(part) == std::u16string_view::npos; });
  }

  // An absent key and an absent value both read as "missing". An empty name means the key's
  // default value.
  std::string ValueOf(const std::u16string& path, std::u16string_view name = {}) const {
    return Narrow(root.Open(path, KEY_READ).GetValue(name).value_or(u"missing"));
  }

  const RegistryKey root = RegistryKey::ClassesRoot();
  const std::u16string id = GuidToText(CLSID_TevrinAlgoForceDirected);
  const std::u16string classKey = u"CLSID\\" + id;
  const std::u16string progId = u"vexoTevrin.TevrinAlgoForceDirected";
};

TEST_F(Registration, WritesEveryKeyOfAClassAndTakesThemOutAgain) {
  EXPECT_EQ(DllRegisterServer(), S_OK);
  // The plain entry point reports success but writes nothing. The registration itself is done by
  // the prefixed one.
  EXPECT_FALSE(root.SubKeyName(0));
  ASSERT_EQ(vexoDllRegisterServer(), S_OK);

  const std::pair<std::u16string, std::u16string> keys[] = {{progId, progId},
                                                            {progId + u"\\CLSID", id},
                                                            {progId + u"\\CurVer", progId + u".1"},
                                                            {progId + u".1", progId},
                                                            {progId + u".1\\CLSID", id},
                                                            {classKey, progId},
                                                            {classKey + u"\\VersionIndependentProgID", progId},
                                                            {classKey + u"\\ProgID", progId + u".1"}};
  for (const auto& [path, value] : keys) EXPECT_EQ(ValueOf(path), Narrow(value));
  EXPECT_THAT(ValueOf(classKey + u"\\InprocServer32"), testing::StartsWith("/"));
  EXPECT_EQ(ValueOf(classKey + u"\\InprocServer32", u"ThreadingModel"), "Apartment");
  EXPECT_TRUE(GuidFromText(Widen(ValueOf(classKey + u"\\TypeLib"))));
  // The enumerator is served but is no layout algorithm: of 25 classes, 24 belong to the category.
  EXPECT_EQ(ClassesOfCategory(LayoutAlgorithmCategory).size(), ObjectMap().size() - 1);
  EXPECT_THAT(ClassesOfCategory(LayoutAlgorithmCategory), Not(Contains(CLSID_EnumTevrinAlgorithm)));

  // Made before unregistration and kept past it, to show that GetProgId looks in the registry at
  // each call.
  const auto tearOff = Query<IClassID>(MakeAlgorithm("ForceDirected"));
  BString told;
  EXPECT_EQ(tearOff->GetProgId(told.Put()), S_OK);
  EXPECT_EQ(Narrow(told.View()), Narrow(progId) + ".1");

  ASSERT_EQ(vexoDllUnregisterServer(), S_OK);
  for (const auto& [path, value] : keys) EXPECT_EQ(ValueOf(path), "missing");
  EXPECT_EQ(tearOff->GetProgId(told.Put()), REGDB_E_CLASSNOTREG);
  EXPECT_TRUE(ClassesOfCategory(LayoutAlgorithmCategory).empty());
  // Unregistering empties the layout category but leaves each class listed as programmable.
  EXPECT_EQ(ClassesOfCategory(CATID_Programmable).size(), ObjectMap().size());
  EXPECT_EQ(vexoDllUnregisterServer(), S_OK);
}

TEST_F(Registration, RemovesWhatWasRegisteredUnderAnotherPrefix) {
  // This value is the only link from the class to its older ProgIDs, so registration has to read
  // it before it replaces the class key.
  root.Create(classKey + u"\\ProgID", KEY_WRITE).SetValue({}, u"older.TevrinAlgoForceDirected.1");
  const std::u16string leftovers[] = {classKey + u"\\Stale", u"older.TevrinAlgoForceDirected\\CLSID",
                                      u"older.TevrinAlgoForceDirected.1"};
  for (const auto& path : leftovers) root.Create(path, KEY_WRITE);
  ASSERT_EQ(vexoDllRegisterServer(), S_OK);
  for (const auto& path : leftovers) EXPECT_FALSE(root.Open(path, KEY_READ));
}

TEST_F(Registration, StopsAtTheFirstClassThatFails) {
  // Both paths belong to ForceDirected, which comes after Composite and before ReduceVertices in
  // the object table. A refused class key gives SELFREG_E_CLASS, a refused category entry E_FAIL.
  const std::pair<std::u16string, HRESULT> cases[] = {{id + u"\\TypeLib", SELFREG_E_CLASS},
                                                      {GuidToText(LayoutAlgorithmCategory) + u'\\' + id, E_FAIL}};
  for (const auto& [forbidden, status] : cases) {
    SetUp();
    Forbid(forbidden);
    EXPECT_EQ(vexoDllRegisterServer(), status);
    // Nothing is rolled back: classes before the failing one stay registered, and later ones are
    // never reached.
    EXPECT_THAT(ClassesOfCategory(LayoutAlgorithmCategory),
                testing::AllOf(Contains(CLSID_TevrinAlgoComposite), Not(Contains(CLSID_TevrinAlgoReduceVertices))));

    // The policy is lifted for one full registration, then set again, so that unregistration stops
    // at the same class. Composite is out by then and ReduceVertices still in.
    SetRegistryPolicy(nullptr);
    ASSERT_EQ(vexoDllRegisterServer(), S_OK);
    Forbid(forbidden);
    EXPECT_EQ(vexoDllUnregisterServer(), status);
    EXPECT_THAT(ClassesOfCategory(LayoutAlgorithmCategory),
                testing::AllOf(Not(Contains(CLSID_TevrinAlgoComposite)), Contains(CLSID_TevrinAlgoReduceVertices)));
  }
}

TEST_F(Registration, SettingsPathsNameTheInstallation) {
  VEXOSxS::SetCurrentInstallation({u"Desk", u"10", u""});
  // The installation's "Desk10" goes in right after the vexo segment, whatever the letter case. It
  // is not added twice, and only whole segments count, so "Desk101" and "VEXON" don't match. Paths
  // outside the settings stay as they are.
  const std::pair<std::u16string, std::string> cases[] = {
      {u"software\\vexo\\Key", "software\\vexo\\Desk10\\Key"},
      {u"\\SOFTWARE\\VEXO", "\\SOFTWARE\\VEXO\\Desk10"},
      {u"SOFTWARE\\VEXO\\desk10\\Key", "SOFTWARE\\VEXO\\desk10\\Key"},
      {u"SOFTWARE\\VEXO\\Desk101", "SOFTWARE\\VEXO\\Desk10\\Desk101"},
      {u"SOFTWARE\\VEXON\\Key", "SOFTWARE\\VEXON\\Key"},
      {classKey, Narrow(classKey)}};
  for (const auto& [source, target] : cases) EXPECT_EQ(Narrow(RewriteRegistryPath(source)->text), target);

  // The limit of 255 applies to the rewritten path. The prefix takes 14 characters and the
  // inserted "Desk10\" 7, which leaves 234 for the name. One more is refused, though the path as
  // given has only 249.
  const std::u16string longest = u"SOFTWARE\\VEXO\\" + std::u16string(255 - 14 - 7, u'k');
  EXPECT_TRUE(CreateRegistryKey(root, longest));
  EXPECT_FALSE(CreateRegistryKey(root, longest + u'k'));
  EXPECT_FALSE(DeleteRegistryKey(root, longest + u'k'));
}

TEST_F(Registration, ASettingsKeyThatTheMachineRefusesGoesToTheUser) {
  VEXOSxS::SetCurrentInstallation({u"Desk", u"10", u""});
  Forbid(u"HKEY_LOCAL_MACHINE");
  // Only settings paths fall back to the user, so this one simply fails.
  EXPECT_FALSE(CreateRegistryKey(RegistryKey::LocalMachine(), u"SOFTWARE\\Other"));
  EXPECT_TRUE(CreateRegistryKey(RegistryKey::LocalMachine(), u"SOFTWARE\\VEXO\\Key"));
  EXPECT_TRUE(RegistryKey::CurrentUser().Open(u"SOFTWARE\\VEXO\\Desk10\\Key", KEY_READ));
  // Deleting through the machine root has to find the key under the user as well.
  EXPECT_TRUE(DeleteRegistryTree(RegistryKey::LocalMachine(), u"SOFTWARE\\VEXO\\Key"));
}

}  // namespace
}  // namespace tevrin::test
