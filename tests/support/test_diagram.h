// A diagram in its layer, built and read by the names of its nodes.
#pragma once

#include <map>
#include <ostream>
#include <string>

#include "host/diagram/layer.h"
#include "tevrin/algorithm.h"

namespace tevrin {

inline std::ostream& operator<<(std::ostream& out, WKSPoint point) {
  return out << '(' << point.x << ", " << point.y << ')';
}

namespace test {

using Points = std::vector<WKSPoint>;

// The inner vertices of a host link, as a plain list.
inline Points VerticesOf(const host::Link& link) { return {link.vertices.begin(), link.vertices.end()}; }

// Everything that a layout may change, in diagram order.
struct Snapshot {
  Points positions;
  std::vector<double> rotations;
  std::vector<Points> vertices;
  Points marks;

  bool IsFinite() const;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

class TestDiagram {
 public:
  explicit TestDiagram(const host::ReferenceSettings& settings = {});
  // Nodes with their places, and links written as "a>b b>c".
  TestDiagram(std::initializer_list<std::pair<std::string, WKSPoint>> nodes, std::string_view links = {});

  // The symbol is 1 by 1.
  host::Node& AddNode(const std::string& name, WKSPoint at);
  // Links are named in the order in which they are added.
  host::Link& AddLink(const std::string& from, const std::string& to, Points vertices = {});
  // A link along the points, with a node at either end; a node that already stands there is shared.
  host::Link& AddPath(const Points& points);

  host::Node& operator[](const std::string& name) const { return *nodes_.at(name); }
  WKSPoint At(const std::string& name) const { return (*this)[name].position; }
  host::Link& Link(size_t index) const { return *diagram->Links().at(index); }

  HRESULT Run(const ComPtr<ITevrinAlgorithm>& algorithm, ICancelSignal* cancel = nullptr) const {
    return algorithm->RunLayout(layer.Get(), cancel);
  }

  // Every node and link.
  void SelectAll() const;

  Snapshot State() const;

  ComPtr<host::Diagram> diagram;
  ComPtr<host::Layer> layer;

 private:
  std::map<std::string, host::Node*> nodes_;
  std::map<std::pair<double, double>, std::string> nameAtPlace_;
};

}  // namespace test
}  // namespace tevrin
