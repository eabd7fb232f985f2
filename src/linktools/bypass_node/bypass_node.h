// Bypass Nodes: leads the links that cross a node's symbol round it. Nodes do not move. The gathered nodes are the
// obstacles; when links are selected, only those are rerouted. With nothing selected nothing changes. Where a detour
// goes is settled in obstacles.h.
#pragma once

#include "framework/algorithm_component.h"
#include "linktools/bypass_node/obstacles.h"
#include "tevrin/algorithms/bypass_node.h"

namespace tevrin {

class TevrinAlgoBypassNode final : public AlgorithmWithParameters<ITevrinAlgoBypassNode> {
 public:
  static constexpr AlgorithmInfo kInfo = {u"TevrinAlgoBypassNode", CLSID_TevrinAlgoBypassNode, DisplayName::BypassNode};

  explicit TevrinAlgoBypassNode(IUnknown* outer) : AlgorithmWithParameters(outer, kInfo) {}

 private:
  ParameterTable Parameters() override { return {.properties = {{kPropHeedContainers, heedContainers}}}; }
  HRESULT Gather(GatheredFeatures& features) override;
  void RecordExtent(const GatheredFeatures& features, Moment moment) override;
  HRESULT Layout(const GatheredFeatures& features) override { return BypassNodes(features); }

  HRESULT BypassNodes(const GatheredFeatures& features);
  std::vector<bypass::NodeBox> ReadNodeBoxes(const NodeList& nodes);
  void ReadLinks(const LinkList& links, const LinkSet& blockades);
  bool Reroute(AlgTevLink& link, const bypass::Obstacles& obstacles);
};

}  // namespace tevrin
