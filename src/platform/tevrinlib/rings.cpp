/*
 * Walks a component depth first, marks the tree links, and collects the links that lead back to
 * nodes already reached. The ring functions then rebuild that tree from nodes.front() through
 * links whose state is exactly mark::kWalked, and climb from both ends of a closing link to where
 * they meet. So the walk has to run first, and the link marks must stay untouched until the rings
 * are built.
 */
#include "tevrinlib/rings.h"

#include <numbers>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace tevrin {
namespace {

// A self loop stands in both lists and is visited twice. The far end may be null, which visitors
// test for.
template <class Visit>
void ForEachLinkAt(const AlgTevNode* node, Visit visit) {
  for (AlgTevLink* link : node->outLinks) visit(link, link->to);
  for (AlgTevLink* link : node->inLinks) visit(link, link->from);
}

struct TreePlace {
  AlgTevNode* node;
  const TreePlace* parent;
  int depth;
};

using SpanningTree = std::unordered_map<const AlgTevNode*, TreePlace>;

SpanningTree TraceTree(AlgTevNode* root) {
  SpanningTree tree = {{root, {root, nullptr, 0}}};
  // Pointers to the map's elements survive rehashing and the move out of the function, so the
  // parents stay valid. A copy of the tree would still point into the one it was copied from.
  std::vector<const TreePlace*> queue = {&tree.at(root)};
  for (size_t i = 0; i < queue.size(); ++i) {
    const TreePlace* place = queue[i];
    ForEachLinkAt(place->node, [&](const AlgTevLink* link, AlgTevNode* other) {
      if (link->state != mark::kWalked || !other) return;
      const auto [entry, isNew] = tree.try_emplace(other, TreePlace{other, place, place->depth + 1});
      if (isNew) queue.push_back(&entry->second);
    });
  }
  return tree;
}

// From the two ends' nearest common ancestor down to the one, and from the other back up.
Ring RingThrough(const TreePlace* one, const TreePlace* other) {
  Ring down;
  Ring up;
  // The deeper end climbs, and on a tie the first one. For B and C, both children of A, B climbs,
  // then C, and the result is A, B, C, A. Both ends must belong to one tree, or a climb would run
  // past the root to null.
  while (one != other) {
    if (one->depth >= other->depth) {
      down.push_back(one->node);
      one = one->parent;
    } else {
      up.push_back(other->node);
      other = other->parent;
    }
  }
  down.push_back(one->node);
  std::ranges::reverse(down);
  down.insert(down.end(), up.begin(), up.end());
  down.push_back(one->node);
  return down;
}

bool IsMarked(const AlgTevElement* element) { return element->state > mark::kNone; }

AlgTevNode* RightmostNodeAround(AlgTevNode* start) {
  std::vector<AlgTevNode*> component = {start};
  std::unordered_set<const AlgTevNode*> seen = {start};
  for (size_t i = 0; i < component.size(); ++i) {
    ForEachLinkAt(component[i], [&](const AlgTevLink* link, AlgTevNode* other) {
      if (!IsMarked(link) && other && seen.insert(other).second) component.push_back(other);
    });
  }
  // Among nodes equally far right, the one found first wins.
  return std::ranges::max(component, {}, [](const AlgTevNode* node) { return node->position.x; });
}

double Bearing(const AlgTevNode* from, const AlgTevNode* to) {
  const WKSPoint way = to->position - from->position;
  return std::atan2(way.y, way.x);
}

// A link that the walk may still take, and the node that it leads to.
struct Exit {
  AlgTevLink* link;
  AlgTevNode* node;
  // Counter-clockwise from the way back, so the sharpest right turn has the least.
  double angle;
};

}  // namespace

void GetClosingLinksAndConnexGraph(NodeList& nodes, LinkList& closingLinks) {
  if (nodes.empty()) return;
  // The last one is taken next.
  std::vector<Exit> exits;
  const auto enter = [&](AlgTevNode* node, double wayBack) {
    node->state = std::max(node->state, mark::kWalked);
    nodes.push_back(node);
    // Only the exits added here are sorted; those below belong to earlier nodes and wait their
    // turn.
    const auto formerCount = std::ssize(exits);
    ForEachLinkAt(node, [&](AlgTevLink* link, AlgTevNode* other) {
      if (IsMarked(link) || !other) return;
      if (IsMarked(other)) {
        closingLinks.push_back(link);
        return;
      }
      const double angle = Bearing(node, other) - wayBack;
      // A way back of pi/2 and a bearing of 0 give -pi/2, which becomes 3*pi/2, nearly a full turn
      // to the left.
      exits.push_back({link, other, angle < 0 ? angle + 2 * std::numbers::pi : angle});
    });
    const std::span added = std::span(exits).subspan(formerCount);
    std::ranges::stable_sort(added, {}, &Exit::angle);
    std::ranges::reverse(added);
  };

  AlgTevNode* start = nodes.front();
  // With a positive mark left on it, the start would count as already reached, and links to it as
  // closing.
  start->state = std::min(start->state, mark::kNone);
  nodes.clear();
  // Bearing 0 points right, where no node of the component lies farther out, so the exits run from
  // straight up round by the left to straight down.
  enter(RightmostNodeAround(start), 0);
  while (!exits.empty()) {
    const Exit exit = exits.back();
    exits.pop_back();
    // Another way led here since this exit was pushed, and entering the node then listed this link
    // as closing.
    if (IsMarked(exit.node)) continue;
    // Marked before entering, or the node would take the link it came by for a closing one.
    exit.link->state = mark::kWalked;
    enter(exit.node, Bearing(exit.node, exit.link->OtherEnd(exit.node)));
  }
}

std::vector<Ring> FindRings(const NodeList& nodes, const LinkList& closingLinks) {
  if (nodes.empty() || closingLinks.empty()) return {};
  const SpanningTree tree = TraceTree(nodes.front());
  std::unordered_set<const AlgTevLink*> seen;
  std::vector<Ring> rings;
  for (const AlgTevLink* link : closingLinks) {
    // An end lies outside the tree if its node had a positive mark before the walk and was never
    // entered.
    if (!seen.insert(link).second || !tree.contains(link->from) || !tree.contains(link->to)) continue;
    rings.push_back(RingThrough(&tree.at(link->from), &tree.at(link->to)));
  }
  std::ranges::stable_sort(rings, std::greater(), &Ring::size);
  return rings;
}

Ring FindLargestRing(const NodeList& nodes, const LinkList& closingLinks) {
  if (closingLinks.empty()) return {};
  const SpanningTree tree = TraceTree(nodes.front());
  // After a depth-first walk, one end of a closing link is an ancestor of the other.
  const auto rise = [&](const AlgTevLink* link) { return tree.at(link->from).depth - tree.at(link->to).depth; };
  // The ring has one node more than the difference in depth: ends at depths 5 and 2 give four
  // nodes. Comparing depths avoids building every ring.
  const AlgTevLink* closing =
      std::ranges::max(closingLinks, {}, [&](const AlgTevLink* link) { return std::abs(rise(link)); });
  const TreePlace* from = &tree.at(closing->from);
  const TreePlace* to = &tree.at(closing->to);
  // The deeper end goes first, so the ring runs down the tree from the ancestor and returns over
  // the closing link.
  return rise(closing) > 0 ? RingThrough(from, to) : RingThrough(to, from);
}

}  // namespace tevrin
