// Hierarchical - Radial Tree: a circle around the root for each level, and for each subtree a wedge in proportion to
// its leaves. Angles run counter-clockwise from the x axis, in the name order of the links.
#pragma once

#include <vector>

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/radial_tree.h"

namespace tevrin {

struct RadialWedge;

class TevrinAlgoRadialTree final : public AlgorithmWithParameters<ITevrinAlgoRadialTree> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoRadialTree", CLSID_TevrinAlgoRadialTree, DisplayName::RadialTree,
                                          /*classFlag1=*/true};

  explicit TevrinAlgoRadialTree(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT GetRadiusFactor(double* value) override { return HandOut(radiusFactor_, value); }
  HRESULT PutRadiusFactor(double value) override { return Store(radiusFactor_, value); }
  HRESULT GetInitialRadius(double* value) override { return HandOut(initialRadius_, value); }
  HRESULT PutInitialRadius(double value) override { return Store(initialRadius_, value); }
  HRESULT GetAbsoluteUnits(VARIANT_BOOL* value) override { return HandOut(absoluteUnits, value); }
  HRESULT PutAbsoluteUnits(VARIANT_BOOL value) override { return Store(absoluteUnits, value); }

 private:
  ParameterTable Parameters() override;
  HRESULT Layout(const GatheredFeatures& features) override;

  // Lists the tree in the order of its levels, each node's children together.
  void BuildChildLists(AlgTevNode* root, NodeList& tree);
  // The wedges go to the list given, which has room for every node of the tree.
  void PlaceInWedges(AlgTevNode* root, double radiusStep, std::vector<RadialWedge>& wedges);

  double initialRadius_ = 5.0;
  double radiusFactor_ = 1.0;
};

}  // namespace tevrin
