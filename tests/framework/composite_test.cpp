/*
 * Runs composites, algorithms that hold a list of others and run them in turn, with members that
 * write letters into a shared log, so that the log tells who ran and in what order. Members are
 * added through the list that a composite hands out, and changes to that list take effect in the
 * composite itself. The last test drives such a list alone, made through its class factory.
 */
#include "tevrin/algorithms/composite.h"

#include "support/allocation_faults.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "support/probe.h"
#include "tevrin/exports.h"

namespace tevrin::test {
namespace {

class Composite : public testing::Test {
 protected:
  static ComPtr<IEnumTevrinAlgorithm> MembersOf(const ComPtr<ITevrinAlgorithm>& algorithm) {
    return Fetch(Query<ITevrinAlgoComposite>(algorithm), &ITevrinAlgoComposite::GetAlgorithms);
  }

  // A member that writes its letter into the log when it runs.
  void Append(char letter, HRESULT status = S_OK) {
    const auto member = MakeObject<Probe>([this, letter, status](Probe&, const GatheredFeatures&) {
      log += letter;
      return status;
    });
    ASSERT_EQ(MembersOf(composite)->AppendAlgorithm(member.Get()), S_OK);
  }

  // Left to the destructors, the log would go before the composite, whose members refer to it.
  void TearDown() override { composite.Reset(); }

