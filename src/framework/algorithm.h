// The base of every algorithm: the operations that all share, the frame of a run, and the services that a layout body
// and its engine call during one.
//
// A run goes: BeginExecute, CheckParameters, PrepareSpatialContext, Gather, RecordExtent, Layout, RecordExtent,
// EndExecute. A class overrides Layout, and the other steps only where it differs. Inside a run anything may throw;
// the frame turns that into a status and gives back what the run held.
#pragma once

#include "containers/simple_array.h"
#include "framework/cancel_poller.h"
#include "framework/parameters.h"
#include "framework/unknown.h"
#include "framework/written_shapes.h"
#include "interfaces/attributes.h"
#include "resources/display_names.h"
#include "tevrin/algorithm.h"
#include "tevrinlib/gathering.h"
#include "tevrinlib/layout_graph.h"

namespace tevrin {

// What is fixed for a class.
struct AlgorithmInfo {
  std::u16string_view className;
  GUID classId;
  DisplayName displayName;
  // The graph builder marks the diagram's roots, and the ends of its main lines.
  bool classFlag1 = false;
  bool classFlag2 = false;
  // The default of "Heed containers".
  bool heedContainers = false;
};

struct GatheredFeatures {
  NodeFeatures nodes;
  LinkFeatures links;
  OtherFeatures others;
  // How many nodes, from the first on, the gathering has found not to be placed on a link. A class that puts other
  // nodes before them must set it back.
  int nodesOffLinks = 0;
  // Filled only by the classes that ask for them.
  LinkSet blockades;
};

enum class Moment { Before, After };
enum class Edges { Undirected, Directed };
// Roots come first in each order, by name. ByName then has the nodes without incoming links before the others.
enum class NodeOrder { ByName, ByDescendingDegree, ByAscendingDegree };
enum class SelfLoops { Leave, SetAside };
enum class LinkVertices { Skip, Load };
enum class VertexCleanUp { Off, On };
enum class RelatedFallback { Off, On };

// What BuildContainerGraph adds to a graph.
struct ContainerGraph {
  // The nodes made for the containers that are no node features.
  NodeList containerNodes;
  NodeList members;
  // The links inside a container or across its border, which have left the graph's list.
  LinkList setAsideLinks;
};

class TevrinAlgorithm : public Implements<Unknown, ITevrinAlgorithm, ITevrinAlgorithmContextImpl>, public CancelPoller {
 public:
  static constexpr double kDefaultTolerance = 1e-5;

  TevrinAlgorithm(IUnknown* outer, const AlgorithmInfo& info);

  std::u16string_view GetImplementationName() const override { return info_.className; }
  HRESULT GetClassId(GUID* classId) override { return HandOut(info_.classId, classId); }

  HRESULT IsEnabledFor(ITevrinLayer* diagramLayer, VARIANT_BOOL* enabled) override;
  HRESULT GetHostFlag1(VARIANT_BOOL* flag) override { return HandOut(hostFlag1_, flag); }
  HRESULT PutHostFlag1(VARIANT_BOOL flag) override { return Store(hostFlag1_, flag); }
  HRESULT GetHostFlag2(VARIANT_BOOL* flag) override { return HandOut(hostFlag2_, flag); }
  HRESULT PutHostFlag2(VARIANT_BOOL flag) override { return Store(hostFlag2_, flag); }
  HRESULT GetHostObject(IUnknown** object) override { return hostObject_.CopyTo(object); }
  HRESULT PutHostObject(IUnknown* object) override { return Store(hostObject_, object); }
  HRESULT GetDisplayName(BSTR* name) override { return HandOutText(displayName_, name); }
  HRESULT PutDisplayName(BSTR name) override;
  HRESULT GetClassFlag1(VARIANT_BOOL* flag) override { return HandOut(info_.classFlag1, flag); }
  HRESULT GetClassFlag2(VARIANT_BOOL* flag) override { return HandOut(info_.classFlag2, flag); }
  HRESULT GetParameterSet(INamedValueSet** set) override;
  HRESULT PutParameterSet(INamedValueSet* set) override;
  HRESULT GetClassIdText(BSTR* text) override { return classIdText_.CopyTo(text); }
  // An object that is already running fails with E_FAIL.
  HRESULT RunLayout(ITevrinLayer* diagramLayer, ICancelSignal* cancel) override;
  HRESULT GetTouchedExtents(IExtentRect** before, IExtentRect** after) override;

  // ---- The layout graph (graph_building.cpp, container_graph.cpp)

