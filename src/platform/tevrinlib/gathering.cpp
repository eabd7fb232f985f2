/*
 * Sorts the displayed features of a selection, or of the whole diagram, into nodes, links and
 * containers. GetSelectedElements does the main work: it reads the selection into a Chosen,
 * decides between the whole diagram and a grown selection, and only then appends to the caller's
 * lists. Nodes placed on links never come out of it; they take a path of their own through
 * AddNodesOnLinks.
 */
#include "tevrinlib/gathering.h"

#include <type_traits>

#include "component/creation.h"
#include "tevrinlib/feature_queries.h"

namespace tevrin {
namespace {

using NodeSet = FeatureSet<ITevrinInMemoryFeatureNode>;

bool IsGatherable(ITevrinInMemoryFeature* feature) {
  return IsDisplayed(feature) && !Query<IAttachedNode>(feature) && !Query<IAttachedLink>(feature);
}

// The same for a feature whose kind is known. Only a node can be placed on a link, and only a link can be attached to
// another feature, so each kind is asked only about what it could be.
template <class Feature>
bool IsGatherableAs(Feature* feature) {
  if constexpr (std::is_same_v<Feature, ITevrinInMemoryFeatureNode>) {
    return IsDisplayed(feature) && !Query<IAttachedNode>(feature);
  } else if constexpr (std::is_same_v<Feature, ITevrinInMemoryFeatureLink>) {
    return IsDisplayed(feature) && !Query<IAttachedLink>(feature);
  } else {
    return IsGatherable(feature);
  }
}

template <class Feature, class Collection>
HRESULT AddGatherable(ITevrinFeatureCursor* cursor, Collection& collection) {
  return ForEachFeature<Feature>(cursor, [&](Feature* feature) {
    if (IsGatherable(feature)) collection.Add(feature);
  });
}

// The list keeps the reference that the walk took on each feature. Every feature of the diagram passes here, so the
// walk is compiled in one piece.
template <class Feature>
[[gnu::flatten]] HRESULT GetAll(ITevrinLayer* layer, ElementType type, FeatureList<Feature>& list) {
  ComPtr<ITevrinFeatureCursor> cursor;
  RETURN_IF_FAILED(OpenAllFeatures(layer, type, cursor));
  return ForEachHeldFeature<Feature>(cursor.Get(), [&](ComPtr<Feature> feature) {
    if (IsGatherableAs(feature.Get())) list.Adopt(std::move(feature));
  });
}

// Takes just such nodes as IsGatherable turns away, so appending them to gathered nodes cannot
// repeat one.
HRESULT AddNodesOnLinks(ITevrinFeatureCursor* cursor, NodeFeatures& nodes) {
  return ForEachFeature<ITevrinInMemoryFeatureNode>(cursor, [&](ITevrinInMemoryFeatureNode* node) {
    if (Query<IAttachedNode>(node) && IsDisplayed(node)) nodes.Add(node);
  });
}

template <class Source, class Target>
void AddAll(const Source& source, Target& target) {
  for (auto* feature : source) target.Add(feature);
}

// The selection by kind, which then grows into what is gathered.
struct Chosen {
  NodeSet nodes;
  LinkSet links;
  FeatureSet<ITevrinInMemoryFeature> drawings;

  void Add(ITevrinInMemoryFeature* feature) {
    if (!IsGatherable(feature)) return;
    if (const auto node = Query<ITevrinInMemoryFeatureNode>(feature)) {
      nodes.Add(node.Get());
    } else if (const auto link = Query<ITevrinInMemoryFeatureLink>(feature)) {
      links.Add(link.Get());
    } else {
      drawings.Add(feature);
    }
  }

  // Each end passes through Add, so a hidden end node, or one placed on a link, stays out and its
  // link may be gathered without it.
  void AddEndNodes() {
    for (ITevrinInMemoryFeatureLink* link : links) {
      Add(FromNodeOf(link).Get());
      Add(ToNodeOf(link).Get());
    }
  }

  // Asking only for outgoing links meets each link once, at its from-node. With A and B gathered,
  // a link from A to B is taken and one from B to C is not; a loop at A is taken too.
  HRESULT AddLinksBetweenNodes() {
    for (ITevrinInMemoryFeatureNode* node : nodes) {
      RETURN_IF_FAILED(ForEachDisplayedLink(node, LinkSide::Outgoing, [&](ITevrinInMemoryFeatureLink* link) {
        if (nodes.Contains(ToNodeOf(link).Get())) Add(link);
      }));
    }
    return S_OK;
  }

