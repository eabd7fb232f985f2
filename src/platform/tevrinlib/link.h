// A link of the layout graph.
//
// `vertices` are the inner points, from `from` to `to` as the layout sees the link; empty points among them are passed
// over. A layout may turn a link round with Reverse and then give it vertices. `flag` says that the link runs against
// its feature, and BuildGeometry is the one place that turns the vertices back.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "brimlet/variant.h"
#include "component/small_blocks.h"
#include "interfaces/diagram.h"
#include "interfaces/direction.h"
#include "tevrinlib/node.h"
#include "tevrinlib/shapes.h"

namespace tevrin {

enum class EndPoints { Without, With };

// The vertices of a layout link. Layouts give links their bends by the ten thousand, mostly one or two points each, so
// their room comes from the runtime's small blocks and not from the heap's longer path.
using VertexList = std::vector<WKSPoint, SmallBlockAllocator<WKSPoint>>;

struct LinkSegment {
  WKSPoint start;
  WKSPoint end;
};

class AlgTevLink : public AlgTevElement {
 public:
  // A link that stands for no feature.
  AlgTevLink() = default;
  // Attached to nothing, and without vertices. Every link of a run is made with it, so it is compiled where the link is
  // made.
  explicit AlgTevLink(ITevrinInMemoryFeatureLink* source) : feature(source) {
    if (source) source->GetFlowDirection(&flowDirection);
  }
  // Takes the feature, name, ends, offsets and direction, but no mark and no vertices. Both links become each other's
  // original.
  AlgTevLink(CopyOf, AlgTevLink& source);

  // Sets the ends and enters the link into their directed lists.
  void Attach(AlgTevNode* start, AlgTevNode* end) {
    from = start;
    to = end;
    from->AddLink(this, LinkEnds::Outgoing);
    to->AddLink(this, LinkEnds::Incoming);
  }
  AlgTevNode* OtherEnd(const AlgTevNode* node) const { return node == from ? to : from; }
  bool IsSelfLoop() const { return from && from == to; }
  // The link that a proxy, or a proxy of a proxy, stands for. Any other link answers itself.
  AlgTevLink* RealLink() {
    AlgTevLink* link = this;
    while (link->replacedLink) link = link->replacedLink;
    return link;
  }
  // Swaps the ends and their offsets and toggles flag. The lists of the nodes are the caller's.
  void Reverse();

  void InsertInArrayByName(LinkList& list, int start = 0) { InsertSorted(list, this, kNameOrder, start); }

  // The id of the feature, empty for a link without one. Most layouts never order links by name, so it is read from the
  // feature only when it is first asked for; a feature keeps its id.
  const BString& Name() const {
    if (!nameRead_) ReadName();
    return name_;
  }

  int VertexCount() const { return static_cast<int>(vertices.size()); }

  // Read the feature's line, in the feature's own direction. After a failure the link must not be written back, or it
  // would lose its course. Only inner vertices may be left in `vertices` for the write-back.
  [[nodiscard]] HRESULT GetVertices(ISpatialReference* reference, EndPoints ends);
  [[nodiscard]] HRESULT LoadVerticesInArray(ISpatialReference* reference, std::vector<WKSPoint>& points,
                                            EndPoints ends) const;

  // The first and the last stretch of the feature's line that is longer than the tolerance, in the feature's own
  // direction. A link without a feature gives its own course; one with no course at all gives empty points.
  LinkSegment GetFirstSegment(ISpatialReference* reference, double tolerance) const;
  LinkSegment GetLastSegment(ISpatialReference* reference, double tolerance) const;

  // From end node to end node: through the vertices, or straight.
  double Length(bool throughVertices) const;

  // Whether the two links, through the vertices that they hold, cross or touch anywhere but at an end that they share.
  // Both need their end nodes.
  bool SimplyIntersect(const AlgTevLink& other, double tolerance) const;

  // fromPoint and toPoint become the places where the link meets the ports of its nodes.
  HRESULT GetPortCoordinates(ITevrinLayer* layer, ISpatialReference* reference);
  // fromPoint and toPoint become the offsets of the ports from their nodes, null when they cannot be read, and
  // deltaVector the way from port to port.
  void GetDeltaVector(ITevrinLayer* layer, ISpatialReference* reference);
  // The same, for a caller that knows where the features of the ends stand, in the layout's direction. The graph
  // builder measures every link with it, so it is compiled there together with the reading of the ports.
  void GetDeltaVector(ITevrinLayer* layer, ISpatialReference* reference, WKSPoint start, WKSPoint end);

