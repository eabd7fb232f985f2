// SkipList: plain elements kept in the order of a comparator, with a position that stepping, removal and searches
// start from.
//
// The comparator answers above 0 when the key sorts after the element. A new element goes before those equal to it.
// With an inconsistent comparator the order is arbitrary, but every operation still ends and no element is lost.
//
// Operations hand out an element pointer, null for "none", or a node. A node is a read-only bidirectional iterator,
// and end() is the header that closes the ring of nodes; stepping one does not move the list's position. Both stay
// valid until their element is removed. The list does not own what its elements point to.
//
// Node heights come from a generator with a fixed seed, so the same operations build the same list in every run.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "brimlet/random_generator.h"

namespace vexoSystem {

enum class SkipListState { kEmpty, kPositioned, kBeforeFirst, kAfterLast };

template <typename T>
class SkipList {
  static_assert(std::is_trivially_copyable_v<T>, "elements are never destroyed");

  struct Node {
    T element{};
    int level = 0;
    Node* back = nullptr;   // the previous node on level 0
    Node** next = nullptr;  // a link for each of the levels 0 to `level`
  };

 public:
  using value_type = T;
  using Comparator = std::function<int(const T& key, const T& element)>;

  class Iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    Iterator() = default;
    explicit Iterator(const Node* node) : node_(node) {}

    const T& operator*() const { return node_->element; }
    const T* operator->() const { return &node_->element; }
    Iterator& operator++() { return *this = Iterator(node_->next[0]); }
    Iterator& operator--() { return *this = Iterator(node_->back); }
    Iterator operator++(int) { return std::exchange(*this, Iterator(node_->next[0])); }
    Iterator operator--(int) { return std::exchange(*this, Iterator(node_->back)); }
    bool operator==(const Iterator&) const = default;

   private:
    const Node* node_ = nullptr;
  };

  // Nodes are allocated `blockSize` at a time.
  explicit SkipList(Comparator compare, int blockSize = 128)
      : compare_(std::move(compare)), blockSize_(std::max(blockSize, 1)) {
    header_.next = headerLinks_.data();
    RemoveAll();
  }
  SkipList(const SkipList&) = delete;
  SkipList& operator=(const SkipList&) = delete;
  ~SkipList() { RemoveAll(); }

  // The new element becomes the current one. False, with the list unchanged, when memory is refused.
  [[nodiscard]] bool Insert(T element) {
    if (!ReserveNode()) return false;
    Search(element);
    Link(element);
    return true;
  }

  // Insert, throwing std::bad_alloc on a refusal.
  void Add(T element) {
    if (!Insert(element)) throw std::bad_alloc();
  }

  // Puts the element at the end without comparing, and stands after it. False when memory is refused.
  [[nodiscard]] bool Append(T element) {
    if (!ReserveNode()) return false;
    MoveToEnd();
    Link(element);
    Next();
    return true;
  }

  // Stands on the first element that the key does not sort after, or after the last one when there is none.
  Iterator Search(const T& key) {
    if (empty()) return end();
    const auto passes = [&](const Node* node) { return node != &header_ && compare_(key, node->element) > 0; };
    const auto isTooFar = [&](const Node* node) { return node != &header_ && !passes(node); };
    int level = 0;
    while (isTooFar(path_[level])) ++level;
    if (level > 0) {
      Descend(level, path_[level], passes);
    } else {
      while (passes(path_[level]->next[level])) ++level;
      if (level > 0) Descend(level, path_[level - 1], passes);
    }
    Settle();
    return CurrentNode();
  }

  // Also tells whether the element found equals the key.
  Iterator Search(const T& key, bool& equal) {
    const Iterator found = Search(key);
    equal = found != end() && compare_(key, *found) == 0;
    return found;
  }

  T* Current() { return state_ == SkipListState::kPositioned ? &NodeAfterPath()->element : nullptr; }
  const T* Current() const { return state_ == SkipListState::kPositioned ? &NodeAfterPath()->element : nullptr; }
  Iterator CurrentNode() const { return state_ == SkipListState::kPositioned ? Iterator(NodeAfterPath()) : end(); }

  T* First() {
    path_.fill(&header_);
    return Settle();
  }

  T* Last() {
    MoveToEnd();
    return Previous();
  }

  // From before the first element, steps onto it.
  T* Next() {
    if (state_ == SkipListState::kPositioned) {
      Node* passed = NodeAfterPath();
      std::fill_n(path_.begin(), passed->level + 1, passed);
    }
    return Settle();
  }

  // From the first element, steps before it.
  T* Previous() {
    if (empty()) return nullptr;
    const Node* target = path_[0];
    if (target == &header_) {
      state_ = SkipListState::kBeforeFirst;
      return nullptr;
    }
    Descend(target->level + 1, path_[target->level + 1], [target](const Node* node) { return node != target; });
    return Settle();
  }

  Iterator FirstNode() { return First() ? CurrentNode() : end(); }
  Iterator NextNode() { return Next() ? CurrentNode() : end(); }

  void MoveToEnd() {
    int level = 0;
    while (path_[level]->next[level] != &header_) ++level;
    if (level > 0) Descend(level, path_[level - 1], [](const Node*) { return true; });
    Settle();
  }

  // Returns the next element, which becomes the current one. Does nothing without a current element.
  T* RemoveCurrent() {
    if (state_ != SkipListState::kPositioned) return nullptr;
    Node* node = NodeAfterPath();
    for (int level = 0; level <= node->level; ++level) path_[level]->next[level] = node->next[level];
    node->next[0]->back = node->back;
    node->next[0] = std::exchange(freeList_, node);
    --count_;
    return Settle();
  }

