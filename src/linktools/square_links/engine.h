// Redraws links with horizontal and vertical runs. Nodes do not move, and no layout graph is built: the engine reads
// the features into its own records (records.h) and writes the bends back itself.
//
// The stages are path_squaring.h for the links that keep their course, router.h for the others, conflicts.h and
// fan_out.h. All distances scale with the unit length, the average length of the links at the gathered nodes. A cancel
// writes the links routed so far and leaves the others as they were.
#pragma once

#include <deque>

#include "containers/hash.h"
#include "framework/algorithm.h"
#include "linktools/square_links/records.h"

namespace tevrin::squaring {

// Lives for one run.
class Engine {
 public:
  Engine(TevrinAlgorithm& algorithm, bool preservePath) : algorithm_(algorithm), preservePath_(preservePath) {}

  HRESULT RouteSquareLinks(const GatheredFeatures& features);

 private:
  void AddLinkRoute(ITevrinInMemoryFeatureLink* link);
  RouteNode* RouteNodeFor(ITevrinInMemoryFeatureNode* feature);
  std::vector<WKSPoint> ReadCourse(ITevrinInMemoryFeatureLink* link) const;
  void OrderRecords();
  void SquarePreservedPaths();
  void RouteFirstPass();
  void FanOutCrowdedNodes();
  HRESULT WriteRoutes() const;

  TevrinAlgorithm& algorithm_;
  const bool preservePath_;
  double unitLength_ = 1.0;
  // The records, in the order of their making.
  std::deque<LinkRoute> ownedRoutes_;
  std::deque<RouteNode> nodes_;
  Hash<ITevrinInMemoryFeatureNode*, RouteNode*> nodeOfFeature_;
  // By rank.
  std::vector<LinkRoute*> routes_;
};

}  // namespace tevrin::squaring
