/*
 * Makes a chosen host call fail by writing interceptors into the interface tables of the host's
 * classes. The constructor gathers sample objects, and StepIn asks each for every listed
 * interface, saves the table entries in originals_ and overwrites them. From then on a call lands
 * in Interceptor::Call, which counts it, fails it or hands it to the saved function. FailCall arms
 * the count for the length of one body, and the destructor puts the tables back. The state is
 * shared through one global pointer without locks, so host calls must stay on one thread.
 */
#include "support/host_faults.h"

#include <sys/mman.h>
#include <unistd.h>

#include <bit>

#include "component/creation.h"
#include "host/geometry/shapes.h"

namespace tevrin::test {
namespace {

// Carries the types alone, so that a lambda can deduce them as a pack.
template <class... Interfaces>
struct InterfaceList {};

// A new interface of the host belongs here.
using HostInterfaces = InterfaceList<
    IFields, IRowBuffer, IRelatedObjectSource, ITevrinDataset, IAlgorithmRunNotifier, ITevrinDiagramClass,
    ITevrinDiagram, IDiagramOptions, IDiagramCompanion, ITevrinInMemoryDiagram, IDiagramAlgorithmInfo, ITevrinLayer,
    ILayerFeatureSet, ITevrinRelationController, IRelationRefresh, ITevrinFeatureCursor, IElementClass,
    ITevrinInMemoryFeature, ITevrinInMemoryFeatureNode, ITevrinInMemoryFeatureLink, INodeShape, INodeSymbol,
    ITreeNodeRole, ILinkEndPoints, IAttachedNode, IGeometry, IExtentRect, IShapePoint, IShapeLine, IShapePolyline,
    IShapeVertexList, IShapeCollection, IShapeCurveBuilder, IShapeTopology, IShapeRelations, IShapeArea, IErrorRaiser,
    ISpatialReference, ISpatialReferenceKind, ISpatialTolerance, ISpatialReferenceMatch, ISpatialInfo, IExtentSource,
    IAttachmentHost, IFeatureExtent, INamedObject, IDiagramProperties, ILayerSearch, ILayerUpdate, IEventConnector,
    IField, IFieldCopy, IFieldDefinitionEdit, IGeometryDefinitionEdit, IElementClassData, IEnumElementClass,
    IElementClassFinder, ITevrinDiagramTemplate, IElementClassAccess, INodeOnLinkFactory, ISublayerCollection,
    ISublayerClass, ISublayerSelection, IDiagramProperty, IDiagramPropertySet, IControlPointTransform>;

constexpr GUID kHostClasses[] = {ShapePointObject,
                                 ShapePolylineObject,
                                 ShapeLineObject,
                                 ExtentRectObject,
                                 ControlPointTransformObject,
                                 RelationControllerObject,
                                 ErrorRaiserObject,
                                 FieldObject,
                                 DatasetEventConnectorObject,
                                 AlgorithmEventConnectorObject};

constexpr size_t kAddRefSlot = 1;
constexpr size_t kReleaseSlot = 2;
// Room for the longest interface. One with more slots makes interceptors.at() throw in StepIn.
constexpr size_t kMostSlots = 32;

// A pointer to a virtual function holds the place of its table entry, and one added to I comes after I's own.
template <class I>
size_t SlotCount() {
  // Never created; only the place of its added function is of interest.
  struct Extended : I {
    virtual void PastTheEnd() = 0;
  };
  return std::bit_cast<std::array<size_t, 2>>(&Extended::PastTheEnd)[0] / sizeof(void*);
}

void** TableOf(void* object) { return *static_cast<void***>(object); }

// The page stays writable: it may be shared with data that always was.
void Overwrite(void** entry, void* function) {
  const auto pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // mprotect takes only an address at the start of a page, so this rounds down to it.
  char* page = reinterpret_cast<char*>(entry) - reinterpret_cast<uintptr_t>(entry) % pageSize;
  if (mprotect(page, pageSize, PROT_READ | PROT_WRITE) != 0) throw std::runtime_error("cannot change a table");
  *entry = function;
}

// Interceptors are plain functions with no place for state, and find it here. Hence only one
// HostFaults may live at a time.
HostFaults* active = nullptr;

}  // namespace

struct Interceptor {
  // Takes more words and numbers than any operation has, and so passes the arguments of each on untouched.
  template <size_t Slot, class... Arguments>
  [[gnu::no_sanitize_address]] static HRESULT Call(void* object, Arguments... arguments) {
    // An object has a separate table for each interface base, so table address and slot together
    // identify the replaced function.
    const auto original =
        reinterpret_cast<HRESULT (*)(void*, Arguments...)>(active->originals_.at(TableOf(object) + Slot));
    // Whatever the host calls while it works passes uncounted, including calls that come back to
    // it through a callback.
    if (active->isInsideHost_) return original(object, arguments...);
    // Fails before the original runs, so output arguments stay as the caller left them. The count
    // is then -1, which lets all later calls through.
    if (active->remaining_ >= 0 && active->remaining_-- == 0) return E_FAIL;
    active->isInsideHost_ = true;
    const HRESULT status = original(object, arguments...);
    active->isInsideHost_ = false;
    return status;
  }