  // Frees the nodes too. Later heights continue the generator's sequence.
  void RemoveAll() noexcept {
    while (blocks_) blocks_ = std::move(blocks_->older);
    freeList_ = nullptr;
    count_ = 0;
    header_.back = &header_;
    headerLinks_.fill(&header_);
    First();
  }

  // Makes `target`, which may be either list, hold the elements of both in this list's order; on a tie this list's
  // element comes first. Throws std::bad_alloc on a refusal, leaving the target sound but incomplete.
  SkipList& Merge(const SkipList& other, SkipList& target) {
    if (&target == &other) {
      SkipList copy(compare_, blockSize_);
      copy.AppendRange(other.begin(), other.end());
      return Merge(copy, target);
    }
    if (&target == this) {
      MergeIn(other, compare_);
    } else {
      target.RemoveAll();
      target.AppendRange(begin(), end());
      target.MergeIn(other, compare_);
      target.MoveToEnd();
    }
    return target;
  }

  SkipListState State() const { return state_; }
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }

  Iterator begin() const { return Iterator(header_.next[0]); }
  Iterator end() const { return Iterator(&header_); }

 private:
  struct Block {
    std::unique_ptr<Node[]> nodes;
    std::unique_ptr<Node*[]> links;
    std::unique_ptr<Block> older;
  };

  // One node in 8 rises above level 0, and one in 4 of those on each further level.
  static constexpr std::array kLevelOdds = {0.875,
                                            0.96875,
                                            0.9921875,
                                            0.998046875,
                                            0.99951171875,
                                            0.9998779296875,
                                            0.999969482421875,
                                            0.999992370605469,
                                            0.999998092651367,
                                            0.999999523162842,
                                            0.99999988079071,
                                            1.0};
  // The header has one level more than any node. That level is always empty and ends every climb.
  static constexpr size_t kHeaderLevels = kLevelOdds.size() + 1;

  Node* NodeAfterPath() const { return path_[0]->next[0]; }

  // Takes the state from the path and returns the current element.
  T* Settle() {
    if (NodeAfterPath() != &header_) {
      state_ = SkipListState::kPositioned;
    } else {
      state_ = empty() ? SkipListState::kEmpty : SkipListState::kAfterLast;
    }
    return Current();
  }

  // Rebuilds the path below `top`, walking on from `node` over the nodes that `passes` accepts. No level walks onto
  // the node that the level above stopped at, so the path describes a single position whatever the predicate says.
  template <typename Predicate>
  void Descend(int top, Node* node, Predicate passes) {
    std::array<Node*, kHeaderLevels> path = path_;  // published last, in case the comparator throws
    for (int level = top - 1; level >= 0; --level) {
      const Node* limit = path[level + 1]->next[level + 1];
      while (node->next[level] != limit && passes(node->next[level])) node = node->next[level];
      path[level] = node;
    }
    path_ = path;
  }

  // Makes sure that there is a free node.
  bool ReserveNode() { return freeList_ != nullptr || AllocateBlock(); }

  bool AllocateBlock() {
    std::unique_ptr<Block> block(new (std::nothrow) Block);
    if (!block) return false;
    block->nodes.reset(new (std::nothrow) Node[blockSize_]);
    if (!block->nodes) return false;

    size_t linkCount = 0;
    for (int i = 0; i < blockSize_; ++i) {
      block->nodes[i].level = generator_.RandomIndex(kLevelOdds);
      linkCount += block->nodes[i].level + 1;
    }
    block->links.reset(new (std::nothrow) Node*[linkCount]);
    if (!block->links) return false;

    for (int i = blockSize_ - 1; i >= 0; --i) {
      Node& node = block->nodes[i];
      linkCount -= node.level + 1;
      node.next = &block->links[linkCount];
      node.next[0] = std::exchange(freeList_, &node);
    }
    block->older = std::move(blocks_);
    blocks_ = std::move(block);
    return true;
  }

  // Links the first free node in at the position, as the current element.
  void Link(const T& element) {
    Node* node = std::exchange(freeList_, freeList_->next[0]);
    node->element = element;
    for (int level = 0; level <= node->level; ++level) {
      node->next[level] = std::exchange(path_[level]->next[level], node);
    }
    node->back = std::exchange(node->next[0]->back, node);
    ++count_;
    Settle();
  }

  void AppendRange(Iterator from, Iterator to) {
    for (; from != to; ++from) {
      if (!Append(*from)) throw std::bad_alloc();
    }
  }

  // Finds each place by stepping, not by searching, so that the two orders are kept whatever the comparator says.
  void MergeIn(const SkipList& other, const Comparator& compare) {
    Iterator own = begin();
    for (Iterator added = other.begin(); added != other.end(); ++added) {
      while (own != end() && compare(*own, *added) <= 0) ++own;
      if (own == end()) return AppendRange(added, other.end());
      if (!ReserveNode()) throw std::bad_alloc();
      if (added == other.begin()) First();
      while (CurrentNode() != own) Next();
      Link(*added);
    }
  }

  Comparator compare_;
  int blockSize_;
  int count_ = 0;
  SkipListState state_ = SkipListState::kEmpty;
  Node header_;
  std::array<Node*, kHeaderLevels> headerLinks_;
  std::array<Node*, kHeaderLevels> path_;  // on each level, the last node before the position
  Node* freeList_ = nullptr;               // chained through the links of level 0
  std::unique_ptr<Block> blocks_;
  tevrin::RandomGenerator generator_{1, 1};
};

}  // namespace vexoSystem

namespace tevrin {
using vexoSystem::SkipList;
using vexoSystem::SkipListState;
}  // namespace tevrin
