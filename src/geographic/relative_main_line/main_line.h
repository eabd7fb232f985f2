// A main line: a chain of links that is drawn on one track.
//
// A line owns its links and its interior nodes. Of the lines that meet at a node only one owns it, and the node comes
// to lie on that line's track. Ownership is the line's index, in a link's `group` and a node's `column`.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "tevrinlib/curve.h"
#include "tevrinlib/link.h"

namespace tevrin::relative_main_line {

// The states of links and nodes. Those of 0 or below are free.

// A free link with the type of the main lines.
constexpr int32_t kTyped = -1;
// The tip of a triangle from which a single link leads to a leaf.
constexpr int32_t kFork = 1;
// A link or a node that a line has taken.
constexpr int32_t kTaken = 3;
// A node that has its new place. The placement clears kTaken first.
constexpr int32_t kPlaced = 3;
// A link that is kept off the tracks, or a node that has only such links.
constexpr int32_t kExcluded = 5555;

inline bool IsFree(const AlgTevElement* element) { return element->state <= mark::kNone; }

// The groups of the links that no line holds.
constexpr int32_t kNoLine = -1;
constexpr int32_t kCrossing = -2;

enum class LineMark { Normal, HoldsRoot, Placed, Excluded, Straightened, Joined };

// A fork line is the link from a fork to its leaf, which leads away from the reference or toward it.
enum class ForkSide { None, Unknown, Outward, Inward };

struct MainLineRecord {
  AlgTevNode* FirstNode() const { return nodes.front(); }
  AlgTevNode* LastNode() const { return nodes.back(); }
  AlgTevNode* OtherEnd(const AlgTevNode* end) const { return end == FirstNode() ? LastNode() : FirstNode(); }
  std::span<AlgTevNode* const> InteriorNodes() const { return std::span(nodes).subspan(1, nodes.size() - 2); }
  bool Owns(const AlgTevNode* node) const { return node->column == index; }
  bool HasTrack() const { return mark == LineMark::Normal || mark == LineMark::Placed; }
  double Weight() const;

  // In order, with one node more than links. A finished line has at least one link.
  std::vector<AlgTevNode*> nodes;
  std::vector<AlgTevLink*> links;
  int32_t index = -1;
  LineMark mark = LineMark::Normal;
  ForkSide forkSide = ForkSide::None;
  bool typedMainLine = false;
  // Whether the first and the last link have the priority value.
  bool startPriority = false;
  bool endPriority = false;

  // The course before the layout. An excluded line has none.
  Curve geometry;
  double length = 0;

  // Where the nodes lie along the reference, and whether some of them lie outside the two ends.
  double startAlong = 0;
  double endAlong = 0;
  double minAlong = 0;
  double maxAlong = 0;
  bool extendsBeforeStart = false;
  bool extendsBeyondEnd = false;

  // Rises to the left of the reference. In the end it is the number of the track.
  double level = 0;
};

// A line stands at its index.
class MainLines : public std::vector<std::unique_ptr<MainLineRecord>> {
 public:
  MainLineRecord& NewLine();

  // Null where there is none.
  MainLineRecord* OwnerOf(const AlgTevNode* node) const { return LineAt(node->column); }
  MainLineRecord* OwnerOf(const AlgTevLink* link) const { return LineAt(link->group); }
  // A node without an owner counts as lying on the track of the line that asks.
  double LevelAt(const AlgTevNode* node, const MainLineRecord& asking) const;

  // Gives each line its position as its index, after the list has changed. A node inside two lines goes to the earlier.
  void Renumber();

 private:
  MainLineRecord* LineAt(int32_t index) const { return index < 0 ? nullptr : (*this)[index].get(); }
};

// Enters the index into the links, the interior nodes, and the ends that the line owned or that no other line reaches.
void RenumberLine(MainLineRecord& line, int32_t index);

// Turns the order of the line round, but not its geometry.
void ReverseOrder(MainLineRecord& line);

}  // namespace tevrin::relative_main_line
