// Reduce Vertices: drops each inner vertex at which a link hardly bends, or that lies close to the one kept before
// it. Nodes do not move.
#pragma once

#include "framework/algorithm_component.h"
#include "tevrin/algorithms/reduce_vertices.h"

namespace tevrin {

class TevrinAlgoReduceVertices final : public AlgorithmWithParameters<ITevrinAlgoReduceVertices> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoReduceVertices", CLSID_TevrinAlgoReduceVertices,
                                          DisplayName::ReduceVertices};

  explicit TevrinAlgoReduceVertices(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

  HRESULT PutAngle(double value) override { return Store(angle_, value); }
  HRESULT GetAngle(double* value) override { return HandOut(angle_, value); }
  HRESULT PutSegmentRatio(double value) override { return Store(segmentRatio_, value); }
  HRESULT GetSegmentRatio(double* value) override { return HandOut(segmentRatio_, value); }
  // With zero or a negative number no pass runs, and the links keep all their vertices.
  HRESULT PutNumberOfIterations(int32_t value) override { return Store(numberOfIterations_, value); }
  HRESULT GetNumberOfIterations(int32_t* value) override { return HandOut(numberOfIterations_, value); }

 private:
  ParameterTable Parameters() override;
  HRESULT Gather(GatheredFeatures& features) override { return CollectLinks(features.links); }
  HRESULT Layout(const GatheredFeatures& features) override { return ReduceLinkVertices(features.links); }

  HRESULT CollectLinks(LinkFeatures& links);
  HRESULT ReduceLinkVertices(const LinkFeatures& features);
  void ReadLinks(const LinkFeatures& features, LayoutGraph& graph);

  // In degrees, between the two segments that meet at a vertex: at 160, a turn of 20 degrees or
  // less counts as straight.
  double angle_ = 160.0;
  // A fraction of the link's longest segment: with 0.5 and a longest segment of 10, a vertex 5 or
  // less from the last one kept goes.
  double segmentRatio_ = 0.5;
  // The most passes for one link. A further pass can drop more, since merged segments may raise
  // the longest length, which each pass measures afresh.
  int32_t numberOfIterations_ = 1;
};

}  // namespace tevrin
