#include "overlapping/corridor_layout.h"

#include <ranges>

#include "overlapping/centre_line.h"
#include "overlapping/link_geometry.h"
#include "overlapping/node_placement.h"
#include "overlapping/overlap_detection.h"
#include "overlapping/pairing.h"
#include "overlapping/piece_offsets.h"
#include "overlapping/piece_order.h"
#include "overlapping/refinement.h"

namespace tevrin::corridors {
namespace {

// A pairing makes corridors that may pair again, and nothing proves that this ends. Tangled networks take a handful of
// pairings for each corridor; far beyond that, the corridors are laid out as they stand.
constexpr size_t kPairingsPerCorridor = 50;

// After a cancel every stage returns at its first element.
class CorridorLayout {
 public:
  CorridorLayout(const Settings& settings, CancelPoller& cancel)
      : settings_(settings), cancel_(cancel), network_(settings) {}

  HRESULT Run(const LinkFeatures& links, ISpatialReference* reference) {
    const FailureRecord failures;
    ReadLinkPaths(network_, links, reference, cancel_);
    MergeNearbyEndGroups(network_, cancel_);
    GatherCorridors();
    RefineCorridors();
    SpreadPieces();
    PlaceNodes();
    // A step that the host failed went on with what it had, so the layout may be anything.
    if (failures.IsClean()) {
      WriteNodes(reference);
      WriteLinks();
    }
    return failures.FirstFailure();
  }

 private:
  void GatherCorridors() {
    PairTwinCorridors(network_, cancel_);
    SplitCorridorsAtLinkEnds(network_, cancel_);
    PairTwinCorridors(network_, cancel_);
    // Chosen before the cut, which shortens them.
    const std::vector<Corridor*> walked = LongCorridors(network_);
    ForEach(network_.Groups(), [&](EndGroup& group) { CutCorridorsAtGroup(group, Cut::First, settings_); });
    WalkCorridors(network_, walked, kPairingsPerCorridor * walked.size(), cancel_);
    for (const Corridor* corridor : network_.Corridors()) DropPiecePoints(*corridor);
  }

  void RefineCorridors() {
    if (settings_.gap > settings_.tolerance) {
      ForEach(network_.Corridors(), [&](Corridor& corridor) { GeneraliseCentre(corridor, settings_.gap); });
    }
    const std::vector<EndGroup*> groups = network_.Groups();
    ForEach(groups, [&](EndGroup& group) { MergeParallelCorridors(group, settings_, cancel_); });
    ForEach(std::views::reverse(groups), AbsorbThroughGroup);
    ForEach(network_.Corridors(), [](Corridor& corridor) {
      if (!AbsorbIntoNeighbour(corridor, *corridor.groups.start)) AbsorbIntoNeighbour(corridor, *corridor.groups.end);
    });
    ForEach(network_.Corridors(),
            [&](Corridor& corridor) { FinishCorridorCentre(corridor, settings_.ShortLimit(), settings_); });
  }

  void SpreadPieces() {
    const GroupAngles angles(network_);
    OrderPieces(network_, angles, cancel_);
    ForEach(network_.Groups(), [&](EndGroup& group) { CutCorridorsAtGroup(group, Cut::Second, settings_); });
    ForEach(network_.Groups(), PlaceGroupEnds);
    AlignCorridors(network_, angles, cancel_);
    ForEach(network_.Corridors(),
            [&](Corridor& corridor) { GeneraliseCentreAndOffsetPieces(corridor, settings_.gap); });
  }

  void PlaceNodes() {
    ForEach(network_.LinkEnds(), [&](LinkEnd& end) { PlaceLinkEnd(end, settings_); });
  }

  void WriteNodes(ISpatialReference* reference) {
    ForEach(network_.LinkEnds(), [&](LinkEnd& end) { WriteBackLinkEnd(end, reference, settings_.tolerance); });
  }

  void WriteLinks() {
    for (const LinkPath& path : cancel_.WhileRunning(network_.paths)) RebuildLinkGeometry(path, settings_);
  }

  template <class Records, class Step>
  void ForEach(const Records& records, const Step& step) {
    for (auto* record : cancel_.WhileRunning(records)) step(*record);
  }

  const Settings& settings_;
  CancelPoller& cancel_;
  CorridorNetwork network_;
};

}  // namespace

HRESULT RunCorridorLayout(const LinkFeatures& links, ISpatialReference* reference, const Settings& settings,
                          CancelPoller& cancel) {
  return CorridorLayout(settings, cancel).Run(links, reference);
}

}  // namespace tevrin::corridors
