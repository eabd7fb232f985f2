// Main Ring: in each connected part, the largest ring is spread evenly over an ellipse or a rectangle, and the tree
// that hangs off each of its nodes grows outward. The class and its parameters; the work is in ring_placement.h and
// hanging_tree.h.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/main_ring.h"
#include "tevrinlib/rings.h"

namespace tevrin {

class TevrinAlgoMainRing final : public AlgorithmWithParameters<ITevrinAlgoMainRing> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoMainRing", CLSID_TevrinAlgoMainRing, DisplayName::MainRing,
                                          /*classFlag1=*/true};

  explicit TevrinAlgoMainRing(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetLockLinks(VARIANT_BOOL* value) override { return HandOut(lockLinks_, value); }
  HRESULT PutLockLinks(VARIANT_BOOL value) override { return Store(lockLinks_, value); }
  HRESULT GetRingType(RingType* value) override { return HandOut(ringType_, value); }
  HRESULT PutRingType(RingType value) override { return Store(ringType_, value); }
  HRESULT GetSpacingAlongDirection(double* value) override { return HandOut(verticalStep_, value); }
  HRESULT PutSpacingAlongDirection(double value) override { return Store(verticalStep_, value); }
  HRESULT GetSpacingPerpendicularToDirection(double* value) override { return HandOut(horizontalStep_, value); }
  HRESULT PutSpacingPerpendicularToDirection(double value) override { return Store(horizontalStep_, value); }
  HRESULT GetHeight(double* value) override { return HandOut(ringHeight_, value); }
  HRESULT PutHeight(double value) override { return Store(ringHeight_, value); }
  HRESULT GetWidth(double* value) override { return HandOut(ringWidth_, value); }
  HRESULT PutWidth(double value) override { return Store(ringWidth_, value); }
  HRESULT GetBreakPoint(double* value) override { return HandOut(breakPoint_, value); }
  HRESULT PutBreakPoint(double value) override { return Store(breakPoint_, value); }
  HRESULT GetTreeType(RingTreeType* value) override { return HandOut(treeType_, value); }
  HRESULT PutTreeType(RingTreeType value) override { return Store(treeType_, value); }
  HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) override { return HandOut(absoluteUnits, value); }
  HRESULT PutAbsoluteUnits(VARIANT_BOOL value) override { return Store(absoluteUnits, value); }

 private:
  ParameterTable Parameters() override;
  HRESULT IsEnabledForEditable(ITevrinLayer* target, bool& enabled) override { return HasTwoNodes(target, enabled); }
  HRESULT Gather(GatheredFeatures& features) override;
  // Layout records the extents, and only when it has something to write.
  void RecordExtent(const GatheredFeatures& /*features*/, Moment /*moment*/) override {}
  HRESULT Layout(const GatheredFeatures& features) override;

  // One for each component that has a ring.
  std::vector<Ring> ChooseMainRings(const NodeList& nodes);
  void LayoutRing(const Ring& ring, double scale);
  // What the features cover now, without the links that are not written back.
  WKSEnvelope ExtentOfComponents(const NodeList& nodes) const;

  bool lockLinks_ = false;
  double horizontalStep_ = 5.0;
  double verticalStep_ = 5.0;
  double ringHeight_ = 20.0;
  double ringWidth_ = 50.0;
  double breakPoint_ = 0.5;
  RingType ringType_ = RingType::Ellipse;
  RingTreeType treeType_ = RingTreeType::MainLineBothSides;
};

}  // namespace tevrin
