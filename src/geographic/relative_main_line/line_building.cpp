// Groups the links into main lines: from the leaves first, then through the other nodes, then the excluded links.
#include "geographic/relative_main_line/link_attributes.h"

namespace tevrin::relative_main_line {
namespace {

// ---- Which link continues a line

// Picks the one free link that is akin to the model. Crossing links count only when there is no other.
class Successor {
 public:
  explicit Successor(const AlgTevLink* model) : model_(model) {}

  // Answers whether the link settles the choice.
  bool Consider(AlgTevLink* link) {
    const Kinship kinship = IsFree(link) ? CompareLinkIds(model_, link) : Kinship::None;
    if (kinship == Kinship::SameObject) {
      plain_ = {link, 1};
    } else if (kinship == Kinship::SameLineId) {
      Tally& tally = link->group == kCrossing ? crossing_ : plain_;
      tally = {link, tally.count + 1};
    }
    return kinship == Kinship::SameObject;
  }

  bool IsAmbiguous() const { return plain_.count > 1; }

  AlgTevLink* Choice() const {
    const Tally& tally = plain_.count > 0 ? plain_ : crossing_;
    return tally.count == 1 ? tally.last : nullptr;
  }

 private:
  struct Tally {
    AlgTevLink* last = nullptr;
    int count = 0;
  };

