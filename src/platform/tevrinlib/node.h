// A node of the layout graph.
//
// A directed graph keeps its links in inLinks and outLinks, an undirected one in links. The degree counters follow the
// lists only through SetDegrees. Layouts borrow the numeric fields as scratch for one run.
#pragma once

#include <array>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "component/com_ptr.h"
#include "containers/pointer_table.h"
#include "containers/simple_array.h"
#include "interfaces/features.h"
#include "tevrinlib/element.h"
#include "tevrinlib/shapes.h"

namespace tevrin {

enum class LinkEnds { Outgoing, Incoming };
enum class Move { To, By };

// How far a search for directed cycles has got with each node, and the way from where it set out to where it is. One
// serves a whole series of searches.
enum class Visit { Unseen, Open, Closed };
struct Visits {
  PointerTable<AlgTevNode, Visit> states;
  std::vector<std::pair<const AlgTevNode*, int>> path;
};

namespace mark {

// A link between two nodes that a longer path joins too.
constexpr int32_t kShortPath = 7;

}  // namespace mark

// Selects the constructors that make a working copy.
struct CopyOf {};

class AlgTevNode : public AlgTevElement {
 public:
  // A node that stands for no feature, at the origin.
  AlgTevNode();
  // The position is in the reference, and empty when the feature cannot be located.
  AlgTevNode(ITevrinInMemoryFeature* source, ISpatialReference* reference);
  // The same, for a caller that has asked the feature for its symbol already: null where it has none. The graph builder
  // makes every node of a run with it, so it is defined with the layout graph and compiled where the node is made.
  inline AlgTevNode(ITevrinInMemoryFeature* source, ISpatialReference* reference, INodeSymbol* symbol);
  // Takes the feature, name, place and size, but no mark and no links. Both nodes become each other's original.
  AlgTevNode(CopyOf, AlgTevNode& source);
  ~AlgTevNode();

  void AddLink(AlgTevLink* link, LinkEnds side) { LinksOn(side).push_back(link); }
  void RemoveLink(AlgTevLink* link, LinkEnds side);
  // Takes the links that were reversed out of the list that they stood in before, all in one pass.
  void DropTurnedLinks();
  // Equal names keep the order in which they came. Defined with the link, which they ask for its name.
  inline void AddLinkByName(AlgTevLink* link);
  inline void AddLinkByName(AlgTevLink* link, LinkEnds side);
  LinkList& LinksOn(LinkEnds side) { return side == LinkEnds::Outgoing ? outLinks : inLinks; }

  // Sets inDegree and outDegree; degree is the caller's.
  void SetDegrees() {
    outDegree = outLinks.size();
    inDegree = inLinks.size();
  }

  // Whether a directed cycle can be reached from here. Calls that share their visits search no node twice.
  bool Loopback(Visits& visits) const;
  // Turns round the out-links that lead to a node of a higher `order`.
  void ReverseLinks();
  // Marks the links that come straight from the origin, for a node that a longer path from there has reached.
  void MarkShortPaths(const AlgTevNode* origin);

  // Links that join the two nodes, either way: from outLinks, then inLinks, then links.
  AlgTevLink* GetConnectingLink(const AlgTevNode* other) const;
  void GetLinksBetweenNodes(const AlgTevNode* other, LinkList& found) const;

  void InsertInArrayByName(NodeList& list, int start = 0) { InsertSorted(list, this, kNameOrder, start); }

  void MoveNode(WKSPoint point, Move how) { position = how == Move::To ? point : position + point; }
  // To newPosition.
  void MoveNode() { position = newPosition; }

  // Makes the contents of the node's container, at every depth, follow the node, and appends the members to the list.
  // The vertices that travel go back from their proxies to the links that these stand for.
  void ApplyModificationsToContents(NodeList& listed);

  // Takes the size of the box, and a radius that encloses it. The node does not move.
  void SetEnvelope(const WKSEnvelope& box) {
    width = box.Width();
    height = box.Height();
    sizeVector = {width, height};
    radius = sizeVector.Norm() / 2;
  }
  WKSEnvelope Box() const { return WKSEnvelope::Around(position, width, height); }

  // Null when the node has no place or the host makes no point. Every node written passes through both, so they are
  // compiled where they are called.
  ComPtr<IShapePoint> BuildGeometry(ISpatialReference* reference) const {
    return position.IsEmpty() ? nullptr : MakePoint(position, reference);
  }
  HRESULT SetInMemoryGeometry(IGeometry* geometry) const { return feature ? feature->SetShape(geometry) : E_FAIL; }
  HRESULT SetInMemoryRotation() const;

  ComPtr<ITevrinInMemoryFeatureNode> NodeFeature() const { return Query<ITevrinInMemoryFeatureNode>(feature); }

  // The id of the feature.
  BString name;
  ComPtr<ITevrinInMemoryFeature> feature;
  WKSPoint position;
  WKSPoint newPosition;

  // Most nodes have links on one or two of the lists only, and few links on each: most nodes of a tree have one link in
  // and at most two out, most of a map two links or fewer. Each list starts in room for that many inside the node, and
  // takes a buffer only when it outgrows the room.
  LinkList links = LinkList::StartingIn(linksRoom_);
  LinkList inLinks = LinkList::StartingIn(inLinksRoom_);
  LinkList outLinks = LinkList::StartingIn(outLinksRoom_);
  int32_t degree = 0;
  int32_t outDegree = 0;
  int32_t inDegree = 0;
  // With the counters, where they fill what would be padding between the fields of eight bytes.
  int32_t order = 0;
  int32_t descendants = 0;
  int32_t column = -1;

  AlgTevNode* original = nullptr;
  AlgTevNode* parent = nullptr;
  // Small pages: the first one lies inside every node, and most nodes have few children.
  SimpleArray<AlgTevNode*, 3> children;

  // The container that the node lies in, and the one that it stands for.
  AlgTevNode* containerNode = nullptr;
  std::unique_ptr<AlgTevContainer> container;

  WKSPoint sizeVector;
  double rotation = 0;  // degrees
  double height = 0;
  double width = -1;  // negative until it is measured
  double radius = 0;

  double abscissa = 0;
  double previousAbscissa = 0;
  double layerPosition = 0;
  double layer = 0;

 private:
  // Never read for themselves: the lists above work in them. A node never moves, so they stay where the lists put them.
  std::array<AlgTevLink*, 2> linksRoom_;
  std::array<AlgTevLink*, 1> inLinksRoom_;
  std::array<AlgTevLink*, 2> outLinksRoom_;
};

inline bool NameSortsBefore(const AlgTevNode* a, const AlgTevNode* b) {
  return UnitsSortBefore(a->name.View(), b->name.View());
}

// The orders of a whole list. Equal names and degrees keep the order that they had.
void SortNodesByAscName(NodeList& nodes);
void SortNodesByAscDegree(NodeList& nodes);
void SortNodesByDscDegree(NodeList& nodes);

}  // namespace tevrin
