/*
 * Measures the box of a node when it is first asked for and keeps the result in the node, so that
 * repeated questions need no further query.
 */
#include "geographic/linear_dispatch/context.h"

#include "tevrinlib/feature_queries.h"

namespace tevrin::linear_dispatch {
namespace {

// In this layout a node's width holds the diagonal of its box.
double& Diagonal(AlgTevNode* node) { return node->width; }

void Measure(const TevrinAlgorithm& algorithm, AlgTevNode* node) {
  // A negative diagonal stands for not yet measured. A failed query leaves it so, and the next
  // call tries again.
  if (Diagonal(node) >= 0) return;
  WKSEnvelope box;
  if (Failed(GetNodeBoundingBox(algorithm.layer.Get(), algorithm.spatialReference.Get(), node->feature.Get(), box)))
    return;
  node->sizeVector = {box.Width(), box.Height()};
  Diagonal(node) = node->sizeVector.Norm();
}

}  // namespace

double Context::NodeBoxWidth(AlgTevNode* node) const {
  Measure(algorithm, node);
  return node->sizeVector.x;
}

double Context::NodeBoxDiagonal(AlgTevNode* node) const {
  Measure(algorithm, node);
  return Diagonal(node);
}

}  // namespace tevrin::linear_dispatch