  // Bends each step of the link, breakPoint of the way along the direction: once, or twice when orthogonal.
  void InsertLinkPoints(bool orthogonal, double breakPoint, vexoTevrinAlgoDirection direction);

  // Drop the vertices that repeat a neighbour, and those that lie on the way between their neighbours.
  void RemovedStackedVertices(double tolerance);
  void RemovedAlignedVertices(double tolerance);

  // The whole line, from the feature's own from-node to its to-node. Null when the host makes no polyline.
  ComPtr<IGeometry> BuildGeometry(ISpatialReference* reference, ComPtr<IShapeVertexList>* vertexList = nullptr) const;
  // Every link written passes here, so it is compiled where it is called.
  HRESULT SetInMemoryGeometry(IGeometry* geometry) const { return feature ? feature->SetShape(geometry) : E_FAIL; }
  // Makes the feature straight. Every link written straight passes here, so the usual way is compiled where it is
  // called.
  HRESULT RemoveLinkPoints() const { return endPoints_ ? endPoints_->RemoveVertices() : RemoveLinkPointsAsked(); }

  // Fixed for the life of the link, so that what the link has asked of its feature holds as long as the link.
  const ComPtr<ITevrinInMemoryFeatureLink> feature;
  // The end nodes of the feature itself, where the graph builder has read them, to be compared and never called. A
  // feature keeps its ends, whichever nodes the layout joins the link to.
  struct FeatureEnds {
    const ITevrinInMemoryFeature* from = nullptr;
    const ITevrinInMemoryFeature* to = nullptr;
  };
  std::optional<FeatureEnds> featureEnds;
  AlgTevNode* from = nullptr;
  AlgTevNode* to = nullptr;
  bool flag = false;

 private:
  // Beside flag, where the mark fills what would be padding.
  mutable bool nameRead_ = false;
  mutable BString name_;

 public:
  VertexList vertices;
  WKSPoint fromPoint;
  WKSPoint toPoint;
  WKSPoint deltaVector;
  FlowDirection flowDirection = FlowDirection::Unknown;
  int32_t group = 0;

  AlgTevLink* original = nullptr;
  // The link that a proxy stands for.
  AlgTevLink* replacedLink = nullptr;

  double weight = 0;
  double angleKey = 0;
  uint64_t sortKey3 = serial;
  double fromJogWeight = 0;
  double toJogWeight = 0;
  std::array<Variant, 3> values;

 private:
  // The feature's ends as the port reading has asked for them, kept for the write-back, which asks for them again.
  ComPtr<ILinkEndPoints> endPoints_;

  void ReadName() const;
  // For a link whose ends the port reading has not asked for.
  HRESULT RemoveLinkPointsAsked() const;
  std::vector<WKSPoint> Course() const;
  std::vector<WKSPoint> CourseOfFeature(ISpatialReference* reference) const;
};

inline HRESULT AlgTevLink::GetPortCoordinates(ITevrinLayer* layer, ISpatialReference* reference) {
  if (!endPoints_) endPoints_ = Query<ILinkEndPoints>(feature.Get());
  ILinkEndPoints* const ends = endPoints_.Get();
  if (!ends) return E_FAIL;
  ComPtr<IShapePoint> port;
  RETURN_IF_FAILED(ends->GetFromPoint(layer, port.Put()));
  const WKSPoint start = CoordinatesIn(port.Get(), reference);
  RETURN_IF_FAILED(ends->GetToPoint(layer, port.Put()));
  const WKSPoint end = CoordinatesIn(port.Get(), reference);
  if (start.IsEmpty() || end.IsEmpty()) return E_FAIL;
  fromPoint = flag ? end : start;
  toPoint = flag ? start : end;
  return S_OK;
}

inline void AlgTevLink::GetDeltaVector(ITevrinLayer* layer, ISpatialReference* reference, WKSPoint start,
                                       WKSPoint end) {
  if (start.IsEmpty() || end.IsEmpty() || Failed(GetPortCoordinates(layer, reference))) {
    fromPoint = toPoint = deltaVector = {};
    return;
  }
  deltaVector = toPoint - fromPoint;
  fromPoint -= start;
  toPoint -= end;
}

inline bool NameSortsBefore(const AlgTevLink* a, const AlgTevLink* b) {
  return UnitsSortBefore(a->Name().View(), b->Name().View());
}

// In the header, so that the graph builder and the layouts, which fill the lists, have the short way inline.
inline void AlgTevNode::AddLinkByName(AlgTevLink* link) { link->InsertInArrayByName(links); }
inline void AlgTevNode::AddLinkByName(AlgTevLink* link, LinkEnds side) { link->InsertInArrayByName(LinksOn(side)); }

}  // namespace tevrin
