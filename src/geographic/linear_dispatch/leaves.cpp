/*
 * Takes leaves out of the chains by marking them and their links kSetAside and lowering the degree
 * of their carrier, which lets a chain run through it. The same mark later tells which leaves
 * follow a moved carrier and which are pushed outwards.
 */
#include "geographic/linear_dispatch/leaves.h"

namespace tevrin::linear_dispatch {
namespace {

// The nearest go first, and of equally near ones the later.
void SetAsideLeavesOf(AlgTevNode* carrier) {
  std::vector<AlgTevLink*> leafLinks;
  for (AlgTevLink* link : carrier->links) {
    const AlgTevNode* other = link->OtherEnd(carrier);
    if (other->degree < 2 && other->state != kOutside) leafLinks.push_back(link);
  }
  std::ranges::stable_sort(leafLinks, std::greater(), [](const AlgTevLink* link) {
    return link->from->position.DistanceSquared(link->to->position);
  });

  // Sorted farthest first, the list gives up its nearest leaf from the back. A carrier of degree 4
  // with leaves at 1, 2 and 3 sets aside those at 1 and 2, then stops at degree 2.
  for (; carrier->degree > 2 && !leafLinks.empty(); leafLinks.pop_back()) {
    AlgTevLink* link = leafLinks.back();
    link->state = link->OtherEnd(carrier)->state = kSetAside;
    --carrier->degree;
    carrier->state = kCarriesLeaves;
  }
}

}  // namespace

void SetAsideLeaves(const Context& context, const NodeList& leaves) {
  for (AlgTevNode* leaf : context.algorithm.WhileRunning(leaves)) {
    // The first leaf of a carrier settles its siblings too, and a frozen pair is settled by either
    // leaf.
    if (leaf->state != mark::kNone) continue;
    AlgTevLink* link = leaf->links.front();
    AlgTevNode* carrier = link->OtherEnd(leaf);
    if (carrier->degree < 2) {
      leaf->state = link->state = carrier->state = mark::kNotWrittenBack;
    } else if (carrier->links.size() < carrier->degree) {
      leaf->state = link->state = mark::kNotWrittenBack;
    } else if (carrier->degree > 2 && carrier->state != kOutside) {
      SetAsideLeavesOf(carrier);
    }
  }
}

void MoveSetAsideLeaves(const AlgTevNode& carrier, WKSPoint displacement) {
  for (AlgTevLink* link : carrier.links) {
    if (link->state != kSetAside) continue;
    link->OtherEnd(&carrier)->MoveNode(displacement, Move::By);
    for (WKSPoint& vertex : link->vertices) vertex += displacement;
  }
}

void ExpandSetAsideLeaves(const Context& context, const NodeList& leaves) {
  for (AlgTevNode* leaf : context.algorithm.WhileRunning(leaves)) {
    if (leaf->state != kSetAside) continue;
    AlgTevLink* link = leaf->links.front();
    AlgTevNode* carrier = link->OtherEnd(leaf);
    const double unit = context.algorithm.absoluteUnits ? 1.0 : context.MeanPairSize(leaf, carrier);
    const double wanted = context.settings.LeaveMaximumShift * unit;
    const WKSPoint arm = leaf->position - carrier->position;
    const double length = arm.Norm();
    // With diagonals 4 and 6 the unit is 5, so a shift of 2 wants 10, and an arm of 4 is stretched
    // 2.5 times. An arm of length 0 has no direction to stretch in.
    if (length == 0 || length >= wanted) continue;
    leaf->position = carrier->position + arm * (wanted / length);
    link->vertices.clear();
  }
}

}  // namespace tevrin::linear_dispatch
