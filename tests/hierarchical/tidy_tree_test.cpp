/*
 * Checks the engine's tidy tree placement, first on small trees with places worked out by hand and
 * then on random ones against a plain recursive model. PlacedTree and the model take the same
 * input, a parent index for each node after the root, and both start with the root at (10, 5) and
 * the other nodes at kUnplaced. The parents must never fall from one entry to the next, because
 * the children of a node are stored as a range from first to last index.
 */
#include "hierarchical/engine/tree_layout_engine.h"

#include <random>

#include "support/matchers.h"
#include "tevrinlib/layout_graph.h"

namespace tevrin::test {
namespace {

// Rows lie half a level step apart, so the y values in these tests run 5, 7, 9, 11.
constexpr TidyDistances kDistances = {.levelStep = 4, .siblingDistance = 2, .subtreeDistance = 3};
// Where a node is when the placement leaves it alone.
constexpr WKSPoint kUnplaced = {-99, -99};

// A tree listed breadth first, given by the parent of each node after the root, with the root at (10, 5).
Points PlacedTree(const std::vector<int>& parents, int maxDepth = 10000) {
  LayoutGraph graph;
  TreeLayoutEngine engine;
  for (size_t i = 0; i <= parents.size(); ++i) {
    AlgTevNode* node = graph.NewNode();
    node->newPosition = kUnplaced;
    FirstChildIndexOf(node) = kNoChild;
    DepthOf(node) = 0;
    engine.nodes.push_back(node);
  }
  engine.nodes.front()->newPosition = {10, 5};
  // A parent comes before its children in the list, so its depth is already set when theirs is
  // derived from it. The first child found fixes the start of the range, and each later one moves
  // its end.
  for (size_t child = 1; child <= parents.size(); ++child) {
    AlgTevNode* parent = engine.nodes[parents[child - 1]];
    if (FirstChildIndexOf(parent) == kNoChild) FirstChildIndexOf(parent) = static_cast<int32_t>(child);
    LastChildIndexOf(parent) = static_cast<int32_t>(child);
    DepthOf(engine.nodes[child]) = DepthOf(parent) + 1;
    engine.levelCount = std::max(engine.levelCount, DepthOf(engine.nodes[child]) + 1);
  }
  engine.maxDepth = maxDepth;
  CancelPoller poller;
  engine.RunTidyTree(kDistances, poller);
  Points places;
  for (const AlgTevNode* node : engine.nodes) places.push_back(node->newPosition);
  return places;
}

// The placement step by step as it reads, on records that point to each other: a recursive first walk, whose apportion
// walks up from both edges and counts the siblings between, and a recursive second walk.
class TidyTreeAsItReads {
 public:
  TidyTreeAsItReads(const std::vector<int>& parents, int maxDepth) : maxDepth_(maxDepth) {
    const int count = static_cast<int>(parents.size()) + 1;
    first_.assign(count, kNoChild);
    last_.assign(count, kNoChild);
    depth_.assign(count, 0);
    for (int child = 1; child < count; ++child) {
      const int parent = parents[child - 1];
      if (first_[parent] == kNoChild) first_[parent] = child;
      last_[parent] = child;
      depth_[child] = depth_[parent] + 1;
    }
    levelCount_ = *std::ranges::max_element(depth_) + 1;
    places_.assign(count, kUnplaced);
    places_[0] = {10, 5};
  }

  Points Run() {
    if (places_.size() < 2) return places_;
    // The records point to each other, so the vector gets its full size before any pointer into it
    // is taken.
    records_.assign(places_.size(), {});
    levelOffsets_.assign(levelCount_, 0.0);
    BuildTidyRecords(&records_[0]);
    FirstWalk(&records_[0], 0);
    // The shift that brings the root back to its given x. With three leaves at 0, 2 and 4 the
    // root's prelim is 2, the shift is 10 - 2 = 8, and the leaves land at 8, 10 and 12.
    const double xAdjust = places_[0].x - records_[0].prelim;
    const double yTop = places_[0].y;
    levelOffsets_[0] = 0;
    // The first walk left 1.0 at each depth it reached, as a mark only. The loop replaces the
    // marks with real offsets, 2 and then 4, and would stop at a depth that was not reached.
    for (int depth = 1; depth < levelCount_ && levelOffsets_[depth] != 0; ++depth) {
      levelOffsets_[depth] = levelOffsets_[depth - 1] + kDistances.levelStep * 0.5;
    }
    SecondWalk(&records_[0], 0, 0, xAdjust, yTop);
    return places_;
  }

