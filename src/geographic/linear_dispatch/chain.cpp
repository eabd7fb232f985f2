/*
 * Spreads the inner nodes of one chain while its two ends stay put. The chain is first measured as
 * a path, which gives each node an abscissa; the chosen placement then changes these abscissas,
 * and at last they are turned back into points, either on the straight line between the ends or on
 * the old path. On the path, the links also get new vertices, so the path has to be recorded
 * before any node moves.
 */
#include "geographic/linear_dispatch/chain.h"

#include <numeric>
#include <ranges>

#include "geographic/linear_dispatch/leaves.h"
#include "geographic/linear_dispatch/spacing.h"

namespace tevrin::linear_dispatch {
namespace {

// In relative units a shift counts from the rim of a symbol, half a size from its centre.
constexpr double kToRim = 0.5;

// A point of the path that the chain drew before the layout: a node or a vertex.
struct PathRecord {
  WKSPoint point;
  // The length along the path from the first node.
  double abscissa;
  double segment;  // from the record before
};

// Holds references to the context and the chain, so both must outlive it. path_ has a record for
// each node and vertex, abscissas_ an entry for each node.
class ChainDispatcher {
 public:
  ChainDispatcher(const Context& context, const Chain& chain)
      : context_(context), settings_(context.settings), nodes_(chain.nodes), links_(chain.links) {}

  void Run();

 private:
  void ComputeChainAbscissas();
  void ExtendPath(WKSPoint point);
  double Total() const { return abscissas_.back(); }

  void PlaceEvenly();
  void PlaceBySpacing();
  std::vector<double> NeededGaps() const;
  void Repel();

  void PlaceOnSegment(std::span<const double> shares, double whole);
  void PlaceOnPath();
  void RebuildLinkVertices(int link, size_t first, size_t end);
  void MoveTo(AlgTevNode* node, WKSPoint place) const;

