// Puts the nodes on the tracks. A line that hangs on a placed one starts where it leaves that; any other starts abreast
// of where it did.
#include "geographic/relative_main_line/stages.h"

namespace tevrin::relative_main_line {
namespace {

// Typed lines come first, and of those the longer; then lines that lead to a leaf; then those nearer to the reference.
bool HasBetterClaim(const MainLineRecord& line, const MainLineRecord& rival, const AlgTevNode* end,
                    double referenceLevel) {
  const auto claim = [&](const MainLineRecord& claimant) {
    return std::tuple(claimant.typedMainLine, claimant.typedMainLine ? claimant.length : 0,
                      claimant.OtherEnd(end)->degree == 1, -std::abs(claimant.level - referenceLevel));
  };
  return claim(line) > claim(rival);
}

bool IsOnFork(const MainLineRecord& line) {
  return line.forkSide == ForkSide::Outward || line.forkSide == ForkSide::Inward;
}

class Placement {
 public:
  Placement(Context& context, const Tracks& tracks) : context_(context), lines_(context.lines), tracks_(tracks) {}

  void Run() {
    for (AlgTevNode* node : context_.graph.nodes) {
      if (node->state <= kTaken) node->state = mark::kNone;
    }
    MainLineRecord& reference = *lines_.front();
    reference.FirstNode()->column = reference.LastNode()->column = reference.index;
    FindNeighbours();
    isDrawnOnItsOwn_.assign(lines_.size(), false);
    PlaceLine(reference);
    reference.mark = LineMark::Placed;
    PlaceAttachedLines(reference);

    // These lines stay unmarked, so one that hangs on them may still pull them into place.
    const double factor = LengthFactor(reference);
    for (const auto& line : context_.algorithm.WhileRunning(lines_)) {
      if (line->mark != LineMark::Normal || (IsOnFork(*line) && PlaceForkLine(*line))) continue;
      line->startAlong *= factor;
      line->endAlong *= factor;
      PlaceLine(*line);
      isDrawnOnItsOwn_[line->index] = true;
      PlaceAttachedLines(*line);
    }
  }

 private:
  // Two lines are neighbours when one owns an end node of the other.
  void FindNeighbours() {
    neighbours_.resize(lines_.size());
    for (const auto& line : lines_) {
      for (const AlgTevNode* end : {line->FirstNode(), line->LastNode()}) {
        MainLineRecord* owner = lines_.OwnerOf(end);
        if (!owner || owner == line.get()) continue;
        neighbours_[owner->index].push_back(line.get());
        neighbours_[line->index].push_back(owner);
      }
    }
    for (auto& list : neighbours_) std::ranges::sort(list, {}, &MainLineRecord::index);
  }

  // How much longer the reference is drawn than it was.
  double LengthFactor(const MainLineRecord& reference) const {
    if (context_.settings.LengthFromGeometry) return 1;
    double sum = 0;
    for (const AlgTevLink* link : reference.links) sum += std::max(link->weight, 0.0);
    return sum > 0 ? sum / reference.length : 1;
  }

  // The step along the tracks for a weight of 1. Lengths from the geometry are scaled so that the line fills the
  // stretch between its placed ends, or else the one that it covered.
  double StepOf(const MainLineRecord& line) const {
    if (!context_.settings.LengthFromGeometry || line.length <= 0) return tracks_.Forward();
    const AlgTevNode* first = line.FirstNode();
    const AlgTevNode* last = line.LastNode();
    const bool isPinned = first->state == kPlaced && last->state == kPlaced;
    const double extent = isPinned ? last->layerPosition - first->layerPosition : line.endAlong - line.startAlong;
    return tracks_.Forward() * (extent != 0 ? std::abs(extent) / line.length : 1);
  }

  void Move(AlgTevNode* node, double along, double across) const {
    node->position = tracks_.PointAt(along, across);
    node->layerPosition = along;
  }

  void Place(AlgTevNode* node, double along, double level) const {
    Move(node, along, tracks_.AcrossAt(level));
    node->state = kPlaced;
  }

  void PlaceLine(const MainLineRecord& line) const {
    const double step = StepOf(line);
    double along = tracks_.Along(tracks_.origin) + tracks_.Forward() * line.startAlong;
    for (size_t i = 0; i < line.nodes.size(); ++i) {
      if (!line.Owns(line.nodes[i])) continue;
      if (i > 0) along += step * line.links[i - 1]->weight;
      Place(line.nodes[i], along, line.level);
    }
  }

  // The end from which a neighbour of a placed line is laid out; none when it has to wait. An excluded node that has
  // not been placed yet is no anchor: it still stands where it stood on the map.
  static std::optional<CurveEnd> AnchoredEnd(const MainLineRecord& line, const MainLineRecord& placed) {
    if (placed.Owns(line.FirstNode())) return CurveEnd::Start;
    if (placed.Owns(line.LastNode())) return CurveEnd::End;
    const auto isPlaced = [](const AlgTevNode* node) { return node->state == kPlaced; };
    if (isPlaced(line.FirstNode()) == isPlaced(line.LastNode())) return {};
    return isPlaced(line.FirstNode()) ? CurveEnd::Start : CurveEnd::End;
  }