 private:
  // A node's prelim is its place among its siblings before any ancestor has moved. Its modifier is
  // what all its descendants are shifted by, and it does not count for the node itself.
  struct Record {
    Record* parent = nullptr;
    Record* firstChild = nullptr;
    Record* leftSibling = nullptr;
    Record* rightSibling = nullptr;
    Record* leftNeighbour = nullptr;
    double prelim = 0;
    double modifier = 0;
    int index = 0;
  };

  void BuildTidyRecords(Record* r) {
    const int f = first_[r->index];
    // Index 0 is the root, which is nobody's child, so anything below 1 means a leaf.
    if (f < 1) return;
    Record* child = &records_[f];
    r->firstChild = child;
    *child = {.parent = r, .index = f};
    // In a breadth-first list the entry before a first child is its neighbour on the left if it
    // has the same depth. Otherwise the child starts its level.
    child->leftNeighbour = depth_[f - 1] == depth_[f] ? &records_[f - 1] : nullptr;
    BuildTidyRecords(child);
    for (int k = f + 1; k <= last_[r->index]; ++k) {
      Record* previous = &records_[k - 1];
      records_[k] = {.parent = r, .leftSibling = previous, .leftNeighbour = previous, .index = k};
      previous->rightSibling = &records_[k];
      BuildTidyRecords(&records_[k]);
    }
  }

  // Works from the leaves up, since a parent is centred over children that have their prelims. A
  // node with a left sibling is placed by that sibling instead, and its modifier carries the
  // children along: with prelim 2 and children centred on 1, it is 1.
  void FirstWalk(Record* r, int depth) {
    r->modifier = 0;
    levelOffsets_[depth] = 1.0;
    if (r->firstChild) {
      Record* lastChild = r->firstChild;
      for (Record* child = r->firstChild; child; child = child->rightSibling) {
        FirstWalk(child, depth + 1);
        lastChild = child;
      }
      const double mid = (r->firstChild->prelim + lastChild->prelim) * 0.5;
      if (r->leftSibling) {
        r->prelim = r->leftSibling->prelim + kDistances.siblingDistance;
        r->modifier = r->prelim - mid;
        Apportion(r, depth);
      } else {
        r->prelim = mid;
      }
    } else {
      r->prelim = r->leftSibling ? r->leftSibling->prelim + kDistances.siblingDistance : 0;
    }
  }

  // Compares the left edge of r's subtree with its left neighbours, level by level, and pushes r
  // away where the gap is less than the subtree distance. For parents {0, 0, 1, 2} the right leaf
  // stands at 0 + 2 and its neighbour at 0, so r moves by 3 - 2 = 1.
  void Apportion(Record* r, int depth) {
    Record* leftmost = r->firstChild;
    Record* neighbour = leftmost->leftNeighbour;
    // Levels below the deepest one to be placed must not push anything apart.
    const int limit = maxDepth_ - depth;
    for (int compareDepth = 1; neighbour && compareDepth <= limit;) {
      double leftModSum = 0;
      double rightModSum = 0;
      Record* ancestorLeftmost = leftmost;
      Record* ancestorNeighbour = neighbour;
      // The modifiers are summed from the parents up to r's own level, so both ancestor pointers
      // end at r's depth.
      for (int step = 0; step < compareDepth; ++step) {
        ancestorLeftmost = ancestorLeftmost->parent;
        ancestorNeighbour = ancestorNeighbour->parent;
        leftModSum += ancestorLeftmost->modifier;
        rightModSum += ancestorNeighbour->modifier;
      }
      double moveDistance =
          neighbour->prelim + rightModSum + kDistances.subtreeDistance - (leftmost->prelim + leftModSum);
      if (moveDistance > 0) {
        int count = 0;
        const Record* sibling = r;
        for (; sibling && sibling != ancestorNeighbour; sibling = sibling->leftSibling) ++count;
        // The neighbour hangs under a cousin of r, so moving r and its siblings is not the answer
        // here. In the second case of the subtree test, node 5 meets node 6 this way and stays.
        // Its parent, node 2, is then moved by 2 when its own turn comes.
        if (!sibling) return;
        // The siblings in between share the move evenly. With a move of 3 and a count of 3, r
        // moves by 3, the next one to its left by 2 and the one after by 1.
        const double portion = moveDistance / count;
        for (Record* moved = r; moved != ancestorNeighbour; moved = moved->leftSibling) {
          moved->prelim += moveDistance;
          moved->modifier += moveDistance;
          moveDistance -= portion;
        }
      }
      ++compareDepth;
      // If the edge node is a leaf, another branch of r may still reach deeper, so the search
      // starts again from r.
      leftmost = leftmost->firstChild ? leftmost->firstChild : LeftmostAtDepth(r, 0, compareDepth);
      if (!leftmost) return;
      neighbour = leftmost->leftNeighbour;
    }
  }