  // One node for each node feature and one link for each link feature. Dangling links and self loops head the link
  // list, attached to nothing and not to be written back. A cancel leaves the lists empty, and is no failure.
  HRESULT BuildLayoutGraph(const GatheredFeatures& features, Edges edges, NodeOrder order, LayoutGraph& graph,
                           SelfLoops loops = SelfLoops::Leave);
  // Its first two steps. The nodes are listed in gathering order.
  void BuildNodeList(const NodeFeatures& features, LayoutGraph& graph);
  void BuildLinkList(const LinkFeatures& features, Edges edges, LinkVertices vertices, LayoutGraph& graph);
  // An unlisted node, entered into the feature-to-node map. Null for a feature that cannot be located.
  AlgTevNode* NewNodeFor(ITevrinInMemoryFeature* feature, LayoutGraph& graph) const;
  // The same, for a caller that has the feature's symbol already: null where it has none.
  AlgTevNode* NewNodeFor(ITevrinInMemoryFeature* feature, INodeSymbol* symbol, LayoutGraph& graph) const;

  // Gives each container a node whose `container` holds its members, in a directed graph.
  void BuildContainerGraph(ITevrinRelationController* controller, const OtherFeatures& containers, LayoutGraph& graph,
                           ContainerGraph& result);

  // The factor that turns spacing parameters into map units.
  double UnitScale(const LayoutGraph& graph) const { return absoluteUnits ? 1.0 : graph.meanWidth; }

  // ---- Fitting (fitting.cpp). Elements that are not written back are neither measured nor moved.

  HRESULT RecordOriginalExtent(const NodeList& nodes, const LinkList& links);
  HRESULT RecordOriginalExtentIfRelative(const NodeFeatures& nodes, const LinkFeatures& links);
  // Maps the elements into the area that they had, keeping their new proportions and a single root's place.
  HRESULT FitToOriginalExtent(const NodeList& nodes, const LinkList& links);

  // ---- The write-back (write_back.cpp)

  // A link without vertices becomes straight, and a self loop that is not to be written back follows its node. When
  // any coordinate is not finite, nothing is written: E_FAIL.
  HRESULT ApplyGeometries(const NodeList& nodes, const LinkList& links, VertexCleanUp cleanUp);
  // The usual end of a layout: fits unless the units are absolute, and writes back. Nothing after a cancel.
  HRESULT FitAndApply(const LayoutGraph& graph, VertexCleanUp cleanUp);
  HRESULT CheckExtentProjectable(const WKSEnvelope& box) const;

  // Notes the spatial reference of the feature's table as one that the run touches.
  HRESULT RegisterFeatureSpatialReference(ITevrinInMemoryFeature* feature, ComPtr<ISpatialReference>* found = nullptr);
  HRESULT ProjectToFeatureSpatialReference(ITevrinInMemoryFeature* feature, IGeometry* geometry);

  // Raises kWarningSpacingTooSmall when the smallest spacing of the layout, in map units, is under five times the
  // tolerance of a touched reference. The scale is the factor that turned the parameter into that spacing.
  HRESULT ReportScaleWarning(double spacing, double scale) const;

  // ---- The touched extents (execute.cpp). An empty box records nothing.

  void RecordTouchedExtent(const WKSEnvelope& box, Moment moment);

  // Each list is walked in one call, which reads every feature's box in place.
  WKSEnvelope ExtentOfFeatureList(const NodeFeatures& nodes) const;
  WKSEnvelope ExtentOfFeatureList(const LinkFeatures& links) const;
  WKSEnvelope ExtentOfFeatureList(const OtherFeatures& features) const;

  // ---- Held only during a run, like cancelSignal

  ComPtr<ITevrinLayer> layer;
  ComPtr<ISpatialReference> spatialReference;

  // The distance, in map units, within which two points count as one.
  double tolerance = kDefaultTolerance;
  // What the gathering found selected. With a selection, the fit keeps a single root in place.
  Selection anchorEnabled = Selection::None;

  // ---- Settings that the services read, and that a class may list among its parameters

  bool heedContainers;
  bool absoluteUnits = true;
  bool rotateNodeSymbols = false;

 protected:
  // Holds the references of a run and gives them back on every path. It also keeps the algorithm itself alive.
  class RunScope {
   public:
    RunScope(TevrinAlgorithm& algorithm, ITevrinLayer* diagramLayer, ICancelSignal* cancel);
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    ~RunScope();

   private:
    TevrinAlgorithm& algorithm_;
    ComPtr<IUnknown> keepAlive_;
  };

  virtual ParameterTable Parameters() { return {}; }

  // The answer for a layer that is there and editable; it starts as true.
  virtual HRESULT IsEnabledForEditable(ITevrinLayer* /*diagramLayer*/, bool& /*enabled*/) { return S_OK; }
  // That of the layouts that arrange nodes: there are at least two.
  static HRESULT HasTwoNodes(ITevrinLayer* diagramLayer, bool& enabled);

