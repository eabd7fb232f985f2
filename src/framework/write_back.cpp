// Writes a layout into the diagram, and checks it against the spatial references of the features that it touches.
#include <charconv>

#include "containers/scratch_room.h"
#include "framework/algorithm.h"
#include "tevrin/status_codes.h"
#include "tevrinlib/shapes.h"

namespace tevrin {
namespace {

// A spacing must be at least this many tolerances.
constexpr double kLeastSpacing = 5.0;

template <class Element>
bool IsToBeWritten(const Element* element) {
  return element->IsWrittenBack() && element->feature;
}

// Only what is to be written counts: a rotation only when rotations are written.
bool AreAllFinite(const NodeList& nodes, const LinkList& links, bool withRotations) {
  const auto isInfinite = [](WKSPoint vertex) { return std::isinf(vertex.x) || std::isinf(vertex.y); };
  return std::ranges::all_of(nodes,
                             [&](const AlgTevNode* node) {
                               return !IsToBeWritten(node) ||
                                      (node->position.IsFinite() && (!withRotations || std::isfinite(node->rotation)));
                             }) &&
         std::ranges::none_of(links, [&](const AlgTevLink* link) {
           return IsToBeWritten(link) && std::ranges::any_of(link->vertices, isInfinite);
         });
}

bool IsSameSpatialReference(ISpatialReference* a, ISpatialReference* b) {
  if (!a || !b || a == b) return true;
  const auto comparable = Query<IExtentSource>(a);
  VARIANT_BOOL same = VARIANT_FALSE;
  if (!comparable || Failed(comparable->IsEqual(Query<IExtentSource>(b).Get(), &same)) || !same) return false;
  const auto strict = Query<ISpatialReferenceMatch>(b);
  return !strict || (Succeeded(strict->IsMatch(a, &same)) && same);
}

// Widens the box by the vertices of a written line, and answers whether it runs from the one point to the other. They
// are read in small pieces, so that no line needs memory of its own.
bool VerticesFit(IShapeVertexList* vertices, WKSPoint from, WKSPoint to, WKSEnvelope& box) {
  int32_t count = 0;
  if (!vertices || Failed(vertices->GetCount(&count)) || count < 2) return false;
  ScratchRoom<WKSPoint, 16> room;
  WKSPoint* const piece = room.data();
  WKSPoint last;
  for (int32_t first = 0; first < count; first += static_cast<int32_t>(room.size())) {
    const int32_t taken = std::min(count - first, static_cast<int32_t>(room.size()));
    if (Failed(vertices->QueryPoints(first, taken, piece))) return false;
    if (first == 0 && piece[0] != from) return false;
    // The box of a piece, united into the box, has the bounds that the points give it one after the other.
    box.Unite(WKSEnvelope::Of(std::span(piece, taken)));
    last = piece[taken - 1];
  }
  return last == to;
}

// Every shape written passes here, so it is written into each caller.
[[gnu::always_inline]] inline HRESULT ProjectWhole(IGeometry& geometry, ISpatialReference* reference) {
  RETURN_IF_FAILED(geometry.Project(reference));
  VARIANT_BOOL isEmpty = VARIANT_FALSE;
  RETURN_IF_FAILED(geometry.IsEmpty(&isEmpty));
  return isEmpty ? E_FAIL : S_OK;
}

// The tolerance of a reference, which is settled first where it is not yet.
HRESULT ReadSettledTolerance(ISpatialReference* reference, double& value) {
  const auto toleranceSource = Query<ISpatialTolerance>(reference);
  if (!Query<ISpatialReferenceKind>(reference) || !toleranceSource) return S_OK;
  RETURN_IF_FAILED(SettleTolerance(reference));
  return toleranceSource->GetTolerance(nullptr, &value);
}

// How long the tolerance of one reference, laid down in the middle of its domain, is in another.
HRESULT MeasureTolerance(ISpatialReference* reference, ISpatialReference* target, double& length) {
  double ownTolerance = 0;
  RETURN_IF_FAILED(ReadSettledTolerance(reference, ownTolerance));
  WKSEnvelope domain;
  const WKSPoint centre = Succeeded(reference->GetDomain(&domain)) ? domain.Centre() : WKSPoint();
  const auto line = MakePolyline(std::array{centre, centre + WKSPoint{ownTolerance, 0}}, reference);
  if (!line) return E_FAIL;
  RETURN_IF_FAILED(line->Project(target));
  return line->GetLength(&length);
}

// As "%.5f" gives it, whatever the locale.
BString WithFiveDecimals(double number) {
  std::array<char, 320> digits{};
  char* end = std::to_chars(digits.data(), digits.data() + digits.size(), number, std::chars_format::fixed, 5).ptr;
  return BString(String(digits.data(), end));
}

// Where the gathered list holds a feature at an end of the link, as the layout node made for it knows. A layout may
// have turned the link round, or led it to another node; then the place is not known here.
int PlaceOfEnd(const AlgTevLink& link, const ITevrinInMemoryFeature* feature) {
  if (link.from && link.from->feature.Get() == feature) return link.from->gatheredAt;
  if (link.to && link.to->feature.Get() == feature) return link.to->gatheredAt;
  return -1;
}

// A self loop that the layout leaves alone, and the place that its node had in the diagram before the write-back.
// Such a loop keeps its shape: its vertices follow its node by as much as the node has moved.
struct CarriedLoop {
  AlgTevLink* link;
  WKSPoint start;
};

std::vector<CarriedLoop> LoopsToCarry(const LinkList& links, ISpatialReference* reference) {
  std::vector<CarriedLoop> loops;
  for (AlgTevLink* link : links) {
    if (link->IsSelfLoop() && !link->IsWrittenBack() && link->feature && link->from->feature) {
      loops.push_back({link, PositionOf(link->from->feature.Get(), reference)});
    }
  }
  return loops;
}

// After the nodes are written, so that a node that was not written keeps its loops where they are.
HRESULT CarryLoops(TevrinAlgorithm& algorithm, const std::vector<CarriedLoop>& loops) {
  ISpatialReference* reference = algorithm.spatialReference.Get();
  for (const auto& [link, start] : loops) {
    const WKSPoint shift = PositionOf(link->from->feature.Get(), reference) - start;
    if (shift == WKSPoint() || !shift.IsFinite()) continue;
    if (Failed(link->GetVertices(reference, EndPoints::Without)) || link->vertices.empty()) continue;
    for (WKSPoint& vertex : link->vertices) vertex += shift;
    const auto geometry = link->BuildGeometry(reference);
    if (!geometry) continue;
    RETURN_IF_FAILED(algorithm.ProjectToFeatureSpatialReference(link->feature.Get(), geometry.Get()));
    link->SetInMemoryGeometry(geometry.Get());
  }
  return S_OK;
}

}  // namespace

HRESULT TevrinAlgorithm::FitAndApply(const LayoutGraph& graph, VertexCleanUp cleanUp) {
  if (Cancelled()) return S_OK;
  if (!absoluteUnits) RETURN_IF_FAILED(FitToOriginalExtent(graph.nodes, graph.links));
  return ApplyGeometries(graph.nodes, graph.links, cleanUp);
}

HRESULT TevrinAlgorithm::ApplyGeometries(const NodeList& nodes, const LinkList& links, VertexCleanUp cleanUp) {
  if (!AreAllFinite(nodes, links, rotateNodeSymbols)) return E_FAIL;
  const std::vector<CarriedLoop> loops = LoopsToCarry(links, spatialReference.Get());
  writtenShapes_.BeginWriteBack(nodes.size(), links.size());
  WKSEnvelope written;
  RETURN_IF_FAILED(WriteNodes(nodes, written));
  RETURN_IF_FAILED(WriteLinks(links, cleanUp));
  // A carried loop may share its feature with a link that has been noted.
  for (const CarriedLoop& loop : loops) {
    writtenShapes_.Forget(GatheredList::Links, loop.link->gatheredAt, loop.link->feature.Get());
  }
  RETURN_IF_FAILED(CarryLoops(*this, loops));
  return written.IsEmpty() ? S_OK : CheckExtentProjectable(written);
}

// Every shape written passes here, and mostly finds its table to be the last one asked about, so it is compiled into
// the walks that write.
[[gnu::always_inline]] inline HRESULT TevrinAlgorithm::ProjectForWriting(ITevrinInMemoryFeature* feature,
                                                                         const IUnknown* knownTable,
                                                                         IGeometry& geometry,
                                                                         bool& sharesMapReference) {
  const bool isLastTable = feature && knownTable && knownTable == lastTable_.Get();
  ISpatialReference* reference = lastTableReference_.Get();
  ComPtr<ISpatialReference> asked;
  if (!isLastTable) {
    RETURN_IF_FAILED(RegisterFeatureSpatialReference(feature, &asked));
    reference = asked.Get();
  }
  sharesMapReference = reference == spatialReference.Get();
  return ProjectWhole(geometry, reference);
}

HRESULT TevrinAlgorithm::WriteNodes(const NodeList& nodes, WKSEnvelope& written) {
  for (const AlgTevNode* node : nodes) {
    const auto geometry = IsToBeWritten(node) ? node->BuildGeometry(spatialReference.Get()) : nullptr;
    if (!geometry) continue;
    bool sharesMapReference = false;
    RETURN_IF_FAILED(ProjectForWriting(node->feature.Get(), node->featureTable, *geometry, sharesMapReference));
    if (Failed(node->SetInMemoryGeometry(geometry.Get()))) continue;
    if (rotateNodeSymbols) node->SetInMemoryRotation();
    written.Include(node->position);
    // A node on a link follows the link, which may be written after it.
    if (sharesMapReference && writtenShapes_.IsNoting() &&
        (IsGatheredOffLinks(*node) || !Query<IAttachedNode>(node->feature))) {
      WKSPoint at;
      if (Succeeded(geometry->QueryCoords(&at.x, &at.y)) && !at.IsEmpty()) {
        writtenShapes_.Note(GatheredList::Nodes, node->gatheredAt, node->feature.Get(),
                            WKSEnvelope::Of(std::array{at}));
      }
    }
  }
  return S_OK;
}

// Every link written straight asks here, and mostly of the last table, so it is compiled into the walk.
[[gnu::always_inline]] inline bool TevrinAlgorithm::SharesMapReference(ITevrinInMemoryFeature* feature,
                                                                       const IUnknown* knownTable) {
  if (feature && knownTable && knownTable == lastTable_.Get()) return lastTableReference_ == spatialReference;
  if (feature && knownTable && knownTable == mapReferenceTable_.Get()) return true;
  ComPtr<IUnknown> table;
  if (!feature || Failed(feature->GetTable(table.Put())) || !table) return false;
  if (table == lastTable_) return lastTableReference_ == spatialReference;
  if (table == mapReferenceTable_) return true;
  const auto spatialInfo = Query<ISpatialInfo>(table);
  ComPtr<ISpatialReference> reference;
  if (!spatialInfo || Failed(spatialInfo->GetSpatialReference(reference.Put())) || reference != spatialReference) {
    return false;
  }
  mapReferenceTable_ = std::move(table);
  return true;
}

// The host draws a link from its own end nodes, so what was written for it stands only where its ends lie exactly where
// those nodes were noted. A link without a geometry runs straight from one to the other. Every link written is noted
// here, so it is compiled into the walk.
[[gnu::always_inline]] inline void TevrinAlgorithm::NoteWrittenLink(const AlgTevLink& link,
                                                                    const ComPtr<IShapeVertexList>* vertices) {
  if (!writtenShapes_.IsNoting() || writtenShapes_.IsEmpty()) return;
  // The diagram holds the end nodes, so that they stay what they are while they are only compared.
  const AlgTevLink::FeatureEnds ends =
      link.featureEnds ? *link.featureEnds
                       : AlgTevLink::FeatureEnds{Fetch(link.feature, &ITevrinInMemoryFeatureLink::GetFromNode).Get(),
                                                 Fetch(link.feature, &ITevrinInMemoryFeatureLink::GetToNode).Get()};
  const WKSEnvelope* start = writtenShapes_.Find(GatheredList::Nodes, PlaceOfEnd(link, ends.from), ends.from);
  const WKSEnvelope* end = writtenShapes_.Find(GatheredList::Nodes, PlaceOfEnd(link, ends.to), ends.to);
  if (!start || !end) return;
  WKSEnvelope box = *start;
  box.Unite(*end);
  if (vertices && !VerticesFit(vertices->Get(), start->LowerLeft(), end->LowerLeft(), box)) return;
  writtenShapes_.Note(GatheredList::Links, link.gatheredAt, link.feature.Get(), box);
}

HRESULT TevrinAlgorithm::WriteLinks(const LinkList& links, VertexCleanUp cleanUp) {
  for (AlgTevLink* link : links) {
    if (!IsToBeWritten(link)) continue;
    if (cleanUp == VertexCleanUp::On && link->from && link->to) {
      link->RemovedStackedVertices(tolerance);
      link->RemovedAlignedVertices(tolerance);
    }
    if (!link->vertices.empty()) {
      ComPtr<IShapeVertexList> vertices;
      if (const auto geometry = link->BuildGeometry(spatialReference.Get(), &vertices)) {
        bool sharesMapReference = false;
        RETURN_IF_FAILED(ProjectForWriting(link->feature.Get(), link->featureTable, *geometry, sharesMapReference));
        // Projected in place, the line is still read through the list that filled it.
        if (Succeeded(link->SetInMemoryGeometry(geometry.Get())) && sharesMapReference && vertices) {
          NoteWrittenLink(*link, &vertices);
        }
        continue;
      }
    }
    if (Succeeded(link->RemoveLinkPoints()) && writtenShapes_.IsNoting() &&
        SharesMapReference(link->feature.Get(), link->featureTable)) {
      NoteWrittenLink(*link, nullptr);
    }
  }
  return S_OK;
}

bool TevrinAlgorithm::IsGatheredOffLinks(const AlgTevNode& node) const {
  const int at = node.gatheredAt;
  return gathered_ && at >= 0 && at < gathered_->nodesOffLinks &&
         static_cast<ITevrinInMemoryFeature*>(gathered_->nodes[at]) == node.feature.Get();
}

HRESULT TevrinAlgorithm::CheckExtentProjectable(const WKSEnvelope& box) const {
  if (!spatialReference) return E_FAIL;
  if (box.IsEmpty()) return E_INVALIDARG;
  for (ISpatialReference* reference : touchedSpatialReferences_) {
    const auto extent = MakeExtent(box, spatialReference.Get());
    if (!extent) return E_FAIL;
    RETURN_IF_FAILED(ProjectWhole(*extent, reference));
    RETURN_IF_FAILED(extent->Validate());
  }
  return S_OK;
}

// A table keeps its spatial reference, and the features of a run mostly come from one or two tables.
HRESULT TevrinAlgorithm::RegisterTableSpatialReference(ComPtr<IUnknown> table, ComPtr<ISpatialReference>* found) {
  const auto spatialInfo = Query<ISpatialInfo>(table);
  if (!spatialInfo) return E_FAIL;
  ComPtr<ISpatialReference> reference;
  RETURN_IF_FAILED(spatialInfo->GetSpatialReference(reference.Put()));
  if (!reference) return E_FAIL;

  if (found) *found = reference;
  const bool isTouched = std::ranges::any_of(touchedSpatialReferences_, [&](ISpatialReference* touched) {
    return IsSameSpatialReference(touched, reference.Get());
  });
  if (!isTouched) touchedSpatialReferences_.Add(reference.Get());
  lastTable_ = std::move(table);
  lastTableReference_ = std::move(reference);
  return S_OK;
}

HRESULT TevrinAlgorithm::ProjectToFeatureSpatialReference(ITevrinInMemoryFeature* feature, IGeometry* geometry) {
  if (!geometry) return E_INVALIDARG;
  ComPtr<ISpatialReference> reference;
  RETURN_IF_FAILED(RegisterFeatureSpatialReference(feature, &reference));
  return ProjectWhole(*geometry, reference.Get());
}

HRESULT SettleTolerance(ISpatialReference* reference) {
  const auto kindSource = Query<ISpatialReferenceKind>(reference);
  if (!kindSource) return S_OK;
  ReferenceKind kind{};
  RETURN_IF_FAILED(kindSource->GetKind(&kind));
  if (const auto settable = Query<ISpatialTolerance>(reference); settable && kind == ReferenceKind::NoTolerance) {
    RETURN_IF_FAILED(settable->SetDefaultTolerance());
    RETURN_IF_FAILED(kindSource->GetKind(&kind));
  }
  return kind == ReferenceKind::UncheckedTolerance ? kindSource->ValidateTolerance() : S_OK;
}

HRESULT TevrinAlgorithm::ReportScaleWarning(double spacing, double scale) const {
  if (!spatialReference) return S_OK;
  double largest = -1.0;
  for (ISpatialReference* reference : touchedSpatialReferences_) {
    double length = 0;
    RETURN_IF_FAILED(MeasureTolerance(reference, spatialReference.Get(), length));
    if (length > (1 / kLeastSpacing) * spacing) largest = std::max(largest, length);
  }
  if (largest < 0) return S_OK;
  return RaiseError(kWarningSpacingTooSmall, ITevrinAlgorithm::kIid,
                    WithFiveDecimals(largest * kLeastSpacing / (scale > 0 ? scale : 1.0)));
}

}  // namespace tevrin
