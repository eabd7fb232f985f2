// What the write-back of a run has put into the diagram, feature by feature, as boxes in the run's spatial reference.
//
// The extent after a run is the box of every gathered feature's shape. For a feature whose shape the write-back has
// just set, and which comes back from its host unchanged, that box is already known, and the host need not be asked
// for the shape again. A box is noted only where that holds:
//   - the feature's table has the map's own spatial reference, so no projection moved a coordinate on the way;
//   - a node is not placed on a link (such a node follows its link, which may be written after it);
//   - a link's written ends lie exactly where its own end nodes were noted, since the host draws a link from its
//     nodes (a layout link may run to a container instead of the node itself).
// Only one write-back in a run is noted, and only one of a size whose table stays small. A second one, or a shape
// written by other means, may move what an earlier one wrote, and then the host is asked for every feature, as for a
// feature without a box.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "brimlet/envelope.h"
#include "interfaces/features.h"

namespace tevrin {

class WrittenShapes {
 public:
  // Forgets every box, and takes notes again.
  void Reset() {
    slots_.clear();
    count_ = 0;
    state_ = State::Open;
  }

  // Only the first write-back of a run is noted. It writes up to so many features.
  void BeginWriteBack(size_t featureCount) {
    state_ = state_ == State::Open && featureCount <= kMostNoted ? State::Noting : State::Spoiled;
    if (state_ == State::Spoiled) {
      slots_.clear();
      return;
    }
    size_t size = 64;
    while (size < 2 * featureCount) size *= 2;
    try {
      slots_.assign(size, {});
    } catch (const std::bad_alloc&) {
      state_ = State::Spoiled;
    }
  }

  bool IsNoting() const { return state_ == State::Noting; }
  bool IsEmpty() const { return count_ == 0; }

  // A later box for the same feature replaces the earlier one. Without the memory for it, nothing of the run is
  // noted any more: the host is asked for every feature, as it would be anyway.
  void Note(const ITevrinInMemoryFeature* feature, const WKSEnvelope& box) { Place(feature, box, true); }

  // For a feature that has been written again by other means.
  void Forget(const ITevrinInMemoryFeature* feature) { Place(feature, {}, false); }

  // Null for a feature without a box.
  const WKSEnvelope* Find(const ITevrinInMemoryFeature* feature) const {
    if (!feature || slots_.empty() || state_ == State::Spoiled) return nullptr;
    const Slot& slot = slots_[IndexOf(feature)];
    return slot.isKnown ? &slot.box : nullptr;
  }

 private:
  enum class State : uint8_t { Open, Noting, Spoiled };

  // Beyond this the table outgrows the processor's caches, and looking features up in it takes longer than the
  // questions to the host that it saves (at 200,000 features, a tenth longer). Either way the extent is the same.
  static constexpr size_t kMostNoted = size_t{1} << 15;

  struct Slot {
    const ITevrinInMemoryFeature* feature = nullptr;
    WKSEnvelope box;
    bool isKnown = false;
  };

  void Place(const ITevrinInMemoryFeature* feature, const WKSEnvelope& box, bool isKnown) {
    if (!feature || !IsNoting()) return;
    if (2 * (count_ + 1) > slots_.size()) {
      try {
        Grow();
      } catch (const std::bad_alloc&) {
        state_ = State::Spoiled;
        return;
      }
    }
    Slot& slot = slots_[IndexOf(feature)];
    if (!slot.feature) ++count_;
    slot = {feature, box, isKnown};
  }

  // Open addressing: the slot that holds the feature, or the free one where it would go. At most half the slots are
  // in use. The table is only ever asked for one feature, never walked, so addresses cannot reach a result.
  size_t IndexOf(const ITevrinInMemoryFeature* feature) const {
    const size_t mask = slots_.size() - 1;
    const uint64_t mixed = reinterpret_cast<uintptr_t>(feature) * 0x9E3779B97F4A7C15U;
    size_t at = (mixed >> 32) & mask;
    while (slots_[at].feature && slots_[at].feature != feature) at = (at + 1) & mask;
    return at;
  }

  void Grow() {
    std::vector<Slot> old(std::max<size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.feature) slots_[IndexOf(slot.feature)] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
  State state_ = State::Open;
};

}  // namespace tevrin
