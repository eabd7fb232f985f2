/*
 * Builds one table that ties each class id to a name, a ready factory and its categories, and
 * answers class requests by searching it. The same table drives registration, so a class becomes
 * creatable and registrable by gaining one row here. The rows are built once and keep their
 * factories, which means that repeated requests for a class reach the same factory object.
 */
#include "server/object_map.h"

#include "framework/composite.h"
#include "framework/positions.h"
#include "geographic/angle_directed.h"
#include "geographic/compression/compression.h"
#include "geographic/force_directed/force_directed.h"
#include "geographic/linear_dispatch/linear_dispatch.h"
#include "geographic/relative_main_line/relative_main_line.h"
#include "geographic/rotate_nodes_along_links.h"
#include "geographic/spatial_dispatch/spatial_dispatch.h"
#include "hierarchical/compact_tree.h"
#include "hierarchical/main_line_tree/main_line_tree.h"
#include "hierarchical/main_ring/main_ring.h"
#include "hierarchical/orthogonal/orthogonal.h"
#include "hierarchical/radial_tree.h"
#include "hierarchical/rotate_tree.h"
#include "hierarchical/smart_tree.h"
#include "linktools/bypass_node/bypass_node.h"
#include "linktools/grid/grid.h"
#include "linktools/mark_crossings/mark_crossings.h"
#include "linktools/reduce_vertices.h"
#include "linktools/separate_overlapping_links/separate_overlapping_links.h"
#include "linktools/square_links/square_links.h"
#include "overlapping/partial_overlapping_links.h"
#include "server/class_factory.h"

namespace tevrin {
namespace {

// T must offer kInfo with a classId and a className. The threading model is not given, so the
// entry keeps its default, Apartment.
template <class T>
ObjectMapEntry Algorithm() {
  return {T::kInfo.classId, T::kInfo.className, MakeObject<ClassFactory<T>>(), {LayoutAlgorithmCategory}};
}

// The empty category list means that registration adds no layout algorithm category for this
// class.
ObjectMapEntry Enumerator() {
  return {
      CLSID_EnumTevrinAlgorithm, EnumTevrinAlgorithm::kClassName, MakeObject<ClassFactory<EnumTevrinAlgorithm>>(), {}};
}

}  // namespace

std::span<const ObjectMapEntry> ObjectMap() {
  // A function-local static is built by the first caller while others wait; if building a row
  // throws, the next call starts again.
  static const ObjectMapEntry entries[] = {
      Algorithm<TevrinAlgoAngleDirected>(),
      Algorithm<TevrinAlgoBypassNode>(),
      Algorithm<TevrinAlgoCompactTree>(),
      Algorithm<TevrinAlgoComposite>(),
      Algorithm<TevrinAlgoCompression>(),
      Algorithm<TevrinAlgoForceDirected>(),
      Algorithm<TevrinAlgoGrid>(),
      Algorithm<TevrinAlgoInitialPositions>(),
      Algorithm<TevrinAlgoLinearDispatch>(),
      Algorithm<TevrinAlgoMainLineTree>(),
      Algorithm<TevrinAlgoMainRing>(),
      Algorithm<TevrinAlgoMarkCrossings>(),
      Algorithm<TevrinAlgoPartialOverlappingLinks>(),
      Algorithm<TevrinAlgoOrthogonal>(),
      Algorithm<TevrinAlgoRadialTree>(),
      Algorithm<TevrinAlgoReduceVertices>(),
      Algorithm<TevrinAlgoRelativeMainLine>(),
      Algorithm<TevrinAlgoRestoreSavedPositions>(),
      Algorithm<TevrinAlgoRotateNodesAlongLinks>(),
      Algorithm<TevrinAlgoRotateTree>(),
      Algorithm<TevrinAlgoSeparateOverlappingLinks>(),
      Algorithm<TevrinAlgoSmartTree>(),
      Algorithm<TevrinAlgoSpatialDispatch>(),
      Algorithm<TevrinAlgoSquareLinks>(),
      // The one class that is no algorithm.
      Enumerator(),
  };
  return entries;
}

// Runs the search inside Guarded because the first call to ObjectMap also creates all the
// factories. An id that is not in the table gives CLASS_E_CLASSNOTAVAILABLE.
HRESULT GetServerClassObject(const GUID& classId, const GUID& iid, void** out) {
  RETURN_IF_FAILED(HandOut(nullptr, out));
  return Guarded([&] {
    for (const ObjectMapEntry& entry : ObjectMap()) {
      if (entry.classId == classId) return entry.factory->QueryInterface(iid, out);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
  });
}

}  // namespace tevrin
