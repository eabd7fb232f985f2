#include "tevrinlib/rings.h"

#include <unordered_map>
#include <unordered_set>

namespace tevrin {
namespace {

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

}  // namespace

void GetClosingLinksAndConnexGraph(NodeList& nodes, LinkList& closingLinks) {
  std::unordered_set<const AlgTevLink*> closing;
  for (AlgTevNode* start : nodes) start->state = std::max(start->state, mark::kWalked);
  for (int i = 0; i < nodes.size(); ++i) {
    ForEachLinkAt(nodes[i], [&](AlgTevLink* link, AlgTevNode* other) {
      if (link->state > mark::kNone || !other) return;
      if (other->state <= mark::kNone) {
        link->state = other->state = mark::kWalked;
        nodes.push_back(other);
      } else if (closing.insert(link).second) {
        closingLinks.push_back(link);
      }
    });
  }
}

std::vector<Ring> FindRings(const NodeList& nodes, const LinkList& closingLinks) {
  if (nodes.empty() || closingLinks.empty()) return {};
  const SpanningTree tree = TraceTree(nodes.front());
  std::unordered_set<const AlgTevLink*> seen;
  std::vector<Ring> rings;
  for (const AlgTevLink* link : closingLinks) {
    if (!seen.insert(link).second || !tree.contains(link->from) || !tree.contains(link->to)) continue;
    rings.push_back(RingThrough(&tree.at(link->from), &tree.at(link->to)));
  }
  std::ranges::stable_sort(rings, std::greater(), &Ring::size);
  return rings;
}

}  // namespace tevrin
