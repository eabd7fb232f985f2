/*
 * Checks that algorithms which have enrolled themselves keep a diagram up to date while it is
 * edited. The measure is a fresh run: after an edit, the state of the watched diagram must equal
 * that of a copy on which new algorithm objects have just run. The fixture enrols both algorithms
 * by running them once with their switches on, and the layer's edit calls then set off the
 * updates. The remaining tests use the trigger interface directly and cover hosts that refuse to
 * name a diagram.
 */
#include "tevrin/interactive_update.h"

#include "host/diagram/events.h"
#include "support/host_faults.h"
#include "support/matchers.h"
#include "support/networks.h"
#include "support/probe.h"

namespace tevrin::test {
namespace {

// The marks in an order of their own, since an edit makes some anew.
Snapshot Settled(const TestDiagram& diagram) {
  Snapshot state = diagram.State();
  // Marks end up in millionths, so the result compares only with another settled state. Rounding
  // comes before sorting, or tiny differences in x could put equal marks in a different order.
  for (WKSPoint& mark : state.marks) mark = {std::round(mark.x * 1e6), std::round(mark.y * 1e6)};
  std::ranges::sort(state.marks, {}, [](WKSPoint mark) { return std::pair(mark.x, mark.y); });
  return state;
}

Snapshot AfterFreshRuns(const TestDiagram& diagram) {
  TestDiagram copy;
  // The enrolled algorithms are still alive, and under its usual name they could follow the copy
  // too. Rotations are not copied, so the fresh run has to work them out itself.
  copy.diagram->name = u"not watched";
  for (const auto& node : diagram.diagram->Nodes()) copy.AddNode(Narrow(node->name), node->position);
  for (const auto& link : diagram.diagram->Links())
    copy.AddLink(Narrow(link->from->name), Narrow(link->to->name),
                 Points(link->vertices.begin(), link->vertices.end()));
  copy.Run(MakeAlgorithm("MarkCrossings"));
  copy.Run(MakeAlgorithm("RotateNodesAlongLinks"));
  return Settled(copy);
}

// The bend takes x from the end and y from the start: a link from (0, 0) to (3, 5) bends at (3,
// 0).
Points ElbowOf(const host::Link& link) { return {{link.to->position.x, link.from->position.y}}; }

class BothEnrolled : public testing::Test {
 protected:
  void SetUp() override {
    for (const auto& link : diagram.diagram->Links()) {
      const Points elbow = ElbowOf(*link);
      link->vertices.assign(elbow.begin(), elbow.end());
    }
    ASSERT_EQ(diagram.Run(rotating), S_OK);
    ASSERT_EQ(diagram.Run(marking), S_OK);
    // Without any crossing, the comparisons of marks in these tests would hold for empty lists and
    // prove nothing.
    ASSERT_FALSE(diagram.State().marks.empty());
  }

