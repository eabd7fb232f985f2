// Gathers the features that an algorithm is to work on.
//
// Only displayed features are gathered, and unless a function says so none that is placed on a link. An empty selection
// stands for the whole diagram, unless the options say otherwise. Every function appends to the lists that it is given.
#pragma once

#include "interfaces/diagram.h"
#include "tevrinlib/feature_list.h"

namespace tevrin {

// What the user had selected.
enum class Selection : int32_t { None = 0, Mixed = 1, NodesOnly = 2 };

struct GatherOptions {
  // The end nodes of the selected links are gathered too.
  bool addEndNodes = true;
  // The selected links are the links to work on. When off they are merely added to what the nodes gather.
  bool linksNarrow = true;
  // A container brings its contents along and is listed among the other features.
  bool heedContainers = false;
  // When off, an empty selection gathers nothing.
  bool emptyMeansAll = true;
};

// With only nodes selected, the links between them are gathered too.
HRESULT GetSelectedElements(ITevrinLayer* layer, NodeFeatures& nodes, LinkFeatures& links, OtherFeatures& others,
                            GatherOptions options, Selection& selection);

// The nodes of that gathering, followed by the nodes on links that are selected, or all of them.
HRESULT GetListSelectedNodes(ITevrinLayer* layer, NodeFeatures& nodes);
// The same gathering, for a caller that wants only links.
HRESULT GetSelectedLinks(ITevrinLayer* layer, LinkFeatures& links, bool& fromSelection);
// The same gathering, for a caller that treats every feature alike, without the end nodes of selected links. Taken as
// the others, then the nodes, then the links, the features are in the order of one list; they are kept by kind so that
// no feature needs to be asked again what it is.
HRESULT GetSelectedFeatures(ITevrinLayer* layer, NodeFeatures& nodes, LinkFeatures& links, OtherFeatures& others);

// The links that the user has selected, and nothing when there are none.
HRESULT GetSelectedBlockades(ITevrinLayer* layer, LinkSet& blockades);

// The whole diagram, whatever is selected.
HRESULT GetAllNodes(ITevrinLayer* layer, NodeFeatures& nodes);
HRESULT GetAllLinks(ITevrinLayer* layer, LinkFeatures& links);
HRESULT GetAllNodesOnLinks(ITevrinLayer* layer, NodeFeatures& nodes);

// Cursors over the layer's selection, and over all features of a type, just as the host gives them.
HRESULT OpenSelection(ITevrinLayer* layer, ComPtr<ITevrinFeatureCursor>& cursor);
HRESULT OpenAllFeatures(ITevrinLayer* layer, ElementType type, ComPtr<ITevrinFeatureCursor>& cursor);

// Whether a gathering would find at least the minimum of nodes or of links: in the selection, or, when nothing is
// selected, in the diagram.
HRESULT HasEnoughFeatures(ITevrinLayer* layer, int minimum, ElementType type, bool& inSelection, bool& inDiagram);
HRESULT HasNodes(ITevrinInMemoryDiagram* diagram, bool& hasNodes);

}  // namespace tevrin