  // Everything between BeginExecute and EndExecute: the five steps below, unless a class has a road of its own.
  virtual HRESULT Execute();
  // Refuses a number that is not finite.
  virtual HRESULT CheckParameters();
  HRESULT PrepareSpatialContext();
  virtual HRESULT Gather(GatheredFeatures& features) { return GatherSelection(features, {}); }
  virtual void RecordExtent(const GatheredFeatures& features, Moment moment);
  virtual HRESULT Layout(const GatheredFeatures& /*features*/) { return S_OK; }

  // GetSelectedElements on the run's layer; it heeds containers as the object is set.
  HRESULT GatherSelection(GatheredFeatures& features, GatherOptions options);
  // Lets this run end without EndExecute, as if it had never begun.
  void SkipEndExecute() { endsWithEndExecute_ = false; }
  bool IsInRun() const { return static_cast<bool>(layer); }

  ComPtr<IExtentRect> extentBefore;
  ComPtr<IExtentRect> extentAfter;

 private:
  // Answers whether the run may go ahead.
  bool BeginExecute();
  void EndExecute(ITevrinLayer* diagramLayer);
  WKSEnvelope ExtentOfFeature(ITevrinInMemoryFeature* feature) const;
  WKSEnvelope ExtentOfFeature(ITevrinInMemoryFeatureLink* link) const;

  // Answers the number of roots.
  int OrderNodes(NodeList& nodes, Edges edges, NodeOrder order) const;
  HRESULT SetOriginalExtent(WKSEnvelope box, int elementCount);
  HRESULT WriteNodes(const NodeList& nodes, WKSEnvelope& written);
  HRESULT WriteLinks(const LinkList& links, VertexCleanUp cleanUp);
  // Projects into the reference of the feature's table, and says whether that is the run's own reference. The table
  // that the graph builder found for the feature, where it is given, spares the question when it was the last one
  // asked about, since a feature keeps its table.
  HRESULT ProjectForWriting(ITevrinInMemoryFeature* feature, const IUnknown* knownTable, IGeometry& geometry,
                            bool& sharesMapReference);
  // Asks without noting the reference as touched, for a link that is written without a geometry.
  bool SharesMapReference(ITevrinInMemoryFeature* feature, const IUnknown* knownTable);
  // A link written with a line gives the line's vertex list, which must fit its ends; one without runs straight.
  void NoteWrittenLink(const AlgTevLink& link, const ComPtr<IShapeVertexList>* vertices);
  // Whether the node stands for a feature that the gathering has found not to be placed on a link, which it has asked
  // every node that it gathers.
  bool IsGatheredOffLinks(const AlgTevNode& node) const;

  const AlgorithmInfo info_;
  const BString classIdText_;
  String displayName_;
  bool hostFlag1_ = true;
  bool hostFlag2_ = true;
  ComPtr<IUnknown> hostObject_;

  bool endsWithEndExecute_ = true;
  SimpleArray<ISpatialReference*, 8> touchedSpatialReferences_;
  // The table of the feature registered last, and its reference.
  ComPtr<IUnknown> lastTable_;
  ComPtr<ISpatialReference> lastTableReference_;
  // What the write-back has put into the diagram, and the table last found to have the run's own reference.
  WrittenShapes writtenShapes_;
  // What the run has gathered, while its layout runs.
  const GatheredFeatures* gathered_ = nullptr;
  ComPtr<IUnknown> mapReferenceTable_;
  // The fit's target, the least size of its smaller side, and the single root with the place that it had.
  WKSEnvelope originalExtent_;
  double minimumExtentSize_ = -1.0;
  const AlgTevNode* anchorNode_ = nullptr;
  WKSPoint anchorPosition_ = WKSPoint::Empty();
};

// Raises one of the library's codes through the error service, and answers the status that the run is to end with.
HRESULT RaiseError(HRESULT code, const GUID& sourceInterface, const BString& text = {});

// Gives a reference that has no tolerance the default one, and validates one that has not been checked.
HRESULT SettleTolerance(ISpatialReference* reference);

// An attribute as text, under its coded-value name where it has one; null when it is missing. The fallback looks a
// field that the row lacks up on the object that the feature stands for.
HRESULT ReadFeatureAttribute(IRowBuffer* row, const BString& name, Variant& value, RelatedFallback fallback);

// Enters the members and their inner links into their containers, and gives each link that crosses a border a proxy,
// which runs to the node of the outermost container and takes over the vertices.
void BuildContainerProxyLinks(LayoutGraph& graph, const NodeList& members);
// Moves the links inside a container or across its border to the other list, last first.
void MoveOutExcludedLinks(LinkList& links, LinkList& setAside);

}  // namespace tevrin
