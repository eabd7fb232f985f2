// Generated networks. The same arguments give the same network everywhere. Node i is named NodeName(i), node 0 is the
// root, and neighbours lie about 10 apart.
#pragma once

#include <random>

#include "support/test_diagram.h"

namespace tevrin::test {

// The standard distributions differ between libraries; these do not.
class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}

  int Below(int limit) { return static_cast<int>(engine_() % static_cast<uint32_t>(limit)); }
  double Between(double low, double high) { return low + (high - low) * (static_cast<double>(engine_()) / 0x1p32); }
  WKSPoint Within(double reach) { return {Between(-reach, reach), Between(-reach, reach)}; }

 private:
  std::mt19937 engine_;
};

std::string NodeName(int index);

TestDiagram Chain(int nodeCount);
TestDiagram ClosedRing(int nodeCount);
TestDiagram Star(int nodeCount);

// Every node hangs off any one before it, wherever that lies. Further links join any two nodes.
TestDiagram RandomTree(int nodeCount, int extraLinks = 0, uint32_t seed = 1);

// Nodes spread as on a map, each joined to a neighbour. Further links close rings between neighbours.
struct MapShape {
  int extraLinks = 0;
  int verticesPerLink = 0;
  uint32_t seed = 1;
  // How far a node may lie from its place in the grid, in spacings.
  double reach = 0.35;
};
TestDiagram MapNetwork(int nodeCount, MapShape shape = {});

}  // namespace tevrin::test
