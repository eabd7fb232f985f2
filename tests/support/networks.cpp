/*
 * Generates the networks in two steps: WithNodes places all nodes, then each generator links them
 * by name. The nodes have to come first, because AddLink looks both ends up. Where Random is used,
 * the order of the draws is part of the result, so moving or adding one changes the network that a
 * seed gives.
 */
#include "support/networks.h"

#include <numbers>

namespace tevrin::test {
namespace {

constexpr double kSpacing = 10;

// Calls place once for each index in rising order, which the random generators rely on.
template <class Place>
TestDiagram WithNodes(int count, Place place) {
  TestDiagram network;
  for (int i = 0; i < count; ++i) network.AddNode(NodeName(i), place(i)).isRoot = i == 0;
  return network;
}

WKSPoint OnCircle(int index, int count) {
  const double angle = 2 * std::numbers::pi * index / count;
  // The radius gives each node an arc of 10, but is never below 10: 12 nodes get about 19.1, while
  // 6 would get 9.5 and are raised to 10.
  return WKSPoint{std::cos(angle), std::sin(angle)} * std::max(kSpacing, kSpacing * count / (2 * std::numbers::pi));
}

}  // namespace

// Index 3 becomes 1000003 and then n000003. The fixed width makes names sort as their indexes do,
// up to 999999.
std::string NodeName(int index) { return std::to_string(1'000'000 + index).replace(0, 1, 1, 'n'); }

TestDiagram Chain(int nodeCount) {
  TestDiagram chain = WithNodes(nodeCount, [](int i) { return WKSPoint{i * kSpacing, i % 3 * 2.0}; });
  for (int i = 1; i < nodeCount; ++i) chain.AddLink(NodeName(i - 1), NodeName(i));
  return chain;
}

TestDiagram ClosedRing(int nodeCount) {
  TestDiagram ring = WithNodes(nodeCount, [&](int i) { return OnCircle(i, nodeCount); });
  // The remainder closes the ring. A single node gets a self loop, and two get a pair of opposite
  // links.
  for (int i = 0; i < nodeCount; ++i) ring.AddLink(NodeName(i), NodeName((i + 1) % nodeCount));
  return ring;
}

TestDiagram Star(int nodeCount) {
  TestDiagram star = WithNodes(nodeCount, [&](int i) { return i == 0 ? WKSPoint() : OnCircle(i, nodeCount - 1); });
  for (int i = 1; i < nodeCount; ++i) star.AddLink(NodeName(0), NodeName(i));
  return star;
}

TestDiagram RandomTree(int nodeCount, int extraLinks, uint32_t seed) {
  Random random(seed);
  // 100 nodes fall in a square from -50 to 50, on average one for each 10 by 10 cell.
  TestDiagram tree = WithNodes(nodeCount, [&](int) { return random.Within(kSpacing * std::sqrt(nodeCount) / 2); });
  for (int i = 1; i < nodeCount; ++i) tree.AddLink(NodeName(random.Below(i)), NodeName(i));
  for (int i = 0; i < extraLinks; ++i) {
    // Drawn in a statement of its own, as the order in which arguments are evaluated is not fixed.
    const int from = random.Below(nodeCount);
    tree.AddLink(NodeName(from), NodeName(random.Below(nodeCount)));
  }
  return tree;
}

TestDiagram MapNetwork(int nodeCount, MapShape shape) {
  Random random(shape.seed);
  // Rounded up so that all nodes fit: 10 nodes give rows of 4, 4 and 2.
  const int side = static_cast<int>(std::ceil(std::sqrt(nodeCount)));
  TestDiagram map = WithNodes(nodeCount, [&](int i) {
    const auto [row, column] = std::div(i, side);
    return WKSPoint{column * kSpacing, row * kSpacing} + random.Within(shape.reach * kSpacing);
  });
  const auto join = [&](int from, int to) {
    const WKSPoint start = map.At(NodeName(from));
    const WKSPoint step = (map.At(NodeName(to)) - start) / (shape.verticesPerLink + 1);
    Points vertices;
    for (int i = 1; i <= shape.verticesPerLink; ++i)
      vertices.push_back(start + step * i + random.Within(step.Norm() / 2));
    map.AddLink(NodeName(from), NodeName(to), vertices);
  };

  // A node joins its neighbour to the left or the one below; the other of the two can close a ring.
  std::vector<std::pair<int, int>> spare;
  for (int i = 1; i < nodeCount; ++i) {
    // With side 4, node 5 can join 4 or 1, node 2 only 1, and node 4 only 0. A random number is
    // drawn only where there is a choice.
    const bool hasBoth = i >= side && i % side > 0;
    const bool goesLeft = hasBoth ? random.Below(2) == 0 : i < side;
    join(i - (goesLeft ? 1 : side), i);
    if (hasBoth) spare.emplace_back(i - (goesLeft ? side : 1), i);
  }
  for (int i = 0; i < shape.extraLinks && !spare.empty(); ++i) {
    // Moving the pick to the back lets pop_back remove it, so no spare pair is used twice.
    std::swap(spare[random.Below(static_cast<int>(spare.size()))], spare.back());
    join(spare.back().first, spare.back().second);
    spare.pop_back();
  }
  return map;
}

}  // namespace tevrin::test
