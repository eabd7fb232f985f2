// Finds the groups of links that belong side by side, and gives each link its strand.
//
// A group holds links between the same two nodes. Its first link is the reference, whose path the others follow.
#pragma once

#include "framework/algorithm.h"
#include "linktools/separate_overlapping_links/strands.h"

namespace tevrin::separation {

// Lives for one run. The gap is in map units, and the scale is the factor that turned the parameter into it.
class Engine {
 public:
  Engine(TevrinAlgorithm& algorithm, double gap, double scale) : algorithm_(algorithm), gap_(gap), scale_(scale) {}

  // Groups the links whose ends coincide and whose vertices lie, pair by pair, within the step.
  HRESULT SeparateAllLinks(const LinkFeatures& features, double step);
  // Groups every displayed link between the nodes of this one, whatever its course.
  HRESULT SeparateFromOriginLink(ITevrinInMemoryFeatureLink* reference);

 private:
  AlgTevNode* NodeFor(ITevrinInMemoryFeatureNode* feature);
  AlgTevLink* ReadLink(ITevrinInMemoryFeatureLink* feature);
  HRESULT ReadLinksTo(ITevrinInMemoryFeatureNode* other, ITevrinInMemoryFeatureNode* node, LinkSide side);
  LinkList GroupAround(AlgTevLink* reference, double step) const;
  HRESULT OffsetGroup(const LinkList& group, Path path) const;
  HRESULT WriteBack();

  TevrinAlgorithm& algorithm_;
  const double gap_;
  const double scale_;
  LayoutGraph graph_;
};

}  // namespace tevrin::separation
