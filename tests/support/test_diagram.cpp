/*
 * Builds a host diagram by node names and copies out its state for comparison. AddNode records
 * each node in two indexes, by name for AddLink and by place for AddPath, so nodes have to be
 * added through it to be found.
 */
#include "support/test_diagram.h"

#include <sstream>

namespace tevrin::test {

bool Snapshot::IsFinite() const {
  const auto allFinite = [](const Points& points) { return std::ranges::all_of(points, &WKSPoint::IsFinite); };
  // A single NaN or infinity anywhere makes the answer false; empty lists count as finite.
  return allFinite(positions) && std::ranges::all_of(vertices, allFinite) && allFinite(marks) &&
         std::ranges::all_of(rotations, [](double rotation) { return std::isfinite(rotation); });
}

TestDiagram::TestDiagram(const host::ReferenceSettings& settings)
    : diagram(MakeObject<host::Diagram>(settings)), layer(MakeObject<host::Layer>(diagram)) {}

TestDiagram::TestDiagram(std::initializer_list<std::pair<std::string, WKSPoint>> nodes, std::string_view links)
    : TestDiagram() {
  for (const auto& [name, at] : nodes) AddNode(name, at);
  std::istringstream words{std::string(links)};
  // Splits "a>b" into "a" and "b". Both nodes must exist by now, which is why the nodes are added
  // first.
  for (std::string word; words >> word;) AddLink(word.substr(0, word.find('>')), word.substr(word.find('>') + 1));
}

host::Node& TestDiagram::AddNode(const std::string& name, WKSPoint at) {
  host::Node& node = diagram->AddNode(Widen(name), at);
  node.size = {1, 1};
  nodes_[name] = &node;
  // The first node at a place keeps it, so AddPath joins that one where several coincide. The key
  // is the exact place at the time of adding and does not follow a node that moves.
  nameAtPlace_.try_emplace({at.x, at.y}, name);
  return node;
}

host::Link& TestDiagram::AddLink(const std::string& from, const std::string& to, Points vertices) {
  constexpr size_t kFirstNumber = 1'000'000;  // equally many digits, so that the names sort as the numbers do
  // The first link is link1000000. An unknown node name throws std::out_of_range from operator[].
  return diagram->AddLink(Widen("link" + std::to_string(kFirstNumber + diagram->Links().size())), (*this)[from],
                          (*this)[to], std::move(vertices));
}

// Needs at least two points, because the first and last become nodes and only those between become
// vertices.
host::Link& TestDiagram::AddPath(const Points& points) {
  const auto nodeAt = [&](WKSPoint at) {
    if (!nameAtPlace_.contains({at.x, at.y})) AddNode("end" + std::to_string(nodes_.size()), at);
    return nameAtPlace_.at({at.x, at.y});
  };
  // Looked up before the call, so that the start node is always created before the end node.
  const std::string from = nodeAt(points.front());
  return AddLink(from, nodeAt(points.back()), {points.begin() + 1, points.end() - 1});
}

void TestDiagram::SelectAll() const {
  for (const auto& node : diagram->Nodes()) node->selected = true;
  for (const auto& link : diagram->Links()) link->selected = true;
}

// Holds values and no pointers into the diagram, so a snapshot taken before a layout stays
// unchanged and can be compared with one taken after.
Snapshot TestDiagram::State() const {
  Snapshot state;
  for (const auto& node : diagram->Nodes()) {
    state.positions.push_back(node->position);
    state.rotations.push_back(node->rotation);
  }
  for (const auto& link : diagram->Links()) state.vertices.emplace_back(link->vertices.begin(), link->vertices.end());
  for (const auto& mark : diagram->CrossMarks()) state.marks.push_back(mark->Position());
  return state;
}

}  // namespace tevrin::test