  ComPtr<ITevrinAlgorithm> composite = MakeAlgorithm("Composite");
  TestDiagram diagram = Chain(2);
  std::string log;
};

// The first run logs "ab": S_FALSE from a lets b run, and the failure of b keeps c out. The second
// is cancelled after a, which adds the last letter.
TEST_F(Composite, StopsAtAFailureOrACancelButNotAtAVeto) {
  Append('a', S_FALSE);
  Append('b', E_NOTIMPL);
  Append('c');
  EXPECT_EQ(diagram.Run(composite), E_NOTIMPL);
  EXPECT_EQ(diagram.Run(composite, MakeObject<CancelAfter>(1).Get()), S_FALSE);
  EXPECT_EQ(log, "aba");
  EXPECT_EQ(diagram.layer->refreshCount, 5);
}

TEST_F(Composite, KeepsItsMembersWhenGivenItsOwnList) {
  for (const char letter : std::string("abcdefghijklmnopq")) Append(letter);
  // The list given is the composite's own, so clearing the members before copying from it would
  // lose them all.
  EXPECT_EQ(Query<ITevrinAlgoComposite>(composite)->PutAlgorithms(MembersOf(composite).Get()), S_OK);
  diagram.Run(composite);
  EXPECT_EQ(log, "abcdefghijklmnopq");
}

TEST_F(Composite, FailsWhereItWouldRecurse) {
  const auto other = MakeAlgorithm("Composite");
  MembersOf(other)->AppendAlgorithm(composite.Get());
  // The composite holds itself directly in the first round, and by way of the other one in the
  // second.
  for (const auto& member : {composite, other}) {
    MembersOf(composite)->AppendAlgorithm(member.Get());
    VARIANT_BOOL flag = VARIANT_FALSE;
    EXPECT_EQ(diagram.Run(composite), E_FAIL);
    EXPECT_EQ(composite->GetClassFlag1(&flag), E_FAIL);
    // Breaks the circle of references, and lets the next call show that the failure left nothing
    // locked.
    MembersOf(composite)->RemoveAllAlgorithms();
    EXPECT_EQ(composite->GetClassFlag2(&flag), S_OK);
  }
}

TEST_F(Composite, RunsEachMemberOnceWhateverAListenerAsksMeanwhile) {
  MembersOf(composite)->AppendAlgorithm(MakeAlgorithm("ReduceVertices").Get());
  EXPECT_FALSE(Affirms(composite, &ITevrinAlgorithm::GetClassFlag1));
  Append('a');
  Append('b');
  diagram.diagram->diagramClass->dataset->onExecuted = [&](ITevrinAlgorithm*) {
    EXPECT_TRUE(Affirms(composite, &ITevrinAlgorithm::GetClassFlag1));
    // A run that shared this list's cursor would start over after each rewind. The cancel after 20
    // is there to end such a run, which would then not answer S_OK.
    MembersOf(composite)->Rewind();
  };
  EXPECT_EQ(diagram.Run(composite, MakeObject<CancelAfter>(20).Get()), S_OK);
  EXPECT_EQ(log, "ab");
}

// A member after the first yes is not asked: here it would be the composite itself, which answers a failure.
TEST_F(Composite, EachFlagIsYesWhenAnyMemberSaysYes) {
  const auto no = MakeAlgorithm("ReduceVertices");
  const auto yes = MakeObject<Probe>([](Probe&, const GatheredFeatures&) { return S_OK; });
  const struct {
    std::vector<ITevrinAlgorithm*> members;
    bool answer;
  } cases[] = {
      {{}, false},
      {{no.Get()}, false},
      {{yes.Get(), no.Get()}, true},
      {{no.Get(), yes.Get(), no.Get()}, true},
      {{yes.Get(), composite.Get()}, true},
  };
  for (const auto& [members, answer] : cases) {
    MembersOf(composite)->RemoveAllAlgorithms();
    for (ITevrinAlgorithm* member : members) MembersOf(composite)->AppendAlgorithm(member);
    for (const auto flag : {&ITevrinAlgorithm::GetClassFlag1, &ITevrinAlgorithm::GetClassFlag2}) {
      VARIANT_BOOL value = VARIANT_FALSE;
      EXPECT_EQ(((*composite).*flag)(&value), S_OK) << members.size() << " members";
      EXPECT_EQ(IsTrue(value), answer) << members.size() << " members";
    }
  }
  // The last case left the composite holding a reference to itself, which would keep it alive
  // after TearDown.
  MembersOf(composite)->RemoveAllAlgorithms();
}

TEST_F(Composite, ThePropertySetCarriesTheMembersUpToTheFirstGap) {
  for (const char letter : {'a', 'b', 'c'}) Append(letter);
  const host::NamedValues stored = ParametersOf(composite);
  // c comes first, the 12 is no algorithm and is passed over, and a follows. ALGO_4 is absent,
  // which ends the reading, so b under ALGO_5 is not reached.
  const Settings settings = {{"ALGO_1", *stored.Find(u"ALGO_3")},
                             {"ALGO_2", 12},
                             {"ALGO_3", *stored.Find(u"ALGO_1")},
                             {"ALGO_5", *stored.Find(u"ALGO_2")}};
  EXPECT_EQ(composite->PutParameterSet(MakeSet(settings).Get()), S_OK);
  diagram.Run(composite);
  // A null set empties the list: the run after it adds nothing to "ca".
  EXPECT_EQ(composite->PutParameterSet(nullptr), S_OK);
  diagram.Run(composite);
  EXPECT_EQ(log, "ca");
}

TEST_F(Composite, HandsOutNoSetThatLacksAMember) {
  Append('a');
  // With no holder to be had, the member cannot be put into a set, and the call must fail rather
  // than leave it out.
  const ReplacedClass noHolders(ObjectHolderObject, nullptr);
  ComPtr<INamedValueSet> set;
  EXPECT_EQ(composite->GetParameterSet(set.Put()), E_FAIL);
  EXPECT_FALSE(set);
}

TEST(Enumerator, HandsOutWhatIsAppendedAfterItsEndAndSurvivesARefusedPage) {
  ComPtr<IClassFactory> factory;
  ComPtr<IEnumTevrinAlgorithm> list;
  ASSERT_EQ(DllGetClassObject(CLSID_EnumTevrinAlgorithm, IClassFactory::kIid, factory.PutVoid()), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IEnumTevrinAlgorithm::kIid, list.PutVoid()), S_OK);
  const auto algorithm = MakeAlgorithm("ReduceVertices");
  ComPtr<ITevrinAlgorithm> item;
  for (int i = 0; i < 16; ++i) {
    // The end is not final: the cursor stays there and hands out the next item appended, without a
    // rewind.
    EXPECT_EQ(list->NextAlgorithm(item.Put()), S_FALSE);
    EXPECT_EQ(list->AppendAlgorithm(algorithm.Get()), S_OK);
    EXPECT_EQ(list->NextAlgorithm(item.Put()), S_OK);
    EXPECT_EQ(item, algorithm);
  }
  // Sixteen items fill the room there is, so the next append needs memory; neither it nor the null
  // may change the count.
  const FailAllocation fault(0);
  EXPECT_EQ(list->AppendAlgorithm(algorithm.Get()), E_FAIL);
  EXPECT_EQ(list->AppendAlgorithm(nullptr), E_INVALIDARG);
  int32_t count = 0;
  list->GetAlgorithmCount(&count);
  EXPECT_EQ(count, 16);
}

}  // namespace
}  // namespace tevrin::test