  // Places all neighbours of a line, and then, depth first, theirs.
  void PlaceAttachedLines(const MainLineRecord& start) const {
    std::vector<const MainLineRecord*> open = {&start};
    while (!open.empty()) {
      const MainLineRecord& placed = *open.back();
      open.pop_back();
      const auto firstNew = std::ssize(open);
      for (MainLineRecord* line : neighbours_[placed.index]) {
        const auto anchor = line->mark == LineMark::Normal ? AnchoredEnd(*line, placed) : std::nullopt;
        if (!anchor) continue;
        PlaceAttachedLine(*line, *anchor == CurveEnd::Start);
        line->mark = LineMark::Placed;
        open.push_back(line);
      }
      std::reverse(open.begin() + firstNew, open.end());
    }
  }

  // The anchored end stays. The far end goes to the track of its owner, unless it has a place already. A line that was
  // drawn on its own before takes along the far end that it owns, which would otherwise stay where that drawing put it.
  void PlaceAttachedLine(const MainLineRecord& line, bool fromStart) const {
    const double step = fromStart ? StepOf(line) : -StepOf(line);
    const size_t count = line.links.size();
    double along = tracks_.Along((fromStart ? line.FirstNode() : line.LastNode())->position);
    for (size_t i = 1; i <= count; ++i) {
      AlgTevNode* node = line.nodes[fromStart ? i : count - i];
      along += step * line.links[fromStart ? i - 1 : count - i]->weight;
      if (i < count) {
        Place(node, along, line.level);
      } else if (IsFree(node) || (isDrawnOnItsOwn_[line.index] && line.Owns(node))) {
        Place(node, along, lines_.LevelAt(node, line));
      }
    }
  }

  // The fork goes midway between the two other corners of its triangle, and the leaf one track from it.
  bool PlaceForkLine(const MainLineRecord& line) const {
    AlgTevNode* fork = line.FirstNode()->degree == 3 ? line.FirstNode() : line.LastNode();
    AlgTevNode* leaf = line.OtherEnd(fork);
    if (fork->degree != 3 || line.links.size() != 1) return false;
    double along = 0;
    for (const AlgTevLink* side : fork->links) {
      if (side != line.links.front()) along += tracks_.Along(side->OtherEnd(fork)->position) / 2;
    }
    const bool leadsUp = (line.level >= tracks_.referenceLevel) == (line.forkSide == ForkSide::Outward);
    Move(fork, along, tracks_.AcrossAt(line.level));
    Move(leaf, along, tracks_.AcrossAt(line.level + (leadsUp ? 1 : -1)));
    return true;
  }

  Context& context_;
  const MainLines& lines_;
  const Tracks& tracks_;
  // By index, each in the order of the list.
  std::vector<std::vector<MainLineRecord*>> neighbours_;
  // By index: whether the line was drawn from its own projection, and not hung on a neighbour.
  std::vector<bool> isDrawnOnItsOwn_;
};

}  // namespace

void AssignEndOwners(Context& context) {
  const MainLines& lines = context.lines;
  for (const auto& line : context.algorithm.WhileRunning(lines)) {
    for (AlgTevNode* end : {line->FirstNode(), line->LastNode()}) {
      if (!line->HasTrack() || lines.OwnerOf(end)) continue;
      const MainLineRecord* best = line.get();
      for (const AlgTevLink* link : end->links) {
        const MainLineRecord* other = lines.OwnerOf(link);
        if (other && other->HasTrack() && HasBetterClaim(*other, *best, end, lines.front()->level)) best = other;
      }
      end->column = best->index;
    }
  }
}

void PlaceLines(Context& context, const Tracks& tracks) { Placement(context, tracks).Run(); }

void CompressPositions(Context& context, const Tracks& tracks) {
  std::vector<AlgTevNode*> placed;
  for (AlgTevNode* node : context.algorithm.WhileRunning(context.graph.nodes)) {
    const MainLineRecord* owner = context.lines.OwnerOf(node);
    if (node->state == kPlaced || (owner && IsOnFork(*owner))) placed.push_back(node);
  }
  std::ranges::stable_sort(placed, {}, &AlgTevNode::layerPosition);

  const double factor = std::min(context.settings.Compression, 1.0);
  double shift = 0;
  double limit = std::numeric_limits<double>::infinity();
  for (AlgTevNode* node : context.algorithm.WhileRunning(placed)) {
    const double cut = std::max(node->layerPosition - shift - limit, 0.0) * factor;
    node->layerPosition = node->layerPosition - shift - cut;
    node->position = tracks.PointAt(node->layerPosition, tracks.Across(node->position));
    shift += cut;
    limit = node->layerPosition + context.settings.MinimalDistanceAlongDirection;
  }
}

}  // namespace tevrin::relative_main_line