  const AlgTevLink* model_;
  Tally plain_;
  Tally crossing_;
};

// The link over which a line that started with the seed leaves the node; null when it ends there.
AlgTevLink* NextLink(KinIndex& kin, const AlgTevLink* seed, const AlgTevNode* node) {
  if (!IsFree(node)) return nullptr;
  Successor successor(seed);
  kin.ForEachMaybeAkin(node, seed,
                       [&](int place) { return successor.Consider(node->links[place]) || successor.IsAmbiguous(); });
  return successor.Choice();
}

bool IsExcluded(const AlgTevElement* element) { return element->state == kExcluded; }

// Likewise for a chain of excluded links, which only passes nodes that have two links.
AlgTevLink* NextExcludedLink(KinIndex& /*kin*/, const AlgTevLink* /*seed*/, const AlgTevNode* node) {
  if (!IsExcluded(node) || node->links.size() != 2) return nullptr;
  const auto link = std::ranges::find_if(node->links, IsExcluded);
  return link == node->links.end() ? nullptr : *link;
}

struct LinkPair {
  AlgTevLink* backward;
  AlgTevLink* forward;
};

std::optional<LinkPair> PairThrough(KinIndex& kin, const AlgTevNode* node) {
  const LinkList& links = node->links;
  for (int i = 0; i < links.size(); ++i) {
    if (!IsFree(links[i])) continue;
    Successor successor(links[i]);
    int seen = i;
    bool isTaken = false;
    kin.ForEachMaybeAkin(node, links[i], [&](int j) {
      if (j <= i) return false;
      seen = j;
      isTaken = successor.Consider(links[j]);
      return isTaken || successor.IsAmbiguous();
    });
    // Once two links tie, only a link of the same object can still be taken.
    if (!isTaken && successor.IsAmbiguous()) {
      kin.ForEachMaybeSameObject(node, links[i], [&](int j) { return j > seen && successor.Consider(links[j]); });
    }
    if (AlgTevLink* partner = successor.Choice()) return LinkPair{links[i], partner};
  }
  return {};
}

// ---- Growing

struct Growth {
  MainLines& lines;
  KinIndex kin = {};
};

using NextLinkRule = AlgTevLink* (*)(KinIndex& kin, const AlgTevLink* seed, const AlgTevNode* node);

void Claim(MainLineRecord& line, AlgTevNode* node) {
  if (node->state == mark::kRoot) line.mark = LineMark::HoldsRoot;
  node->column = line.index;
  node->state = kTaken;
}

void Take(MainLineRecord& line, AlgTevLink* link) {
  if (link->state == kTyped) line.typedMainLine = true;
  link->state = kTaken;
  link->group = line.index;
}

// Appends the link, and all that the rule lets follow it, short of passing the line's own first node.
void Extend(KinIndex& kin, MainLineRecord& line, AlgTevLink* link, const AlgTevLink* seed, NextLinkRule nextLink) {
  while (link) {
    Take(line, link);
    AlgTevNode* node = link->OtherEnd(line.LastNode());
    line.links.push_back(link);
    line.nodes.push_back(node);
    link = node == line.FirstNode() ? nullptr : nextLink(kin, seed, node);
    if (link || node->degree == 1) Claim(line, node);
  }
  if (line.LastNode()->state == mark::kRoot) {
    line.mark = LineMark::HoldsRoot;
    line.LastNode()->state = mark::kNone;
  }
}

MainLineRecord& StartLine(MainLines& lines, AlgTevNode* node) {
  MainLineRecord& line = lines.NewLine();
  line.nodes = {node};
  Claim(line, node);
  return line;
}

void MakeSingleLinkLine(MainLines& lines, AlgTevLink* link) {
  MainLineRecord& line = lines.NewLine();
  line.nodes = {link->from, link->to};
  line.links = {link};
  if (IsExcluded(link)) line.mark = LineMark::Excluded;
  Take(line, link);
  if (link->from->state == kFork || link->to->state == kFork) {
    line.forkSide = ForkSide::Unknown;
    link->from->column = link->to->column = line.index;
  }
}

// Two links between the same two nodes become a line each; then the answer is null.
MainLineRecord* GrowBothWays(Growth& growth, AlgTevNode* node, LinkPair pair, NextLinkRule nextLink) {
  MainLines& lines = growth.lines;
  if (pair.backward->OtherEnd(node) == pair.forward->OtherEnd(node)) {
    MakeSingleLinkLine(lines, pair.backward);
    MakeSingleLinkLine(lines, pair.forward);
    return nullptr;
  }
  MainLineRecord& line = StartLine(lines, node);
  // On a ring the backward part would come round and take it.
  Take(line, pair.forward);
  Extend(growth.kin, line, pair.backward, pair.backward, nextLink);
  ReverseOrder(line);
  Extend(growth.kin, line, pair.forward, pair.backward, nextLink);
  return &line;
}

// Whether the leaf hangs from the tip of a triangle whose three sides belong to different lines. If so, the tip becomes
// a fork and the two sides that meet there are excluded.
bool MarkForkTriangle(const AlgTevNode* leaf) {
  const AlgTevLink* stem = leaf->links.front();
  AlgTevNode* tip = stem->OtherEnd(leaf);
  const auto isPlain = [](const AlgTevLink* link) { return link->state == mark::kNone; };
  if (tip->degree != 3 || !std::ranges::all_of(tip->links, isPlain)) return false;

  AlgTevLink* first = tip->links[tip->links[0] == stem ? 1 : 0];
  AlgTevLink* second = tip->links[tip->links[2] == stem ? 1 : 2];
  if (first->OtherEnd(tip) == second->OtherEnd(tip)) return false;
  const AlgTevLink* base = second->OtherEnd(tip)->GetConnectingLink(first->OtherEnd(tip));
  const auto differ = [](const AlgTevLink* a, const AlgTevLink* b) { return CompareLinkIds(a, b) == Kinship::None; };
  if (!base || !differ(first, second) || !differ(base, first) || !differ(base, second)) return false;

  tip->state = kFork;
  first->state = second->state = kExcluded;
  return true;
}

void GrowFromEndNode(Growth& growth, AlgTevNode* leaf) {
  AlgTevLink* link = leaf->links.front();
  if (!IsFree(link)) {
    leaf->state = kExcluded;
  } else if (!MarkForkTriangle(leaf)) {
    Extend(growth.kin, StartLine(growth.lines, leaf), link, link, NextLink);
  }
}

void GrowThroughNode(Growth& growth, AlgTevNode* node) {
  if (std::ranges::all_of(node->links, IsExcluded)) {
    node->state = kExcluded;
  } else if (const auto pair = PairThrough(growth.kin, node)) {
    GrowBothWays(growth, node, *pair, NextLink);
  }
}

// An excluded chain that reaches a leaf has no two placed ends to be drawn between, so it stays a normal line.
void GrowExcludedFromEndNode(Growth& growth, AlgTevNode* leaf) {
  AlgTevLink* link = leaf->links.front();
  if (IsExcluded(link)) Extend(growth.kin, StartLine(growth.lines, leaf), link, link, NextExcludedLink);
}

void GrowExcludedThroughNode(Growth& growth, AlgTevNode* node) {
  if (node->links.size() != 2 || !std::ranges::all_of(node->links, IsExcluded)) return;
  MainLineRecord* line = GrowBothWays(growth, node, {node->links[0], node->links[1]}, NextExcludedLink);
  if (line && line->FirstNode()->degree > 1 && line->LastNode()->degree > 1) line->mark = LineMark::Excluded;
}

// ---- Rings

// The number of links in the first half, by weight. Neither half is empty.
size_t SplitIndex(const MainLineRecord& ring) {
  const double half = ring.Weight() / 2;
  size_t index = 0;
  double sum = 0;
  while (index + 1 < ring.links.size() && sum + ring.links[index]->weight <= half) sum += ring.links[index++]->weight;
  if (half - sum > sum + ring.links[index]->weight - half) ++index;
  return std::clamp<size_t>(index, 1, ring.links.size() - 1);
}

void SplitClosedLines(Context& context) {
  MainLines& lines = context.lines;
  for (size_t i = 0, count = lines.size(); i < count && context.algorithm.Poll(); ++i) {
    MainLineRecord& ring = *lines[i];
    if (ring.FirstNode() != ring.LastNode()) continue;
    const size_t split = SplitIndex(ring);
    MainLineRecord& rest = lines.NewLine();
    rest.nodes.assign(ring.nodes.begin() + split, ring.nodes.end());
    rest.links.assign(ring.links.begin() + split, ring.links.end());
    ring.nodes.resize(split + 1);
    ring.links.resize(split);
    RenumberLine(rest, rest.index);
  }
}

}  // namespace

HRESULT BuildMainLines(Context& context) {
  TevrinAlgorithm& algorithm = context.algorithm;
  MainLines& lines = context.lines;
  RETURN_IF_FAILED(ReadLinkAttributes(context));
  MarkCrossingLinks(context);

  Growth growth{lines};
  for (AlgTevNode* node : algorithm.WhileRunning(context.graph.nodes)) {
    node->newPosition = node->position;
    if (IsFree(node) && node->degree > 0) (node->degree == 1 ? GrowFromEndNode : GrowThroughNode)(growth, node);
  }
  for (AlgTevLink* link : algorithm.WhileRunning(context.graph.links)) {
    if (IsFree(link)) MakeSingleLinkLine(lines, link);
  }
  if (lines.empty()) return S_OK;

  for (AlgTevNode* node : algorithm.WhileRunning(context.graph.nodes)) {
    if (!IsExcluded(node) || lines.OwnerOf(node)) continue;
    (node->degree == 1 ? GrowExcludedFromEndNode : GrowExcludedThroughNode)(growth, node);
  }
  SplitClosedLines(context);

  if (!context.settings.UsePriorityAttribute) return S_OK;
  RETURN_IF_FAILED(MergeByPriority(context, Joining::AllLines));
  return MergeByPriority(context, Joining::ExcludedLines);
}

}  // namespace tevrin::relative_main_line