  static Record* LeftmostAtDepth(Record* r, int level, int depth) {
    if (!r) return nullptr;
    if (level >= depth) return r;
    for (Record* child = r->firstChild; child; child = child->rightSibling) {
      if (Record* found = LeftmostAtDepth(child, level + 1, depth)) return found;
    }
    return nullptr;
  }

  void SecondWalk(Record* r, int depth, double modifierSum, double xAdjust, double yTop) {
    for (Record* record = r; record; record = record->rightSibling) {
      // Deeper nodes are not written and so keep kUnplaced.
      if (depth > maxDepth_) return;
      places_[record->index] = {xAdjust + record->prelim + modifierSum, yTop + levelOffsets_[depth]};
      if (record->firstChild) {
        SecondWalk(record->firstChild, depth + 1, modifierSum + record->modifier, xAdjust, yTop);
      }
    }
  }

  const int maxDepth_;
  int levelCount_ = 0;
  std::vector<int> first_;
  std::vector<int> last_;
  std::vector<int> depth_;
  std::vector<Record> records_;
  std::vector<double> levelOffsets_;
  Points places_;
};

TEST(TidyTree, SiblingsKeepTheirDistanceUnderTheirParent) {
  EXPECT_THAT(PlacedTree({0, 0, 0}), ArePoints({{10, 5}, {8, 7}, {10, 7}, {12, 7}}));
}

// Each case lists the parents, then the places.
TEST(TidyTree, ASubtreeMovesClearOfItsSiblingsOnly) {
  const std::pair<std::vector<int>, Points> cases[] = {
      // The leaves are the subtree distance apart, and the root stays over the middle.
      {{0, 0, 1, 2}, {{10, 5}, {8.5, 7}, {11.5, 7}, {8.5, 9}, {11.5, 9}}},
      // The leaf on the right comes too close to its cousin on the left, but it is its parent that moves, not it.
      {{0, 0, 1, 2, 2, 3, 5}, {{10, 5}, {8, 7}, {12, 7}, {8, 9}, {11, 9}, {13, 9}, {8, 11}, {13, 11}}},
  };
  for (const auto& [parents, places] : cases) EXPECT_THAT(PlacedTree(parents), ArePoints(places));
}

TEST(TidyTree, LevelsBelowTheDeepestPlacedAreLeftAlone) {
  EXPECT_THAT(PlacedTree({0, 0, 1}, 1), ArePoints({{10, 5}, {9, 7}, {11, 7}, kUnplaced}));
}

TEST(TidyTree, PlacesAsItsStepsReadOnManyTrees) {
  std::mt19937 random(17);
  for (int round = 0; round < 3'000; ++round) {
    // Parents that never fall list a tree breadth first. Runs of one parent make it wide, steps make it deep.
    std::vector<int> parents;
    const int size = std::uniform_int_distribution(0, 40)(random);
    for (int parent = 0, child = 1; child <= size; ++child) {
      // The parent moves on by 1 to 3 places but stays before its child. The nodes it skips remain
      // leaves.
      if (random() % 2 == 0) parent = std::min(child - 1, parent + 1 + static_cast<int>(random() % 3));
      parents.push_back(parent);
    }
    // One round in five limits the depth to between 0 and 4, so trees cut off at a level are
    // compared as well.
    const int maxDepth = round % 5 == 0 ? std::uniform_int_distribution(0, 4)(random) : 10000;
    const Points placed = PlacedTree(parents, maxDepth);
    const Points expected = TidyTreeAsItReads(parents, maxDepth).Run();
    ASSERT_EQ(placed.size(), expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      // The modifiers are added up in another order, so the last bits may differ.
      ASSERT_NEAR(placed[i].x, expected[i].x, 1e-9) << round << " " << i;
      ASSERT_EQ(placed[i].y, expected[i].y) << round << " " << i;
    }
  }
}

}  // namespace
}  // namespace tevrin::test