  // Members are destroyed in reverse order, so the algorithms are released while the diagram they
  // watch still exists.
  TestDiagram diagram = RandomTree(25);
  ComPtr<ITevrinAlgorithm> marking = MakeAlgorithm("MarkCrossings", {{"Interactive", true}});
  ComPtr<ITevrinAlgorithm> rotating = MakeAlgorithm("RotateNodesAlongLinks", {{"Automatically applied", true}});
};

TEST_F(BothEnrolled, EditsLeaveWhatAFreshRunWould) {
  Random random(3);
  for (int edit = 0; edit < 60; ++edit) {
    host::Node& node = diagram[NodeName(random.Below(25))];
    ASSERT_EQ(diagram.layer->MoveNode(node, node.position + random.Within(8)), S_OK);
    ASSERT_TRUE(Settled(diagram) == AfterFreshRuns(diagram)) << "after move " << edit;
    // Each elbow depends on both ends of its link, so the move has left those of this node out of
    // date.
    for (host::Link* link : node.links) ASSERT_EQ(diagram.layer->ReshapeLink(*link, ElbowOf(*link)), S_OK);
    ASSERT_TRUE(Settled(diagram) == AfterFreshRuns(diagram)) << "after reshaping " << edit;
  }
  // A node without links gives the algorithms nothing to turn or mark, and the edit must still
  // succeed.
  EXPECT_EQ(diagram.layer->MoveNode(diagram.AddNode("alone", {}), {1, 1}), S_OK);
}

TEST_F(BothEnrolled, AnotherLayoutLeavesWhatAFreshRunWouldAndSetsOffNoFurtherRun) {
  const int refreshes = diagram.layer->refreshCount;
  // The vertices are changed directly, without an edit call, and bend at the opposite corner. The
  // watchers can therefore learn of it only from the probe's run. The single extra refresh belongs
  // to that run, so their updates add none.
  InsideRun(diagram, [&](Probe&, const GatheredFeatures&) {
    for (const auto& link : diagram.diagram->Links()) link->vertices = {{link->from->position.x, link->to->position.y}};
  });
  EXPECT_TRUE(Settled(diagram) == AfterFreshRuns(diagram));
  EXPECT_EQ(diagram.layer->refreshCount, refreshes + 1);

  const std::vector<double> rotations = diagram.State().rotations;
  diagram.Run(MakeAlgorithm("InitialPositions"));
  EXPECT_EQ(diagram.State().rotations, rotations);
  EXPECT_TRUE(diagram.State().marks.empty());
}

TEST_F(BothEnrolled, AnEditOfTwoFeaturesReachesThemEvenWhenOneIsNoFeature) {
  host::Node& leaf = diagram[NodeName(24)];
  // A deliberately wrong angle: the comparison holds only if the leaf is turned again. The event
  // is sent by hand, with an algorithm object in the place of the second feature, which must not
  // keep the first from being handled.
  leaf.rotation = 1234;
  EXPECT_EQ(Query<ITevrinDatasetEvents>(rotating)->OnDatasetChangeC(nullptr, diagram.layer.Get(), leaf.AsInterface(),
                                                                    nullptr, marking.Get()),
            S_OK);
  EXPECT_TRUE(Settled(diagram) == AfterFreshRuns(diagram));
}

TEST_F(BothEnrolled, ARunWithTheSwitchOffEndsTheWatchAndBothDieWhenReleased) {
  // Storing the parameter is followed by a run, since it is the run that reads the switch and ends
  // the watch.
  rotating->PutParameterSet(MakeSet({{"Automatically applied", false}}).Get());
  diagram.Run(rotating);
  const std::vector<double> rotations = diagram.State().rotations;
  diagram.layer->MoveNode(diagram[NodeName(0)], {500, 500});
  EXPECT_EQ(diagram.State().rotations, rotations);

  // Ending the watch does not remove the sink, so both are still listed. They go with their
  // objects, and the count of 0 shows that the host's lists do not keep those objects alive.
  EXPECT_EQ(host::DatasetSinks().size(), 2);
  marking.Reset();
  rotating.Reset();
  EXPECT_EQ(ModuleObjectCount(), 0);
  EXPECT_TRUE(host::DatasetSinks().empty() && host::AlgorithmSinks().empty());
}

TEST_F(BothEnrolled, AnEditSurvivesTheFailureOfAnyHostCall) {
  const uint32_t layerReferences = ReferenceCount(static_cast<ILayer*>(diagram.layer.Get()));
  HostFaults faults(diagram);
  host::Node& leaf = diagram[NodeName(24)];
  // Moving the leaf to where it already is sets off the update without changing the expected
  // result. Steps rise by one up to 200 and then faster, as from 200 to 202. The loop ends with a
  // move in which no call failed, and that one must repair whatever the failed ones left behind.
  long step = 0;
  while (faults.FailCall(step, [&] { diagram.layer->MoveNode(leaf, leaf.position); })) step += 1 + step / 200;
  EXPECT_TRUE(Settled(diagram) == AfterFreshRuns(diagram));
  EXPECT_EQ(ReferenceCount(static_cast<ILayer*>(diagram.layer.Get())), layerReferences);
}

TEST(InteractiveUpdate, ADiagramWithoutIdentityEndsTheRunAtOnceAndIsLetGo) {
  struct Nameless : host::Diagram {
    HRESULT GetClassObject(IUnknown** /*classObject*/) override { return E_NOTIMPL; }
  };
  const auto layer = MakeObject<host::Layer>(MakeObject<Nameless>());
  const uint32_t references = ReferenceCount(layer->diagram->reference.Get());
  for (const char* name : {"MarkCrossings", "RotateNodesAlongLinks"}) {
    const auto algorithm = MakeAlgorithm(name);
    // This failure comes back without a refresh, unlike a failure to read the features. The
    // spatial reference must have been given back by then.
    EXPECT_EQ(algorithm->RunLayout(layer.Get(), nullptr), E_NOTIMPL);
    EXPECT_EQ(layer->refreshCount, 0);
    EXPECT_EQ(ReferenceCount(layer->diagram->reference.Get()), references);
  }
}

TEST(InteractiveUpdate, ADiagramWhoseNameCannotBeReadIsNotWatched) {
  struct Unreadable : host::Diagram {
    HRESULT GetDiagramName(BSTR* name) override { return fails ? E_FAIL : Diagram::GetDiagramName(name); }
    bool fails = false;
  };
  const auto diagram = MakeObject<Unreadable>();
  host::Node& a = diagram->AddNode(u"a", {0, 0});
  // With b straight above a, the link gives a an angle other than 0, so a rotation of 0 means that
  // no update took place.
  host::Node& b = diagram->AddNode(u"b", {0, 5});
  diagram->AddLink(u"ab", a, b);
  const auto layer = MakeObject<host::Layer>(diagram);
  const auto triggers = Query<ITevrinAlgorithmInteractiveUpdate>(MakeAlgorithm("RotateNodesAlongLinks"));
  // The trigger names only the class, yet the diagram's name is still needed: in the second round
  // the edit succeeds but is not followed.
  triggers->PutClassTrigger(BString(diagram->diagramClass->name).Get(), VARIANT_TRUE);
  for (const bool fails : {false, true}) {
    diagram->fails = fails;
    a.rotation = 0;
    ASSERT_EQ(layer->MoveNode(b, {0, 5}), S_OK);
    EXPECT_EQ(a.rotation != 0, !fails);
  }
}

TEST(InteractiveUpdate, TriggersNameClassesDiagramsOrEverything) {
  const auto triggers = Query<ITevrinAlgorithmInteractiveUpdate>(MakeAlgorithm("RotateNodesAlongLinks"));
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {0, 5}}}, "a>b");
  const BString className(diagram.diagram->diagramClass->name);
  const BString diagramName(diagram.diagram->name);
  // What the two gets answer, and whether an edit is followed.
  const auto answers = [&] {
    // Zeros make a get that writes nothing read as off. The third answer comes from an actual
    // edit, so it shows whether the triggers take effect and not just whether they are stored.
    std::array<VARIANT_BOOL, 3> on{};
    triggers->GetClassTrigger(className.Get(), &on[0]);
    triggers->GetAttributeTrigger(className.Get(), diagramName.Get(), &on[1]);
    diagram["a"].rotation = 0;
    diagram.layer->MoveNode(diagram["b"], {0, 5});
    on[2] = ToVariantBool(diagram["a"].rotation != 0);
    return on;
  };
  using testing::ElementsAre;

  triggers->PutClassTrigger(BString(u"network").Get(), VARIANT_TRUE);
  EXPECT_THAT(answers(), ElementsAre(0, 0, 0));
  // VARIANT_TRUE is -1. A class trigger is enough for the edit to be followed, but it does not
  // show up in the answer for the single diagram.
  triggers->PutClassTrigger(className.Get(), VARIANT_TRUE);
  EXPECT_THAT(answers(), ElementsAre(-1, 0, -1));
  triggers->PutClassTrigger(className.Get(), VARIANT_FALSE);
  triggers->PutAttributeTrigger(className.Get(), diagramName.Get(), VARIANT_TRUE);
  EXPECT_THAT(answers(), ElementsAre(0, -1, -1));
  // A null class name stands for everything: both gets now answer true, although the triggers for
  // this class and this diagram are off.
  triggers->PutClassTrigger(nullptr, VARIANT_TRUE);
  triggers->PutAttributeTrigger(className.Get(), diagramName.Get(), VARIANT_FALSE);
  EXPECT_THAT(answers(), ElementsAre(-1, -1, -1));
  triggers->PutClassTrigger(nullptr, VARIANT_FALSE);
  EXPECT_THAT(answers(), ElementsAre(0, 0, 0));
  // One object has one sink, however many triggers were set and cleared.
  EXPECT_EQ(host::DatasetSinks().size(), 1);
  EXPECT_EQ(triggers->GetClassTrigger(nullptr, nullptr), E_POINTER);
}

}  // namespace
}  // namespace tevrin::test
