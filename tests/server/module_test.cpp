// The library as a component server: factories, lifetimes, aggregation, and the built module itself.
#include <dlfcn.h>

#include "brimlet/locale.h"
#include "component/registry.h"
#include "framework/unknown.h"
#include "host/loaded_module.h"
#include "server/object_map.h"
#include "support/allocation_faults.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "tevrin/algorithms/composite.h"
#include "tevrin/algorithms/force_directed.h"

namespace tevrin::test {
namespace {

// The check here does not stop the test, and callers use the result at once, so the class id has
// to be one that the module serves.
ComPtr<IClassFactory> FactoryOf(const GUID& classId) {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(DllGetClassObject(classId, IClassFactory::kIid, factory.PutVoid()), S_OK);
  return factory;
}

std::string DisplayNameOf(const ComPtr<ITevrinAlgorithm>& algorithm) {
  BString name;
  algorithm->GetDisplayName(name.Put());
  return Narrow(name.View());
}

// Registration goes by this order, and stops at the first class that fails.
TEST(Module, ServesItsClassesInAFixedOrder) {
  // Each name loses the shared prefix and gains a space: "TevrinAlgoGrid" adds "Grid ". The
  // enumerator's name has no such prefix and stays whole, and the expected text ends in a space
  // too.
  std::string names;
  for (const ObjectMapEntry& entry : ObjectMap()) {
    constexpr std::string_view kPrefix = "TevrinAlgo";
    const std::string name = Narrow(entry.className);
    names += name.substr(name.starts_with(kPrefix) ? kPrefix.size() : 0) + ' ';
  }
  EXPECT_EQ(names,
            "AngleDirected BypassNode CompactTree Composite Compression ForceDirected Grid InitialPositions "
            "LinearDispatch MainLineTree MainRing MarkCrossings PartialOverlappingLinks Orthogonal RadialTree "
            "ReduceVertices RelativeMainLine RestoreSavedPositions RotateNodesAlongLinks RotateTree "
            "SeparateOverlappingLinks SmartTree SpatialDispatch SquareLinks EnumTevrinAlgorithm ");
}

TEST(Module, EveryClassTellsItsIdThroughATearOffThatKeepsItAlive) {
  for (const ObjectMapEntry& entry : ObjectMap()) {
    SCOPED_TRACE(Narrow(entry.className));
    EXPECT_EQ(entry.classId, ClassIdOf(Narrow(entry.className)));
    // The factory is a temporary that ends with the creating statement, so from then on this
    // pointer holds the sole reference to the new object.
    ComPtr<IClassID> tearOff;
    ASSERT_EQ(FactoryOf(entry.classId)->CreateInstance(nullptr, IClassID::kIid, tearOff.PutVoid()), S_OK);
    GUID told;
    EXPECT_EQ(tearOff->GetClassId(&told), S_OK);
    EXPECT_EQ(told, entry.classId);
    // Asking a tear-off for its own interface yields a different pointer, so two IClassID pointers
    // of one object can't be compared to tell its identity.
    EXPECT_NE(Query<IClassID>(tearOff), tearOff);
    EXPECT_FALSE(Query<ISupportErrorInfo>(tearOff));
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    tearOff.Reset();
    // This holds only if the pass has let go of every object, so a leak in one class shows under
    // that class's name.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
  }
}

TEST(Module, AFailedCreationLeavesNothingAlive) {
  const auto factory = FactoryOf(CLSID_TevrinAlgoComposite);
  // Has to stay null through the refused calls below, or the loop that waits for it to be filled
  // would not run at all.
  ComPtr<IUnknown> object;
  EXPECT_EQ(DllGetClassObject(ClassIdOf("Nothing"), IUnknown::kIid, object.PutVoid()), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(DllGetClassObject(CLSID_TevrinAlgoComposite, IClassID::kIid, object.PutVoid()), E_NOINTERFACE);
  EXPECT_EQ(factory->CreateInstance(nullptr, ITevrinJSONParameters::kIid, object.PutVoid()), E_NOINTERFACE);
  // The factory serves merely as some non-null outer object. COM allows an outer object only
  // together with a request for IUnknown, and this asks for another interface.
  EXPECT_EQ(factory->CreateInstance(factory.Get(), ITevrinAlgorithm::kIid, object.PutVoid()), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IUnknown::kIid, nullptr), E_POINTER);
  // Moves the failing allocation one further on each pass, until creation succeeds without meeting
  // it. The assertion on the status also ends the loop if another error comes back, as the object
  // would then stay null forever.
  for (int n = 0; !object; ++n) {
    // Looks at what the failed creation of the pass before left behind. The factory is still held
    // here, so holding a factory does not count as use of the module.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    const FailAllocation fault(n);
    const HRESULT status = factory->CreateInstance(nullptr, IClassID::kIid, object.PutVoid());
    ASSERT_EQ(status, fault.Fired() ? E_OUTOFMEMORY : S_OK);
  }
}

TEST(Module, AServerLockKeepsItLoaded) {
  const auto factory = FactoryOf(CLSID_TevrinAlgoForceDirected);
  factory->LockServer(true);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  factory->LockServer(false);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Module, AnAggregatedObjectLivesByItsOuterObject) {
  struct Outer : Object<ILayer> {
    // Holds the inner object's own IUnknown, the one interface that does not delegate to the outer
    // object. As a member it is released when the outer object dies.
    ComPtr<IUnknown> inner;
  };
  auto outer = MakeObject<Outer>();
  ASSERT_EQ(
      FactoryOf(CLSID_TevrinAlgoForceDirected)->CreateInstance(outer.Get(), IUnknown::kIid, outer->inner.PutVoid()),
      S_OK);
  auto accessor = Query<ITevrinAlgoForceDirected>(outer->inner);
  EXPECT_TRUE(IsSameObject(accessor, outer));
  // The accessor's reference is counted on the outer object, so it alone now keeps both objects
  // alive, and the run below still works.
  outer.Reset();
  EXPECT_EQ(Chain(3).Run(accessor), S_OK);
  accessor.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Module, DisplayNamesComeFromTheTranslationOnOfferWhenItLoads) {
  // Every call loads the module anew, since the name is settled at loading. The algorithm is a
  // temporary and goes before the module does, and the name is returned as a copy.
  const auto nameInNewModule = [] {
    const host::LoadedModule module(TEVRIN_MODULE_FILE);
    return DisplayNameOf(module.Create<ITevrinAlgorithm>(CLSID_TevrinAlgoForceDirected));
  };
  auto translation = std::make_shared<ResourceModule>(ResourceModule{u"TevrinAlgorithms", {{106, u"Kräfte"}}});
  VEXOLocale::InstallLocalizedRes(translation);
  EXPECT_EQ(nameInNewModule(), "Kräfte");
  // Ends the offer: the installed translation is not kept alive by the locale, so the next load
  // finds none and uses the built-in name.
  translation.reset();
  EXPECT_EQ(nameInNewModule(), "Geo - Force Directed");
}

TEST(Module, AHostRegistersItChainsAlgorithmsFromTheirProgIdsAndUnloadsIt) {
  // Optional, so that the module can be unloaded before the test ends and its absence checked.
  std::optional<host::LoadedModule> module(TEVRIN_MODULE_FILE);
  ASSERT_EQ(module->Register(), S_OK);
  {
    const auto create = [&](std::u16string_view progId) {
      GUID classId;
      EXPECT_EQ(CLSIDFromProgID(progId, classId), S_OK);
      return module->Create<IUnknown>(classId);
    };
    const auto composite = Query<ITevrinAlgoComposite>(create(u"vexoTevrin.TevrinAlgoComposite"));
    const auto members = Query<IEnumTevrinAlgorithm>(create(u"vexoTevrin.EnumTevrinAlgorithm.1"));
    // Both forms of ProgID resolve to a class: these without a version, and the enumerator's above
    // with ".1".
    for (const auto* progId : {u"vexoTevrin.TevrinAlgoReduceVertices", u"vexoTevrin.TevrinAlgoForceDirected"}) {
      members->AppendAlgorithm(Query<ITevrinAlgorithm>(create(progId)).Get());
    }
    ASSERT_EQ(composite->PutAlgorithms(members.Get()), S_OK);

    const TestDiagram diagram = MapNetwork(9, {.verticesPerLink = 2});
    const Snapshot initial = diagram.State();
    std::vector<std::string> ran;
    // Notes each algorithm as it finishes. The members come in the order they were appended, and
    // the composite last, after the run of its members.
    diagram.diagram->diagramClass->dataset->onExecuted = [&](ITevrinAlgorithm* one) {
      ran.push_back(DisplayNameOf(one));
    };
    EXPECT_EQ(diagram.Run(composite), S_OK);
    EXPECT_THAT(ran, testing::ElementsAre("Reduce Vertices", "Geo - Force Directed", "Composite"));
    EXPECT_NE(diagram.State(), initial);
    EXPECT_EQ(diagram.Run(Query<ITevrinAlgorithm>(create(u"vexoTevrin.TevrinAlgoInitialPositions"))), S_OK);
    EXPECT_EQ(diagram.State(), initial);
    EXPECT_EQ(module->CanUnloadNow(), S_FALSE);
  }
  // The block above has released its objects by now, which the later S_OK from CanUnloadNow
  // depends on.
  EXPECT_EQ(module->Unregister(), S_OK);
  GUID classId;
  EXPECT_EQ(CLSIDFromProgID(u"vexoTevrin.TevrinAlgoComposite", classId), CO_E_CLASSSTRING);
  EXPECT_EQ(module->CanUnloadNow(), S_OK);
  module.reset();
  // With RTLD_NOLOAD, dlopen gives a handle only for a library that is already in the process, so
  // null proves that it was really unloaded.
  EXPECT_EQ(dlopen(TEVRIN_MODULE_FILE, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
}  // namespace tevrin::test