  const Context& context_;
  const Settings& settings_;
  const NodeList& nodes_;
  const LinkList& links_;
  std::vector<PathRecord> path_;
  std::vector<double> abscissas_;
};

void ChainDispatcher::Run() {
  ComputeChainAbscissas();
  if (settings_.NodesPlacement == kEvenSpacing) {
    // Even spacing also copes with a chain of no length; the other placements may divide by the
    // total.
    PlaceEvenly();
  } else if (Total() > 0) {
    PlaceBySpacing();
  }
}

// Where the path is not preserved the links hold no vertices, so it runs straight from node to node.
void ChainDispatcher::ComputeChainAbscissas() {
  path_ = {{nodes_.front()->position, 0, 0}};
  abscissas_ = {0};
  for (int i = 0; i < links_.size(); ++i) {
    // Vertices are stored from the link's own start, so a link that runs against the chain is read
    // backwards.
    if (links_[i]->from == nodes_[i]) {
      for (const WKSPoint vertex : links_[i]->vertices) ExtendPath(vertex);
    } else {
      for (const WKSPoint vertex : links_[i]->vertices | std::views::reverse) ExtendPath(vertex);
    }
    ExtendPath(nodes_[i + 1]->position);
    // Nodes at (0, 0) and (3, 4) with a vertex at (3, 0) between them get the abscissas 0 and 7.
    abscissas_.push_back(path_.back().abscissa);
  }
}

void ChainDispatcher::ExtendPath(WKSPoint point) {
  const double segment = point.Distance(path_.back().point);
  path_.push_back({point, path_.back().abscissa + segment, segment});
}

void ChainDispatcher::PlaceEvenly() {
  if (settings_.PreservePath) {
    // The loop leaves out the last entry, which Total reads each time. Four links over a length of
    // 20 give 5, 10 and 15.
    for (int i = 1; i < links_.size(); ++i) abscissas_[i] = i * Total() / links_.size();
    PlaceOnPath();
  } else {
    std::vector<double> steps(nodes_.size());
    std::iota(steps.begin(), steps.end(), 0.0);
    PlaceOnSegment(steps, links_.size());
  }
}

void ChainDispatcher::PlaceBySpacing() {
  if (settings_.NodesPlacement == kMinimumSpacing) {
    const std::vector<double> needs = NeededGaps();
    // When the gaps cannot all fit, the shortage is shared out evenly: needs of 4, 4 and 4 on a
    // length of 10 end in equal gaps.
    if (Total() < std::accumulate(needs.begin(), needs.end(), 0.0)) return PlaceEvenly();
    EnforceMinimumSpacing(abscissas_, needs);
  } else if (settings_.NodesPlacement == kRepulsion) {
    Repel();
  }

  if (settings_.PreservePath) {
    PlaceOnPath();
  } else {
    // The straight line may be shorter than the path, so abscissas count as shares: 6 of 10 on a
    // line of 8 lands at 4.8.
    PlaceOnSegment(abscissas_, Total());
  }
}

std::vector<double> ChainDispatcher::NeededGaps() const {
  std::vector<double> needs(links_.size(), settings_.MinimumShift);
  if (context_.algorithm.absoluteUnits) return needs;
  for (int i = 0; i < links_.size(); ++i) {
    // With a mean size of 4 and a shift of 1 the centres need 4 * 1.5 = 6.
    needs[i] = context_.MeanPairSize(nodes_[i], nodes_[i + 1]) * (settings_.MinimumShift + kToRim);
  }
  return needs;
}

void ChainDispatcher::Repel() {
  std::vector<double> diagonals;
  double widthSum = 0;
  for (AlgTevNode* node : nodes_) {
    diagonals.push_back(context_.NodeBoxDiagonal(node));
    widthSum += context_.NodeBoxWidth(node);
  }
  // In relative units the limit follows the mean width: widths of 2, 4 and 6 with a shift of 1
  // allow 6.
  const double longestStep = context_.algorithm.absoluteUnits
                                 ? settings_.MaximumShift
                                 : widthSum / nodes_.size() * (settings_.MaximumShift + kToRim);
  RepelAlongChain(context_, abscissas_, diagonals, longestStep);
}

// Node i goes shares[i] / whole of the way from the first node to the last.
void ChainDispatcher::PlaceOnSegment(std::span<const double> shares, double whole) {
  const WKSPoint first = nodes_.front()->position;
  const WKSPoint span = nodes_.back()->position - first;
  for (int i = 1; i < links_.size(); ++i) MoveTo(nodes_[i], first + shares[i] * span / whole);
}

// The points of the path that lie between two nodes become the vertices of their link.
void ChainDispatcher::PlaceOnPath() {
  const size_t last = path_.size() - 1;
  // The first record not yet used up. Record 0 is the first node itself. Targets must not decrease
  // along the chain, as the cursor does not go back.
  size_t cursor = 1;
  for (int i = 1; i < links_.size(); ++i) {
    const double target = abscissas_[i];
    size_t reached = cursor;
    while (reached < last && path_[reached].abscissa < target) ++reached;
    // The former place of an inner node is a record like any other, so it can become a vertex and
    // the path keeps its bend there.
    RebuildLinkVertices(i - 1, cursor, reached);

    const PathRecord& before = path_[reached - 1];
    const PathRecord& record = path_[reached];
    if (record.abscissa <= target || record.segment == 0) {
      // The node takes the place of this record, so the cursor steps past it; otherwise the next
      // link would get a vertex right under its node.
      MoveTo(nodes_[i], record.point);
      cursor = std::min(reached + 1, last);
    } else {
      // Between records at 3 and 7 a target of 5 lies halfway. The record ahead is not used up and
      // stays for the next link.
      MoveTo(nodes_[i], before.point + (record.point - before.point) * (target - before.abscissa) / record.segment);
      cursor = reached;
    }
  }
  // Stops short of the last record, which is the end node.
  RebuildLinkVertices(links_.size() - 1, cursor, last);
}

void ChainDispatcher::RebuildLinkVertices(int link, size_t first, size_t end) {
  VertexList& vertices = links_[link]->vertices;
  vertices.clear();
  for (size_t i = first; i < end; ++i) vertices.push_back(path_[i].point);
  if (links_[link]->from != nodes_[link]) std::ranges::reverse(vertices);
}

void ChainDispatcher::MoveTo(AlgTevNode* node, WKSPoint place) const {
  // The leaves shift by the same vector as their node, so this must run while the node still has
  // its old position.
  if (settings_.MoveLeaves) MoveSetAsideLeaves(*node, place - node->position);
  node->position = place;
}

}  // namespace

void DispatchChain(const Context& context, const Chain& chain) {
  // A single link has no inner node to place.
  if (chain.links.size() < 2) return;
  // A loop has no straight line to spread along.
  if (!context.settings.PreservePath && chain.nodes.front() == chain.nodes.back()) {
    for (AlgTevLink* link : chain.links) link->state = mark::kNotWrittenBack;
    return;
  }
  ChainDispatcher(context, chain).Run();
}

}  // namespace tevrin::linear_dispatch
