/*
 * Matches the diagram behind each host event against the stored triggers, and calls a hook of the
 * derived class when one fits. Putting a trigger on connects the event sinks, which then stay
 * connected until the destructor. The dataset events meet in OnDatasetChangeB; it and
 * OnAlgorithmExecuted go through Reapply, which checks the trigger and the parameters before the
 * hook runs. While allClassesTrigger_ is not 0 both trigger tables are empty, because setting it
 * clears them and the puts add nothing until it is 0 again.
 */
#include "framework/interactive_update.h"

#include "component/creation.h"

namespace tevrin {
namespace {

struct DiagramIdentity {
  BString className;
  BString diagramName;
  // Whether both names could be read; one that could not stays empty.
  bool isWhole = false;
};

// Fails only when the diagram, its properties or its class object cannot be reached. A name that
// cannot be read still gives S_OK, so a caller that needs both names must look at isWhole.
HRESULT ReadIdentity(ITevrinLayer* layer, DiagramIdentity& identity) {
  const auto diagram = Fetch(layer, &ITevrinLayer::GetDiagram);
  const auto properties = Query<IDiagramProperties>(diagram);
  if (!properties) return E_FAIL;
  ComPtr<IUnknown> classObject;
  RETURN_IF_FAILED(properties->GetClassObject(classObject.Put()));
  const auto named = Query<INamedObject>(classObject);
  if (!named) return E_FAIL;
  const bool hasClassName = Succeeded(named->GetName(identity.className.Put()));
  // The read stands to the left of && so that the diagram name is fetched even when the class name
  // was not.
  identity.isWhole = Succeeded(diagram->GetDiagramName(identity.diagramName.Put())) && hasClassName;
  return S_OK;
}

// Class "Roads" and diagram "North" give the key "Roads;North".
String DiagramKey(BSTR className, BSTR diagramName) {
  return String(TextOf(className)).append(u";").append(TextOf(diagramName));
}

// The presence of a key is the trigger; the stored bool is not read. Only -1 inserts, any other
// value removes.
void Switch(Hash<String, bool>& triggers, const String& key, VARIANT_BOOL on) {
  if (IsTrue(on)) {
    triggers.Insert(key, true);
  } else {
    triggers.Remove(key);
  }
}

}  // namespace

TevrinAlgorithmInteractiveUpdate::TevrinAlgorithmInteractiveUpdate(IUnknown* outer, const AlgorithmInfo& info)
    : Implements(outer, info) {}

TevrinAlgorithmInteractiveUpdate::~TevrinAlgorithmInteractiveUpdate() {
  Guarded([&] { return DisconnectEventSinks(); });
}

// An empty class name stands for all classes. Putting it, on or off, also forgets every single
// trigger, so ("", 0) leaves nothing watched.
HRESULT TevrinAlgorithmInteractiveUpdate::PutClassTrigger(BSTR className, VARIANT_BOOL on) {
  if (allClassesTrigger_ != VARIANT_FALSE && IsTrue(on)) return S_OK;
  return Guarded([&] {
    if (IsTrue(on)) ConnectEventSinks();
    if (TextOf(className).empty()) {
      classTriggers_.RemoveAll();
      attributeTriggers_.RemoveAll();
      allClassesTrigger_ = on;
    } else {
      Switch(classTriggers_, TextOf(className), on);
    }
    return S_OK;
  });
}

// While all classes are on, an off is passed over as well: the table is empty then and has no
// entry to remove.
HRESULT TevrinAlgorithmInteractiveUpdate::PutAttributeTrigger(BSTR className, BSTR diagramName, VARIANT_BOOL on) {
  if (allClassesTrigger_ != VARIANT_FALSE) return S_OK;
  return Guarded([&] {
    if (IsTrue(on)) ConnectEventSinks();
    Switch(attributeTriggers_, DiagramKey(className, diagramName), on);
    return S_OK;
  });
}

HRESULT TevrinAlgorithmInteractiveUpdate::GetClassTrigger(BSTR className, VARIANT_BOOL* on) {
  return Guarded(
      [&] { return HandOut(IsTrue(allClassesTrigger_) || classTriggers_.Contains(String(TextOf(className))), on); });
}

// With either name empty the question becomes one about the class. Otherwise only an entry for
// this very pair counts.
HRESULT TevrinAlgorithmInteractiveUpdate::GetAttributeTrigger(BSTR className, BSTR diagramName, VARIANT_BOOL* on) {
  if (IsTrue(allClassesTrigger_) || TextOf(className).empty() || TextOf(diagramName).empty()) {
    return GetClassTrigger(className, on);
  }
  return Guarded([&] { return HandOut(attributeTriggers_.Contains(DiagramKey(className, diagramName)), on); });
}

HRESULT TevrinAlgorithmInteractiveUpdate::EnrolDiagram() {
  DiagramIdentity identity;
  if (const HRESULT status = ReadIdentity(layer.Get(), identity); Failed(status)) {
    SkipEndExecute();
    return status;
  }
  // updateFlag is the switch itself, so a run with the flag off removes the entry that an earlier
  // run made for the same diagram.
  return PutAttributeTrigger(identity.className.Get(), identity.diagramName.Get(), updateFlag);
}

// The class-wide switch is tested first because it needs nothing from the diagram. After that both
// names must be readable, even for a match by class alone. A diagram name that was read but is
// empty can match by class, not by pair.
bool TevrinAlgorithmInteractiveUpdate::IsTriggeredBy(ITevrinLayer* target) const {
  if (IsTrue(allClassesTrigger_)) return true;
  DiagramIdentity identity;
  if (Failed(ReadIdentity(target, identity)) || !identity.isWhole || identity.className.IsEmpty()) return false;
  return classTriggers_.Contains(String(identity.className.View())) ||
         (!identity.diagramName.IsEmpty() &&
          attributeTriggers_.Contains(DiagramKey(identity.className.Get(), identity.diagramName.Get())));
}

// An event that arrives in the middle of the object's own run is passed over.
HRESULT TevrinAlgorithmInteractiveUpdate::Reapply(ITevrinLayer* target, const std::function<HRESULT()>& hook) {
  // The null test comes first because IsTriggeredBy reads from the target. It also catches a
  // laid-out layer that is no ITevrinLayer.
  if (!target || IsInRun() || !IsTriggeredBy(target)) return S_OK;
  // The scope needs its name: an unnamed one would end on this line, before the hook runs.
  const RunScope scope(*this, target, nullptr);
  RETURN_IF_FAILED(CheckParameters());
  return hook();
}

HRESULT TevrinAlgorithmInteractiveUpdate::OnDatasetChangeA(IUnknown* sender, ITevrinLayer* edited,
                                                           ITevrinFeatureCursor* changed) {
  return OnDatasetChangeB(sender, edited, changed, nullptr);
}

HRESULT TevrinAlgorithmInteractiveUpdate::OnDatasetChangeB(IUnknown* /*sender*/, ITevrinLayer* edited,
                                                           ITevrinFeatureCursor* changed, IUnknown* extra) {
  // The hook takes the cursor by reference, so an event without one must end here.
  if (!changed) return S_OK;
  return Guarded([&] { return Reapply(edited, [&] { return ReapplyForDatasetChange(*changed, extra); }); });
}

// Wraps the two features, the second one first, in a new feature set, so that the hook sees the
// same kind of cursor as for the other dataset events. The cursor and the builder are two
// interfaces of one object. The hook gets a null extra on this path.
HRESULT TevrinAlgorithmInteractiveUpdate::OnDatasetChangeC(IUnknown* sender, ITevrinLayer* edited, IUnknown* feature,
                                                           IUnknown* /*extra*/, IUnknown* secondFeature) {
  return Guarded([&] {
    const auto changed = CreateObject<ITevrinFeatureCursor>(FeatureSetObject);
    const auto builder = Query<IFeatureSetBuild>(changed);
    // S_FALSE is a success code, so the event is passed over without an error to the sender.
    if (!builder) return S_FALSE;
    builder->AddFeature(Query<ITevrinInMemoryFeature>(secondFeature).Get());
    builder->AddFeature(Query<ITevrinInMemoryFeature>(feature).Get());
    return OnDatasetChangeA(sender, edited, changed.Get());
  });
}

HRESULT TevrinAlgorithmInteractiveUpdate::OnAlgorithmExecuted(ILayer* laidOut, ITevrinAlgorithm* algorithm) {
  return Guarded(
      [&] { return Reapply(Query<ITevrinLayer>(laidOut).Get(), [&] { return ReapplyAfterAlgorithm(algorithm); }); });
}

// Once for the life of the object.
HRESULT TevrinAlgorithmInteractiveUpdate::ConnectEventSinks() {
  if (datasetEventConnector_ || algorithmEventConnector_) return S_FALSE;
  const auto source = CreateObject<ITevrinEventSource>(TevrinEventSource);
  if (!source) return E_FAIL;
  // Both are made before either is kept, so that a lack of memory leaves the next trigger free to try again.
  auto forEdits = CreateObject<IEventConnector>(DatasetEventConnectorObject);
  algorithmEventConnector_ = CreateObject<IEventConnector>(AlgorithmEventConnectorObject);
  datasetEventConnector_ = std::move(forEdits);

  // The sink's static type supplies the interface id, so the casts below matter: each picks the
  // base whose address belongs to that id.
  const auto connect = [&]<class Sink>(const ComPtr<IEventConnector>& connector, Sink* sink) {
    return connector ? connector->Connect(sink, Sink::kIid, source.Get()) : S_OK;
  };
  RETURN_IF_FAILED(connect(datasetEventConnector_, static_cast<ITevrinDatasetEvents*>(this)));
  return connect(algorithmEventConnector_, static_cast<ITevrinAlgorithmEvents*>(this));
}

HRESULT TevrinAlgorithmInteractiveUpdate::DisconnectEventSinks() {
  if (!datasetEventConnector_ && !algorithmEventConnector_) return S_OK;
  const auto source = CreateObject<ITevrinEventSource>(TevrinEventSource);
  if (!source) return E_FAIL;
  HRESULT status = S_OK;
  for (ComPtr<IEventConnector>* connector : {&datasetEventConnector_, &algorithmEventConnector_}) {
    // The member is emptied before Disconnect is called, so a call that comes back into this
    // object finds no connector there. The temporary holds the connector until the statement ends.
    if (*connector) status = std::exchange(*connector, nullptr)->Disconnect(source.Get());
  }
  return status;
}

}  // namespace tevrin
