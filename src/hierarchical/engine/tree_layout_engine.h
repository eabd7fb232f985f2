// The layout engine of the tree layouts: a working graph, and two independent computations on it.
//
// Both work in abstract coordinates; spacing and growth direction are the caller's business. An engine serves one tree.
// It borrows the nodes and links that it is given, and owns only the copies that it makes itself.
#pragma once

#include <list>

#include "framework/cancel_poller.h"
#include "hierarchical/engine/layered_settings.h"
#include "hierarchical/engine/tidy_tree.h"
#include "tevrinlib/link.h"

namespace tevrin {

namespace mark {

// A node or link that a tree layout or its engine has dealt with.
constexpr int32_t kReached = 3;

}  // namespace mark

class TreeLayoutEngine {
 public:
  TreeLayoutEngine() = default;
  TreeLayoutEngine(const TreeLayoutEngine&) = delete;
  TreeLayoutEngine& operator=(const TreeLayoutEngine&) = delete;
  ~TreeLayoutEngine() { DeleteWorkingGraph(); }

  // The layered drawing of a directed graph without self loops, whose degrees are set and whose layers are 0.
  //
  // Every node gets a `layer` and a `layerPosition`, both whole numbers. Every link then leads to a higher layer, for
  // those that closed a cycle stay reversed, and has a vertex (place, layer) in each layer that it crosses. Nothing
  // happens to fewer than two nodes. The run cannot be cancelled.
  void RunLayered();

  // The tidy placement of a rooted tree that is listed as tidy_tree.h describes. After a cancel it is incomplete.
  void RunTidyTree(const TidyDistances& distances, CancelPoller& poller);

  // ---- A working graph of copies. The originals must outlive it.

  // Appends a copy of the node to `nodes`.
  AlgTevNode* AddCopyOf(AlgTevNode& node);
  // Joins two copied nodes by a copy of the link, which they list by name.
  AlgTevLink* AddCopyOf(AlgTevLink& link, AlgTevNode* from, AlgTevNode* to);
  // Gives the originals the places and the vertices of their copies.
  void WriteBackToOriginals();
  // Frees the copies, and lets the originals forget them. Borrowed nodes stay listed.
  void DeleteWorkingGraph() noexcept;

  NodeList nodes;

  LayeredSettings settings;
  // The result of RunLayered: the nodes by layer, and by place within a layer.
  NodeList nodesByLayer;

  // For RunTidyTree: the number of depths in the tree, and the deepest one that is placed.
  int32_t levelCount = 0;
  int32_t maxDepth = 10000;

 private:
  std::list<AlgTevNode> nodeCopies_;
  std::list<AlgTevLink> linkCopies_;
};

}  // namespace tevrin