  HRESULT AddContents(ITevrinRelationController* controller) {
    // Both the queue and the record of what was seen. Members join its end while the loop runs,
    // hence the index, and none is queued twice, so containers that hold each other still come to
    // an end. A hidden container is queued although Add turns it away, so its contents are still
    // gathered.
    FeatureSet<ITevrinInMemoryFeature> reached;
    AddAll(nodes, reached);
    AddAll(drawings, reached);
    for (int i = 0; i < reached.size(); ++i) {
      if (!IsContainer(controller, reached[i])) continue;
      ComPtr<ITevrinFeatureCursor> contents;
      RETURN_IF_FAILED(controller->OpenContentsCursor(reached[i], contents.Put()));
      RETURN_IF_FAILED(ForEachFeature<ITevrinInMemoryFeature>(contents.Get(), [&](ITevrinInMemoryFeature* member) {
        if (reached.Add(member)) Add(member);
      }));
    }
    return S_OK;
  }
};

// A container among the nodes is listed here as well as in the node list, while a drawing that is
// no container reaches no list of the caller's.
template <class Candidates>
void AddContainers(ITevrinRelationController* controller, const Candidates& candidates, OtherFeatures& containers) {
  // Without a controller nothing counts as a container.
  if (!controller) return;
  for (ITevrinInMemoryFeature* feature : candidates) {
    if (IsContainer(controller, feature)) containers.Add(feature);
  }
}

}  // namespace

HRESULT OpenSelection(ITevrinLayer* layer, ComPtr<ITevrinFeatureCursor>& cursor) {
  const auto featureSet = Query<ILayerFeatureSet>(layer);
  return featureSet ? featureSet->OpenCursor(LayerFeatures::Selected, cursor.Put()) : E_FAIL;
}

HRESULT OpenAllFeatures(ITevrinLayer* layer, ElementType type, ComPtr<ITevrinFeatureCursor>& cursor) {
  if (!layer) return E_POINTER;
  ComPtr<ITevrinInMemoryDiagram> diagram;
  RETURN_IF_FAILED(layer->GetInMemoryDiagram(diagram.Put()));
  return diagram ? diagram->OpenFeatureCursor(type, cursor.Put()) : E_FAIL;
}

HRESULT GetAllNodes(ITevrinLayer* layer, NodeFeatures& nodes) { return GetAll(layer, ElementType::Node, nodes); }
HRESULT GetAllLinks(ITevrinLayer* layer, LinkFeatures& links) { return GetAll(layer, ElementType::Link, links); }

HRESULT GetAllNodesOnLinks(ITevrinLayer* layer, NodeFeatures& nodes) {
  ComPtr<ITevrinFeatureCursor> cursor;
  RETURN_IF_FAILED(OpenAllFeatures(layer, ElementType::NodeOnLink, cursor));
  return AddNodesOnLinks(cursor.Get(), nodes);
}

HRESULT GetSelectedElements(ITevrinLayer* layer, NodeFeatures& nodes, LinkFeatures& links, OtherFeatures& others,
                            GatherOptions options, Selection& selection) {
  ComPtr<ITevrinFeatureCursor> cursor;
  RETURN_IF_FAILED(OpenSelection(layer, cursor));
  Chosen chosen;
  int selectedCount = 0;
  RETURN_IF_FAILED(ForEachFeature<ITevrinInMemoryFeature>(cursor.Get(), [&](ITevrinInMemoryFeature* feature) {
    // Counted before Add filters, so a selection of hidden features alone is still a selection and
    // does not widen to the whole diagram.
    ++selectedCount;
    chosen.Add(feature);
  }));
  // Judged before the sets grow. Zero is tested first, since an empty selection also matches a
  // node count of 0. Two displayed nodes and a hidden one give 3 against 2, hence Mixed.
  selection = selectedCount == 0                     ? Selection::None
              : selectedCount == chosen.nodes.size() ? Selection::NodesOnly
                                                     : Selection::Mixed;

  if (selection == Selection::None && !options.emptyMeansAll) return S_OK;
  const auto controller =
      options.heedContainers ? CreateObject<ITevrinRelationController>(RelationControllerObject) : nullptr;
  // Fixed here, before AddContents can bring in links that the user did not select.
  const bool narrowedByLinks = options.linksNarrow && !chosen.links.empty();
  // True for an empty selection, 0 against 0, and for one of links alone when linksNarrow is off:
  // two selected links then give 2 against 2, and the whole diagram is gathered.
  if (selectedCount == chosen.links.size() && !narrowedByLinks) {
    RETURN_IF_FAILED(GetAllNodes(layer, nodes));
    RETURN_IF_FAILED(GetAllLinks(layer, links));
    OtherFeatures drawings;
    if (controller) RETURN_IF_FAILED(GetAll(layer, ElementType::Drawing, drawings));
    AddAll(drawings, chosen.drawings);
  } else {
    // Each step feeds the next: contents may bring links, whose end nodes are then added, and the
    // links between nodes are sought last, when the nodes are complete.
    if (controller) RETURN_IF_FAILED(chosen.AddContents(controller.Get()));
    if (options.addEndNodes) chosen.AddEndNodes();
    if (!narrowedByLinks) RETURN_IF_FAILED(chosen.AddLinksBetweenNodes());
    AddAll(chosen.nodes, nodes);
    AddAll(chosen.links, links);
  }
  AddContainers(controller.Get(), nodes, others);
  AddContainers(controller.Get(), chosen.drawings, others);
  return S_OK;
}

HRESULT GetListSelectedNodes(ITevrinLayer* layer, NodeFeatures& nodes) {
  LinkFeatures links;
  OtherFeatures others;
  Selection selection{};
  RETURN_IF_FAILED(GetSelectedElements(layer, nodes, links, others, {}, selection));
  if (selection == Selection::None) return GetAllNodesOnLinks(layer, nodes);
  // The gathering left out nodes on links, so the selection is read again for them. One such node
  // selected alone counts as Mixed, gathers nothing above and is added here.
  ComPtr<ITevrinFeatureCursor> cursor;
  RETURN_IF_FAILED(OpenSelection(layer, cursor));
  return AddNodesOnLinks(cursor.Get(), nodes);
}

HRESULT GetSelectedLinks(ITevrinLayer* layer, LinkFeatures& links, bool& fromSelection) {
  NodeFeatures nodes;
  OtherFeatures others;
  Selection selection{};
  RETURN_IF_FAILED(GetSelectedElements(layer, nodes, links, others, {.addEndNodes = false}, selection));
  // Tells that something was selected, not that links were found: one isolated node gives true and
  // an empty list.
  fromSelection = selection != Selection::None;
  return S_OK;
}

HRESULT GetSelectedFeatures(ITevrinLayer* layer, NodeFeatures& nodes, LinkFeatures& links, OtherFeatures& others) {
  Selection selection{};
  return GetSelectedElements(layer, nodes, links, others, {.addEndNodes = false}, selection);
}

// Reads the selection directly, since GetSelectedElements would by default turn an empty one into
// the whole diagram.
HRESULT GetSelectedBlockades(ITevrinLayer* layer, LinkSet& blockades) {
  ComPtr<ITevrinFeatureCursor> cursor;
  RETURN_IF_FAILED(OpenSelection(layer, cursor));
  return AddGatherable<ITevrinInMemoryFeatureLink>(cursor.Get(), blockades);
}

// At most one of the two answers becomes true. End nodes count: one selected link with two
// gatherable ends meets a minimum of 2 nodes.
HRESULT HasEnoughFeatures(ITevrinLayer* layer, int minimum, ElementType type, bool& inSelection, bool& inDiagram) {
  inSelection = inDiagram = false;
  NodeFeatures nodes;
  LinkFeatures links;
  OtherFeatures others;
  Selection selection{};
  RETURN_IF_FAILED(GetSelectedElements(layer, nodes, links, others, {}, selection));
  (selection == Selection::None ? inDiagram : inSelection) =
      (type == ElementType::Link ? links.size() : nodes.size()) >= minimum;
  return S_OK;
}

HRESULT HasNodes(ITevrinInMemoryDiagram* diagram, bool& hasNodes) {
  hasNodes = false;
  if (!diagram) return S_OK;
  ComPtr<ITevrinFeatureCursor> cursor;
  RETURN_IF_FAILED(diagram->OpenFeatureCursor(ElementType::Node, cursor.Put()));
  return ForEachFeature<ITevrinInMemoryFeature>(
      cursor.Get(), [&](ITevrinInMemoryFeature* node) { hasNodes = hasNodes || IsDisplayed(node); });
}

}  // namespace tevrin
