// The frame of a run.
#include "component/creation.h"
#include "framework/algorithm.h"
#include "tevrinlib/shapes.h"

namespace tevrin {
namespace {

constexpr double kUndefinedReferenceTolerance = 1e-10;

ComPtr<IAlgorithmRunNotifier> RunNotifierOf(ITevrinLayer* layer) {
  const auto diagramClass = Fetch(Fetch(layer, &ITevrinLayer::GetDiagram), &ITevrinDiagram::GetDiagramClass);
  return Query<IAlgorithmRunNotifier>(Fetch(diagramClass, &ITevrinDiagramClass::GetDataset));
}

// A tenth of the reference's own tolerance, where it has a valid one.
double WorkingToleranceOf(ISpatialReference* reference) {
  const auto kindSource = Query<ISpatialReferenceKind>(reference);
  const auto toleranceSource = Query<ISpatialTolerance>(reference);
  ReferenceKind kind{};
  double reported = 0;
  if (kindSource && Succeeded(kindSource->GetKind(&kind)) && kind == ReferenceKind::ValidTolerance &&
      Affirms(reference, &ISpatialReference::GetHasTolerance) && toleranceSource &&
      Succeeded(toleranceSource->GetTolerance(nullptr, &reported))) {
    return reported * 0.1;
  }
  return Query<IUndefinedReference>(reference) ? kUndefinedReferenceTolerance : TevrinAlgorithm::kDefaultTolerance;
}

}  // namespace

TevrinAlgorithm::RunScope::RunScope(TevrinAlgorithm& algorithm, ITevrinLayer* diagramLayer, ICancelSignal* cancel)
    : algorithm_(algorithm), keepAlive_(algorithm.outerUnknown) {
  algorithm.layer = diagramLayer;
  algorithm.cancelSignal = cancel;
  algorithm.continueFlag = VARIANT_TRUE;
  algorithm.writtenShapes_.Reset();
}

TevrinAlgorithm::RunScope::~RunScope() {
  algorithm_.anchorNode_ = nullptr;
  algorithm_.touchedSpatialReferences_.ReleaseAll();
  algorithm_.lastTable_.Reset();
  algorithm_.lastTableReference_.Reset();
  algorithm_.writtenShapes_.Reset();
  algorithm_.gathered_ = nullptr;
  algorithm_.mapReferenceTable_.Reset();
  algorithm_.spatialReference.Reset();
  algorithm_.layer.Reset();
  algorithm_.cancelSignal.Reset();
}

HRESULT TevrinAlgorithm::RunLayout(ITevrinLayer* diagramLayer, ICancelSignal* cancel) {
  if (!diagramLayer) return E_POINTER;
  if (IsInRun()) return E_FAIL;
  // A listener may let go of the algorithm before the run has ended.
  const ComPtr<IUnknown> keepAlive(outerUnknown);
  return Guarded([&] {
    HRESULT status = S_OK;
    {
      const RunScope scope(*this, diagramLayer, cancel);
      if (!BeginExecute()) return S_FALSE;
      status = Guarded([&] { return Execute(); });
    }
    if (endsWithEndExecute_) EndExecute(diagramLayer);
    return status;
  });
}

bool TevrinAlgorithm::BeginExecute() {
  endsWithEndExecute_ = true;
  anchorEnabled = Selection::None;
  anchorPosition_.SetEmpty();
  extentBefore.Reset();
  extentAfter.Reset();

  VARIANT_BOOL proceed = VARIANT_TRUE;
  if (const auto notifier = RunNotifierOf(layer.Get())) {
    notifier->NotifyExecuting(Query<ILayer>(layer).Get(), Query<ITevrinAlgorithm>(NonDelegatingUnknown()).Get(),
                              &proceed);
    // A service that cannot be made, not even for want of memory, has nothing to clear, and the run goes on.
    Guarded([] {
      if (const auto errors = CreateObject<IErrorRaiser>(ErrorRaiserObject)) errors->Clear();
      return S_OK;
    });
  }
  return proceed != VARIANT_FALSE;
}

HRESULT TevrinAlgorithm::Execute() {
  RETURN_IF_FAILED(CheckParameters());
  RETURN_IF_FAILED(PrepareSpatialContext());
  GatheredFeatures features;
  HRESULT status = Gather(features);
  if (Succeeded(status)) {
    RecordExtent(features, Moment::Before);
    gathered_ = &features;
    status = Layout(features);
    gathered_ = nullptr;
  }
  RecordExtent(features, Moment::After);
  return status;
}

HRESULT TevrinAlgorithm::CheckParameters() { return Parameters().AllFinite() ? S_OK : E_INVALIDARG; }

HRESULT TevrinAlgorithm::PrepareSpatialContext() {
  ComPtr<ITevrinDiagram> diagram;
  RETURN_IF_FAILED(layer->GetDiagram(diagram.Put()));
  const auto spatialInfo = Query<ISpatialInfo>(diagram);
  if (!spatialInfo) return E_FAIL;
  tolerance = kDefaultTolerance;
  RETURN_IF_FAILED(spatialInfo->GetSpatialReference(spatialReference.Put()));
  if (!spatialReference) return E_FAIL;
  tolerance = WorkingToleranceOf(spatialReference.Get());
  return S_OK;
}

HRESULT TevrinAlgorithm::GatherSelection(GatheredFeatures& features, GatherOptions options) {
  options.heedContainers = heedContainers;
  const bool startsEmpty = features.nodes.empty();
  const HRESULT status =
      GetSelectedElements(layer.Get(), features.nodes, features.links, features.others, options, anchorEnabled);
  // That gathering leaves out every node that is placed on a link.
  if (startsEmpty && Succeeded(status)) features.nodesOffLinks = features.nodes.size();
  return status;
}

void TevrinAlgorithm::RecordExtent(const GatheredFeatures& features, Moment moment) {
  WKSEnvelope box;
  // After a layout that noted nothing, such as one that moved its features through the host, every feature is asked
  // as before it, without a look into the empty notes for each.
  if (moment == Moment::After && !writtenShapes_.IsEmpty()) {
    // What the write-back has noted needs no question to the host. The other features, such as drawings, are always
    // asked.
    writtenShapes_.UniteInto(box, GatheredList::Nodes, features.nodes,
                             [&](ITevrinInMemoryFeature* node) { return ExtentOfFeature(node); });
    // As links, whose shapes are not asked whether they are points, as before the layout.
    writtenShapes_.UniteInto(box, GatheredList::Links, features.links,
                             [&](ITevrinInMemoryFeatureLink* link) { return ExtentOfFeature(link); });
  } else {
    box = ExtentOfFeatureList(features.nodes);
    box.Unite(ExtentOfFeatureList(features.links));
  }
  box.Unite(ExtentOfFeatureList(features.others));
  RecordTouchedExtent(box, moment);
}

void TevrinAlgorithm::RecordTouchedExtent(const WKSEnvelope& box, Moment moment) {
  if (!box.IsEmpty()) (moment == Moment::Before ? extentBefore : extentAfter) = MakeExtent(box, spatialReference.Get());
}

WKSEnvelope TevrinAlgorithm::ExtentOfFeature(ITevrinInMemoryFeature* feature) const {
  return spatialReference ? EnvelopeOf(feature, spatialReference.Get()) : WKSEnvelope();
}

WKSEnvelope TevrinAlgorithm::ExtentOfFeature(ITevrinInMemoryFeatureLink* link) const {
  return spatialReference ? EnvelopeOf(link, spatialReference.Get()) : WKSEnvelope();
}

WKSEnvelope TevrinAlgorithm::ExtentOfFeatureList(const NodeFeatures& nodes) const {
  return spatialReference ? EnvelopeOfAll(nodes, spatialReference.Get()) : WKSEnvelope();
}

WKSEnvelope TevrinAlgorithm::ExtentOfFeatureList(const LinkFeatures& links) const {
  return spatialReference ? EnvelopeOfAll(links, spatialReference.Get()) : WKSEnvelope();
}

WKSEnvelope TevrinAlgorithm::ExtentOfFeatureList(const OtherFeatures& features) const {
  return spatialReference ? EnvelopeOfAll(features, spatialReference.Get()) : WKSEnvelope();
}

void TevrinAlgorithm::EndExecute(ITevrinLayer* diagramLayer) {
  if (const auto notifier = RunNotifierOf(diagramLayer)) {
    notifier->NotifyExecuted(Query<ILayer>(diagramLayer).Get(), Query<ITevrinAlgorithm>(NonDelegatingUnknown()).Get());
  }
  if (const auto record = Query<IDiagramAlgorithmInfo>(Fetch(diagramLayer, &ITevrinLayer::GetInMemoryDiagram))) {
    record->PutLastAlgorithm(classIdText_.Get());
  }
  // The layer is refreshed also when the relations cannot be, not even for want of memory.
  Guarded([&] {
    if (const auto relations = CreateObject<IRelationRefresh>(RelationControllerObject)) {
      relations->Refresh(0, diagramLayer);
    }
    return S_OK;
  });
  diagramLayer->Refresh();
}

}  // namespace tevrin
