// The steps of the layered drawing, in the order of a run. They borrow the nodes' `order` as scratch.
#pragma once

#include "hierarchical/engine/layered_settings.h"
#include "hierarchical/engine/layers.h"

namespace tevrin::layered {

// ---- cycle_removal.cpp

// Numbers the nodes and turns round the links that run against the numbering. An acyclic graph is left alone.
void RemoveCycles(const NodeList& nodes, CycleMethod method);

// ---- layering.cpp

// Answers the number of layers.
int AssignLayers(const NodeList& nodes, const LayeredSettings& settings);

// From here on every link joins two neighbouring layers. Each ordering step leaves the places 1, 2, 3 and so on.

// ---- initial_order.cpp

// Repeated barycenters over both neighbouring layers.
void InitialOrder(const Layers& layers);
// Sorts by `layerPosition`. Equal keys end as an exchange sort leaves them, which is not the order that they had.
void SortByKeys(Layer layer);

// ---- median_sweeps.cpp, sifting.cpp, two_phase.cpp. Each keeps the best order that it meets.

void ReduceCrossingsBySweeps(const Layers& layers, int maxPasses);
// The key that the sweeps give a node by those of its neighbours, which it sorts: the middle one, or between the two
// middle ones, nearer to the one on the side where the values lie closer together.
double WeightedMedian(std::vector<double>& values);
void ReduceCrossingsBySifting(const Layers& layers, int maxFailures);
void ReduceCrossingsTwoPhase(const Layers& layers, Sweep leading, const LayeredSettings& settings);

// ---- places.cpp. The nodes keep their order and get distinct whole places near those of their neighbours.

void AssignPlacesByPriority(const Layers& layers);
void AssignPlacesSimple(const Layers& layers, Sweep leading);

// ---- sibling_swaps.cpp. A node with children moves toward them, past its siblings that have none.

void SwapSingleParentNeighbours(const Layers& layers);
// Here a sibling with a single leaf counts as having none, and the leaf moves along.
void SwapAlongSubtrees(const Layers& layers);

}  // namespace tevrin::layered
