/*
 * Builds layout graphs from small diagrams and checks the lists, states and measures that
 * algorithms read from them. InsideRun supplies a Probe and the gathered features, so that the
 * build steps work on what a real run would hand them. The later tests go one step further and
 * turn containers into blocks, which replaces links of the finished graph by proxies.
 */
#include "component/creation.h"
#include "support/matchers.h"
#include "support/probe.h"

namespace tevrin::test {
namespace {

using Features = const GatheredFeatures&;

TEST(GraphBuilding, RootsComeFirstInEveryOrder) {
  const TestDiagram diagram({{"e", {0, 0}}, {"B", {1, 0}}, {"d", {2, 0}}, {"z", {3, 0}}, {"A", {4, 0}}, {"c", {5, 0}}},
                            "B>d A>d z>e d>e d>c");
  diagram["A"].isRoot = diagram["B"].isRoot = diagram["c"].isEnd = true;
  // Only the directed order by name moves z forward, as it has no incoming link. Degrees are d 4,
  // e 2, z 1 and c 1, and z stands before c in both orders by degree, so the name does not settle
  // that tie. The end mark on c changes its state but not its place.
  const std::tuple<Edges, NodeOrder, std::string> cases[] = {
      {Edges::Directed, NodeOrder::ByName, "A B z c d e"},
      {Edges::Undirected, NodeOrder::ByName, "A B c d e z"},
      {Edges::Directed, NodeOrder::ByDescendingDegree, "A B d e z c"},
      {Edges::Undirected, NodeOrder::ByAscendingDegree, "A B z c e d"}};
  for (const auto& [edges, order, names] : cases) {
    InsideRun(diagram, [&](Probe& probe, Features features) {
      LayoutGraph graph;
      EXPECT_EQ(probe.BuildLayoutGraph(features, edges, order, graph), S_OK);
      EXPECT_EQ(NamesOf(graph.nodes), names);
      EXPECT_EQ(graph.rootCount, 2);
      EXPECT_EQ(graph.nodes[1]->state, mark::kRoot);
      EXPECT_EQ(graph.NodeOf(diagram["c"].AsInterface())->state, mark::kMainLineEnd);
    });
  }
}

TEST(GraphBuilding, LinksThatCannotBeAttachedHeadTheListAndOnlyTrueLoopsAreSetAside) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {10, 0}}, {"x", {3, 4}}, {"y", {5, 6}}}, "a>b a>a b>x x>y");
  diagram["x"].displayed = diagram["y"].displayed = false;
  diagram["a"].size = {3, 2};
  diagram["b"].size.reset();
  InsideRun(diagram, [&](Probe& probe, Features features) {
    LayoutGraph graph;
    probe.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph, SelfLoops::SetAside);
    ASSERT_EQ(NamesOf(graph.links), "link1000003 link1000002 link1000001 link1000000");
    // The link x>y has neither end in the graph, so its ends are alike in being absent. That must
    // not make it a loop. The real loop a>a stays in the list of links as well.
    EXPECT_EQ(NamesOf(graph.loops), "link1000001");
    EXPECT_FALSE(graph.links[0]->IsWrittenBack());
    // With x hidden there is no node to measure from, so this end keeps its absolute position.
    EXPECT_THAT(graph.links[1]->toPoint, IsAt(3, 4));
    // The loop adds one to the degree of a, although it is set aside. The link b>x adds nothing to
    // b, because its other end is absent.
    EXPECT_EQ(graph.nodes[0]->degree, 2);
    EXPECT_EQ(graph.nodes[1]->degree, 1);
    // Only nodes with a size enter the mean; counting b as 0 would give 1.5. In the extent b still
    // counts as the bare point (10, 0), while the hidden nodes are left out.
    EXPECT_EQ(graph.meanWidth, 3);
    EXPECT_EQ(graph.extent, (WKSEnvelope{-1.5, -1, 10, 1}));
  });
}

// The stand-in host puts a link's ports at the centres of its nodes.
TEST(GraphBuilding, PortsAreMeasuredFromTheNodesOfTheirOwnEnds) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {10, 5}}, {"c", {-4, 3}}}, "a>b c>a b>c");
  InsideRun(diagram, [&](Probe& probe, Features features) {
    LayoutGraph graph;
    probe.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph);
    ASSERT_EQ(graph.links.size(), 3);
    for (const AlgTevLink* link : graph.links) {
      // Port and centre coincide, so each offset is zero. Measuring an end from the wrong node
      // would give a whole link vector instead, such as (10, 5) for a>b.
      EXPECT_THAT(link->fromPoint, IsAt(0, 0));
      EXPECT_THAT(link->toPoint, IsAt(0, 0));
      EXPECT_EQ(link->deltaVector, link->to->position - link->from->position);
    }
  });
}

