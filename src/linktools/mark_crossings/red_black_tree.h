// The balancing that the two trees of the crossing sweep share. The derived trees decide where a node goes.
#pragma once

#include <array>
#include <deque>
#include <utility>

namespace tevrin {

template <class Payload>
class AlgTevMCRedBlackTree {
 public:
  enum Side { kFirst, kSecond };

  struct Node {
    Node* parent = nullptr;
    std::array<Node*, 2> child = {};
    bool isRed = false;
    Payload payload = {};
  };

  AlgTevMCRedBlackTree(const AlgTevMCRedBlackTree&) = delete;
  AlgTevMCRedBlackTree& operator=(const AlgTevMCRedBlackTree&) = delete;

  bool IsEmpty() const { return !root; }

 protected:
  AlgTevMCRedBlackTree() = default;
  virtual ~AlgTevMCRedBlackTree() = default;

  static Side Opposite(Side side) { return side == kFirst ? kSecond : kFirst; }
  static Side SideOf(const Node* node) { return node->parent->child[kFirst] == node ? kFirst : kSecond; }

  static Node* Outermost(Node* node, Side side) {
    while (node && node->child[side]) node = node->child[side];
    return node;
  }

  static void Hang(Node* parent, Side side, Node* node) {
    parent->child[side] = node;
    if (node) node->parent = parent;
  }

  Node* NewNode(Payload payload, bool isRed) {
    Node* node = spare_ ? std::exchange(spare_, spare_->parent) : &nodes_.emplace_back();
    *node = {nullptr, {}, isRed, std::move(payload)};
    return node;
  }

  void FreeNode(Node* node) { node->parent = std::exchange(spare_, node); }

  // Puts another node, or none, where the old one hangs.
  void Replace(const Node* old, Node* node) {
    if (old->parent) return Hang(old->parent, SideOf(old), node);
    root = node;
    if (node) node->parent = nullptr;
  }

  // Lifts the child on that side into the node's place.
  virtual void Rotate(Node* node, Side side) {
    Node* lifted = node->child[side];
    Hang(node, side, lifted->child[Opposite(side)]);
    Replace(node, lifted);
    Hang(lifted, Opposite(side), node);
  }

  void RepairAfterInsertion(Node* node) {
    while (IsRed(node->parent)) {
      Node* grandparent = node->parent->parent;
      const Side side = SideOf(node->parent);
      if (Node* uncle = grandparent->child[Opposite(side)]; IsRed(uncle)) {
        node->parent->isRed = uncle->isRed = false;
        grandparent->isRed = true;
        node = grandparent;
        continue;
      }
      if (SideOf(node) != side) Rotate(node = node->parent, Opposite(side));
      node->parent->isRed = false;
      grandparent->isRed = true;
      Rotate(grandparent, side);
    }
    root->isRed = false;
  }

  // Takes a node out and lets its child on that side, which may be missing, take its place.
  void Splice(Node* removed, Side side) {
    Node* heir = removed->child[side];
    Replace(removed, heir);
    if (!removed->isRed) RepairAfterRemoval(heir, removed->parent);
    FreeNode(removed);
  }

  Node* root = nullptr;

 private:
  static bool IsRed(const Node* node) { return node && node->isRed; }

  // The paths through the node, which may be missing, are one black node short.
  void RepairAfterRemoval(Node* node, Node* parent) {
    while (parent && !IsRed(node)) {
      const Side far = parent->child[kFirst] == node ? kSecond : kFirst;
      if (parent->child[far]->isRed) {
        std::swap(parent->isRed, parent->child[far]->isRed);
        Rotate(parent, far);
      }
      Node* sibling = parent->child[far];
      if (!IsRed(sibling->child[kFirst]) && !IsRed(sibling->child[kSecond])) {
        sibling->isRed = true;
        node = std::exchange(parent, parent->parent);
        continue;
      }
      if (!IsRed(sibling->child[far])) {
        std::swap(sibling->isRed, sibling->child[Opposite(far)]->isRed);
        Rotate(sibling, Opposite(far));
        sibling = parent->child[far];
      }
      sibling->isRed = std::exchange(parent->isRed, false);
      sibling->child[far]->isRed = false;
      return Rotate(parent, far);
    }
    if (node) node->isRed = false;
  }

  std::deque<Node> nodes_;
  // The nodes that have left the tree, chained through `parent`.
  Node* spare_ = nullptr;
};

}  // namespace tevrin