  // Makes one function per slot, because a call does not tell which entry it came through.
  template <size_t... Slots>
  static std::array<void*, kMostSlots> ForSlots(std::index_sequence<Slots...> /*slots*/) {
    using Word = void*;
    // Numbers travel in registers of their own, so their place after the words does not matter.
    return {reinterpret_cast<void*>(
        &Call<Slots, Word, Word, Word, Word, Word, Word, Word, Word, Word, double, double, double, double>)...};
  }
};

// A table belongs to a class and not to an object, so one sample of each class also covers the
// objects created later.
HostFaults::HostFaults(const TestDiagram& sample) {
  const host::Diagram& diagram = *sample.diagram;
  std::vector<ComPtr<IUnknown>> objects = {
      Query<IUnknown>(sample.layer),         Query<IUnknown>(sample.diagram),
      Query<IUnknown>(diagram.diagramClass), Query<IUnknown>(diagram.diagramClass->dataset),
      Query<IUnknown>(diagram.nodeClass),    diagram.reference,
      host::NewMultipoint({}, nullptr),      Query<IUnknown>(MakeObject<host::DiagramProperty>(Variant()))};
  for (host::Feature* feature : diagram.Features()) objects.emplace_back(feature->AsInterface());
  for (const GUID& classId : kHostClasses) objects.push_back(CreateObject<IUnknown>(classId));
  ComPtr<ITevrinFeatureCursor> cursor;
  host::OpenCursorOver({}, cursor.Put());
  ComPtr<IGeometry> area;
  Query<IShapeTopology>(host::NewPolyline({{0, 0}, {1, 1}}, nullptr))->Buffer(1, area.Put());
  ComPtr<ILayer> sublayer;
  sample.layer->GetSublayer(0, sublayer.Put());
  objects.insert(objects.end(),
                 {cursor, area, sublayer, Fetch(sample.diagram, &IElementClassAccess::OpenElementClasses)});

  // Must come before the first StepIn: its own interface queries already run through entries that
  // were just replaced, and those read active.
  active = this;
  for (const auto& object : objects) StepIn(object.Get());
}

// The tables go back first, since an interceptor called with active null would crash.
HostFaults::~HostFaults() {
  for (const auto& [entry, original] : originals_) *entry = original;
  active = nullptr;
}

void HostFaults::StepIn(IUnknown* object) {
  static const auto interceptors = Interceptor::ForSlots(std::make_index_sequence<kMostSlots>());
  const auto stepInFor = [&]<class I>(const ComPtr<I>& answer) {
    // An object without the interface gives a null answer, and the loop does not start.
    for (size_t slot = 0; answer && slot < SlotCount<I>(); ++slot) {
      void** entry = TableOf(answer.Get()) + slot;
      // These two answer a count and not a status, so E_FAIL would mean nothing there.
      if (slot == kAddRefSlot || slot == kReleaseSlot) continue;
      // Objects of one class share entries, and an entry met again already holds the interceptor.
      // emplace keeps the first value; storing the second would make the interceptor call itself
      // forever.
      if (originals_.emplace(entry, *entry).second) Overwrite(entry, interceptors.at(slot));
    }
  };
  [&]<class... I>(InterfaceList<I...>) { (stepInFor(Query<I>(object)), ...); }(HostInterfaces());
}

bool HostFaults::FailCall(long n, const std::function<void()>& body) {
  remaining_ = n;
  body();
  // Disarms the count and reads it in one step. If the body makes 3 calls and n is 5, 2 remains
  // and the answer is false, so a test can raise n from 0 until it gets false.
  return std::exchange(remaining_, -1) < 0;
}

}  // namespace tevrin::test