TEST(GraphBuilding, ACancelLeavesEmptyLists) {
  const TestDiagram diagram({{"a", {0, 0}}, {"b", {10, 0}}}, "a>b a>a");
  for (int polls = 0; polls < 6; ++polls) {
    const auto body = [&](Probe& probe, Features features) {
      LayoutGraph graph;
      // A cancelled build also returns S_OK, so the status cannot tell a caller that the graph is
      // unusable. The empty lists and the root count of -1 do.
      EXPECT_EQ(probe.BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph, SelfLoops::SetAside), S_OK);
      EXPECT_TRUE(graph.nodes.empty() && graph.links.empty() && graph.loops.empty());
      EXPECT_EQ(graph.rootCount, -1);
    };
    InsideRun(diagram, body, MakeObject<CancelAfter>(polls).Get());
  }
}

// The graph of the diagram's nodes and links, in which these containers become blocks.
ContainerGraph BuildWithContainers(Probe& probe, Features features, std::initializer_list<host::Node*> containers,
                                   LayoutGraph& graph) {
  // Nodes go in before the links that attach to them, and the container step needs both. The
  // vertices are loaded because a proxy takes them over from the link it replaces.
  probe.BuildNodeList(features.nodes, graph);
  probe.BuildLinkList(features.links, Edges::Directed, LinkVertices::Load, graph);
  OtherFeatures list;
  for (host::Node* container : containers) list.Add(container);
  ContainerGraph result;
  probe.BuildContainerGraph(CreateObject<ITevrinRelationController>(RelationControllerObject).Get(), list, graph,
                            result);
  return result;
}

TEST(GraphBuilding, ContainersSpanTheirMembersAndAreJoinedByProxies) {
  TestDiagram diagram({{"a", {0, 0}}, {"b", {4, 2}}, {"c", {20, 0}}}, "a>b");
  diagram.AddLink("b", "c", {{9, 9}});
  host::Node& pair = diagram.diagram->AddContainer(u"pair", {1, 1}, {&diagram["a"], &diagram["b"]});
  host::Node& single = diagram.diagram->AddContainer(u"single", {1, 1}, {&diagram["c"]});
  host::Node& empty = diagram.diagram->AddContainer(u"empty", {7, 8}, {});
  empty.size = {2, 4};
  InsideRun(diagram, [&](Probe& probe, Features features) {
    LayoutGraph graph;
    const ContainerGraph result = BuildWithContainers(probe, features, {&pair, &single, &empty}, graph);

    // A container's own position (1, 1) plays no part once it has members. The empty one keeps its
    // place and size: 2 by 4 around (7, 8) gives 6 to 8 and 6 to 10.
    EXPECT_EQ(graph.NodeOf(&pair)->Box(), (WKSEnvelope{0, 0, 4, 2}));
    EXPECT_EQ(graph.NodeOf(&single)->Box(), (WKSEnvelope{19.5, -0.5, 20.5, 0.5}));
    EXPECT_EQ(graph.NodeOf(&empty)->Box(), (WKSEnvelope{6, 6, 8, 10}));
    // One link, a>b, lies inside pair; the other, b>c, is replaced by the proxy. Its vertex moves
    // to the proxy and is not copied, so the replaced link ends up with none.
    EXPECT_EQ(result.setAsideLinks.size(), 2);
    ASSERT_EQ(graph.links.size(), 1);
    const AlgTevLink& proxy = *graph.links[0];
    EXPECT_EQ(NamesOf(std::array{proxy.from, proxy.to}), "pair single");
    EXPECT_THAT(proxy.vertices, ArePoints({{9, 9}}));
    EXPECT_TRUE(proxy.replacedLink->vertices.empty());
  });
}

// Only a container whose one member is a node takes that node's box; otherwise the centres count.
TEST(GraphBuilding, AContainerSpansTheCentresUnlessItHoldsOneNodeAlone) {
  TestDiagram diagram({{"a", {0, 0}}, {"b", {4, 2}}, {"c", {20, 0}}, {"d", {30, 0}}}, "a>b");
  host::Node& line = diagram.diagram->AddContainer(u"line", {1, 1}, {&diagram.Link(0)});
  host::Node& frame = diagram.diagram->AddContainer(u"frame", {9, 9}, {}, ElementType::Drawing);
  host::Node& framed = diagram.diagram->AddContainer(u"framed", {1, 1}, {&diagram["c"], &frame});
  host::Node& single = diagram.diagram->AddContainer(u"single", {1, 1}, {&diagram["d"]});
  InsideRun(diagram, [&](Probe& probe, Features features) {
    LayoutGraph graph;
    BuildWithContainers(probe, features, {&line, &framed, &single}, graph);
    // A link as the only member is spanned by the centres of its two ends. In framed, the drawing
    // at (9, 9) does not widen the box, but it does make c one of two members, so the box shrinks
    // to c's centre.
    EXPECT_EQ(graph.NodeOf(&line)->Box(), (WKSEnvelope{0, 0, 4, 2}));
    EXPECT_EQ(graph.NodeOf(&framed)->Box(), (WKSEnvelope{20, 0, 20, 0}));
    EXPECT_EQ(graph.NodeOf(&single)->Box(), (WKSEnvelope{29.5, -0.5, 30.5, 0.5}));
  });
}

}  // namespace
}  // namespace tevrin::test
