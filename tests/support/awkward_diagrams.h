// The diagrams that every algorithm must get through.
#pragma once

#include "support/algorithms.h"
#include "support/networks.h"

namespace tevrin::test {

struct AwkwardDiagram {
  const char* name;
  TestDiagram (*make)();
  // A chain of nodes along a line, which a fitted layout keeps within the extent that it had.
  bool isRow = false;
};

// A small network with a branch, a ring and bent links, changed by the caller.
template <class Change>
TestDiagram Village(Change change, WKSPoint origin = {}) {
  TestDiagram village({{"a", origin},
                       {"b", origin + WKSPoint{10, 1}},
                       {"c", origin + WKSPoint{20, 8}},
                       {"d", origin + WKSPoint{21, -7}},
                       {"e", origin + WKSPoint{33, 2}},
                       {"f", origin + WKSPoint{41, 11}},
                       {"g", origin + WKSPoint{9, 13}}},
                      "a>b b>c d>b c>e");
  village.AddLink("d", "e", {origin + WKSPoint{27, -8}, origin + WKSPoint{30, -4}});
  village.AddLink("e", "f", {origin + WKSPoint{41, 2}});
  village.AddLink("g", "b");
  village["a"].isRoot = true;
  change(village);
  return village;
}

// Nodes 10 apart along x at the given heights, each joined to the next, the first a root.
inline TestDiagram Row(std::initializer_list<double> heights) {
  TestDiagram row;
  int i = 0;
  for (const double y : heights) {
    row.AddNode(NodeName(i), {10.0 * i, y});
    if (i > 0) row.AddLink(NodeName(i - 1), NodeName(i));
    ++i;
  }
  row[NodeName(0)].isRoot = true;
  return row;
}

inline const AwkwardDiagram kAwkwardDiagrams[] = {
    {"empty", [] { return TestDiagram(); }},
    {"one node", [] { return Chain(1); }},
    {"isolated nodes",
     [] {
       return TestDiagram({{"a", {0, 0}}, {"b", {5, 0}}, {"c", {5, 9}}});
     }},
    {"only a self loop",
     [] {
       return TestDiagram({{"a", {3, 4}}}, "a>a");
     }},
    {"self loops",
     [] {
       return Village([](TestDiagram& v) {
         v.AddLink("b", "b", {{12, 5}, {8, 5}});
         v.AddLink("f", "f");
       });
     }},
    {"parallel and opposite links",
     [] {
       return TestDiagram({{"a", {0, 0}}, {"b", {9, 2}}, {"c", {15, 9}}}, "a>b a>b b>a b>c c>b");
     }},
    {"coincident nodes",
     [] {
       return TestDiagram({{"a", {1, 1}}, {"b", {1, 1}}, {"c", {1, 1}}, {"d", {1, 1}}}, "a>b b>c c>a c>d");
     }},
    {"ring", [] { return ClosedRing(6); }},
    {"star", [] { return Star(12); }},
    {"several components",
     [] {
       return TestDiagram({{"a", {0, 0}}, {"b", {9, 2}}, {"c", {4, 9}}, {"d", {30, 0}}, {"e", {38, 5}}, {"f", {7, 30}}},
                          "a>b b>c c>a d>e");
     }},
    {"several roots",
     [] { return Village([](TestDiagram& v) { v["e"].isRoot = v["g"].isRoot = v["f"].isEnd = true; }); }},
    {"one node selected", [] { return Village([](TestDiagram& v) { v["b"].selected = true; }); }},
    {"some nodes selected",
     [] { return Village([](TestDiagram& v) { v["b"].selected = v["c"].selected = v["e"].selected = true; }); }},
    {"some links selected",
     [] { return Village([](TestDiagram& v) { v.Link(1).selected = v.Link(4).selected = v["g"].selected = true; }); }},
    {"hidden links", [] { return Village([](TestDiagram& v) { v.Link(0).displayed = v.Link(4).displayed = false; }); }},
    {"a hidden node", [] { return Village([](TestDiagram& v) { v["e"].displayed = false; }); }},
    {"no symbols",
     [] {
       return Village([](TestDiagram& v) {
         for (const auto& node : v.diagram->Nodes()) node->size.reset();
       });
     }},
    {"a straight row",
     [] {
       return Row({0, 0, 0, 0, 0, 0});
     },
     true},
    {"a row with rounding noise",
     [] {
       return Row({0, 1e-13, 0, -1e-13, 1e-13, 0});
     },
     true},
    {"a zigzag chain",
     [] {
       return Row({0, 30, 0, 30, 0, 30});
     },
     true},
    {"a self loop far out",
     [] {
       TestDiagram star = Star(5);
       star.AddNode("far", {400, 300});
       star.AddLink(NodeName(0), "far");
       star.AddLink("far", "far", {{400, 306}, {406, 306}});
       return star;
     }},
    {"far from the origin",
     [] {
       return Village([](TestDiagram&) {}, {1e7, -1e7});
     }},
};

// The least that an algorithm needs in order to run at all.
inline Settings RequiredSettings(std::string_view algorithm) {
  if (algorithm == "RelativeMainLine") {
    // All but the first only count once a sweep turns their switches on.
    return {{"Lines attribute name", u"line"},
            {"Type attribute name", u"kind"},
            {"Excluded type values", u"2"},
            {"Priority attribute name", u"kind"},
            {"Priority value", u"1"}};
  }
  return {};
}

}  // namespace tevrin::test
