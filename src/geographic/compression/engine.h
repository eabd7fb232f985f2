// Pulls a diagram together. Containers and groups of close nodes become rigid blocks; every ring is opened at its
// longest link; the links of the trees that remain are shortened as far as there is room; and the connected parts are
// drawn towards the centre of the former extent. Nodes and blocks count as discs, with a gap between them.
#pragma once

#include "framework/algorithm.h"

namespace tevrin::compression {

struct Settings {
  bool KeepInsideVertices = true;
  bool KeepOutsideVertices = false;
  // These two are only stored. A run resets them.
  bool CompressTowardCenter = true;
  double DistanceBetweenClusters = 0.0;
  double MaximumDistanceForGrouping = 0.0;
};

// Lives for one run.
class CompressionEngine {
 public:
  CompressionEngine(TevrinAlgorithm& algorithm, Settings& settings) : algorithm_(algorithm), settings_(settings) {}

  HRESULT Run(const GatheredFeatures& features);

 private:
  void BuildGraph(const GatheredFeatures& features);
  void Compress();
  void UnpackBlocks();

  TevrinAlgorithm& algorithm_;
  Settings& settings_;
  // While the layout runs, its lists hold only what is in no block: the blocks stand in for the rest.
  LayoutGraph graph_;
  LinkList setAsideLinks_;
  // The links along which close nodes were grouped.
  LinkList groupLinks_;
  bool heedsContainers_ = false;
  bool keepsVertices_ = false;
};

}  // namespace tevrin::compression
