/*
 * Picks the largest ring of a connected part, spreads it over an ellipse or a rectangle, and has
 * trees laid out from its nodes. The stages share the states of the graph's elements: choosing
 * rings leaves marks there, blockades are marked next, and ring marks go on top. Trees are
 * gathered last, since they stop at those marks. The features are written once, after the last
 * ring.
 */
#include "hierarchical/main_ring/main_ring.h"

#include "hierarchical/main_ring/hanging_tree.h"
#include "tevrinlib/shapes.h"

namespace tevrin {
namespace {

constexpr std::u16string_view kRectangleText = u"rectangle";
constexpr std::u16string_view kEllipseText = u"ellipse";

// The put rule of a ring type in the property set.
RingType EllipseOrRectangle(RingType value) { return value == RingType::Ellipse ? value : RingType::Rectangle; }

Parameter RingTypeAsText(ParameterName name, RingType& type) {
  // Both functions hold a reference to the field, so the parameter must not outlive the object
  // that owns it.
  return Parameter::Computed(
      name, [&type] { return BString(type == RingType::Rectangle ? kRectangleText : kEllipseText); },
      [&type](const BString& text) {
        // Any text but "rectangle", in whatever case, gives the ellipse. The property rule goes
        // the other way and turns an unknown value into Rectangle.
        type = EqualsIgnoringCase(text.View(), kRectangleText) ? RingType::Rectangle : RingType::Ellipse;
      });
}

// The put rule of a tree type.
auto KnownTreeTypeOr(RingTreeType fallback) {
  // As a range test, this needs the types from MainLineFirstSide to Smart to be consecutive. The
  // fallback is MainLineBothSides for the properties and Smart for JSON.
  return [fallback](RingTreeType value) {
    return value >= RingTreeType::MainLineFirstSide && value <= RingTreeType::Smart ? value : fallback;
  };
}

void MarkBlockades(const LinkList& links, const LinkSet& blockades) {
  for (AlgTevLink* link : links) {
    // A blockade that keeps this mark stops the trees and is left out of the recorded extents. One
    // that lies on a chosen ring loses it again in MarkRing.
    if (blockades.Contains(link->feature.Get())) link->state = mark::kNotWrittenBack;
  }
}

}  // namespace

ParameterTable TevrinAlgoMainRing::Parameters() {
  return {
      .properties =
          {
              {u"MainRing type", ringType_, EllipseOrRectangle},
              {kPropLockLinks, lockLinks_},
              {u"Tree type", treeType_, KnownTreeTypeOr(RingTreeType::MainLineBothSides)},
              {kPropHorizontalStep, horizontalStep_},
              {kPropVerticalStep, verticalStep_},
              {u"Width", ringWidth_},
              {u"Height", ringHeight_},
              {kPropBreakPoint, breakPoint_},
              {kPropAbsoluteParameters, absoluteUnits},
              {kPropHeedContainers, heedContainers},
          },
      .json =
          {
              RingTypeAsText(u"RingType", ringType_),
              {u"Width", ringWidth_},
              {u"Height", ringHeight_},
              {u"TreeType", treeType_, KnownTreeTypeOr(RingTreeType::Smart)},
              {kJsonSpacingAlongDirection, verticalStep_},
              {kJsonSpacingPerpendicularToDirection, horizontalStep_},
              {kJsonBreakPoint, breakPoint_},
              {kJsonLockLinks, lockLinks_},
              {kJsonAbsoluteUnits, absoluteUnits},
          },
  };
}

HRESULT TevrinAlgoMainRing::Gather(GatheredFeatures& features) {
  if (lockLinks_) RETURN_IF_FAILED(GetSelectedBlockades(layer.Get(), features.blockades));
  return GatherSelection(features, {.linksNarrow = !lockLinks_});
}

HRESULT TevrinAlgoMainRing::Layout(const GatheredFeatures& features) {
  if (features.nodes.empty()) return S_OK;
  LayoutGraph graph;
  RETURN_IF_FAILED(BuildLayoutGraph(features, Edges::Directed, NodeOrder::ByName, graph));
  if (Cancelled()) return S_OK;
  const double scale = UnitScale(graph);
  // The smaller step stands for both: steps of 5 and 3 at a scale of 2 are checked as 6.
  RETURN_IF_FAILED(CheckSpacing(*this, graph, std::min(horizontalStep_, verticalStep_) * scale, breakPoint_));

  // In this order, for a blockade does not open a ring: it becomes one of its links.
  const std::vector<Ring> rings = ChooseMainRings(graph.nodes);
  MarkBlockades(graph.links, features.blockades);
  for (const Ring& ring : rings) main_ring::MarkRing(ring);

  for (const Ring& ring : WhileRunning(rings)) LayoutRing(ring, scale);
  // A cancel may have ended the loop between two rings, so nothing is written, and it still counts
  // as success. Without a ring nothing has moved.
  if (Cancelled() || rings.empty()) return S_OK;

  // The extent is measured on the features, which keep their old shapes until FitAndApply,
  // although the graph's nodes have already moved.
  RecordTouchedExtent(ExtentOfComponents(graph.nodes), Moment::Before);
  const HRESULT status = FitAndApply(graph, VertexCleanUp::Off);
  // Recorded even if the write failed, for the status is answered only afterwards.
  RecordTouchedExtent(ExtentOfComponents(graph.nodes), Moment::After);
  return status;
}

std::vector<Ring> TevrinAlgoMainRing::ChooseMainRings(const NodeList& nodes) {
  std::vector<Ring> rings;
  NodeList component;
  LinkList closingLinks;
  for (AlgTevNode* start : WhileRunning(nodes)) {
    if (IsReached(start)) continue;
    component.assign({&start, 1});
    // Links left over from an earlier component would make one without a ring look as if it had
    // one.
    closingLinks.clear();
    GetClosingLinksAndConnexGraph(component, closingLinks);
    if (!closingLinks.empty()) rings.push_back(FindLargestRing(component, closingLinks));
  }
  return rings;
}

void TevrinAlgoMainRing::LayoutRing(const Ring& ring, double scale) {
  // Must come before the ring is placed, as it reads the nodes' present positions. A width of 50
  // and a height of 0 at a scale of 2 give a frame 100 wide and as high as the ring is now, with
  // its upper right corner kept.
  const main_ring::Frame frame = main_ring::FrameOf(ring, ringWidth_ * scale, ringHeight_ * scale);
  std::vector<main_ring::TreeSite> sites;
  // An ellipse takes at least three nodes and a rectangle two. A smaller ring yields no sites, so
  // its trees are not laid out either.
  if (ringType_ == RingType::Ellipse) sites = main_ring::PlaceRingOnEllipse(ring, frame);
  if (ringType_ == RingType::Rectangle) sites = main_ring::PlaceRingOnRectangle(ring, frame);

  // Trees on an ellipse are laid out toward positive x, where the main line grid puts the
  // perpendicular spacing between levels. A vertical step of 6 and a horizontal step of 4 then set
  // levels 6 apart and columns 4 apart.
  const TreeStyle style = {.perpendicularSpacing = verticalStep_ * scale,
                           .alongSpacing = horizontalStep_ * scale,
                           .breakPoint = breakPoint_};
  // Where two ring nodes could reach the same node, the tree of the earlier site takes it.
  for (const main_ring::TreeSite& site : WhileRunning(sites))
    main_ring::LayoutHangingTree(site, treeType_, style, *this);
}

WKSEnvelope TevrinAlgoMainRing::ExtentOfComponents(const NodeList& nodes) const {
  WKSEnvelope box;
  for (const AlgTevNode* node : nodes) {
    box.Unite(EnvelopeOf(node->feature.Get(), spatialReference.Get()));
    // Going by out-links alone meets a link once, at the node it leaves.
    for (const AlgTevLink* link : node->outLinks) {
      if (link->IsWrittenBack()) box.Unite(EnvelopeOf(link->feature.Get(), spatialReference.Get()));
    }
  }
  return box;
}

}  // namespace tevrin
