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

#include <cstdint>
#include <new>

#include "brimlet/envelope.h"
#include "containers/pointer_table.h"
#include "interfaces/features.h"

namespace tevrin {

class WrittenShapes {
 public:
  // Forgets every box, and takes notes again.
  void Reset() {
    boxes_.Clear();
    state_ = State::Open;
  }

  // Only the first write-back of a run is noted. It writes up to so many features.
  void BeginWriteBack(size_t featureCount) {
    state_ = state_ == State::Open && featureCount <= kMostNoted ? State::Noting : State::Spoiled;
    if (state_ == State::Spoiled) {
      boxes_.Clear();
      return;
    }
    UnlessRefused([&] { boxes_.Reserve(featureCount); });
  }

  bool IsNoting() const { return state_ == State::Noting; }
  bool IsEmpty() const { return boxes_.empty(); }

  // A later box for the same feature replaces the earlier one. Without the memory for it, nothing of the run is
  // noted any more: the host is asked for every feature, as it would be anyway.
  void Note(const ITevrinInMemoryFeature* feature, const WKSEnvelope& box) { Place(feature, {box, true}); }

  // For a feature that has been written again by other means.
  void Forget(const ITevrinInMemoryFeature* feature) { Place(feature, {}); }

  // Null for a feature without a box.
  const WKSEnvelope* Find(const ITevrinInMemoryFeature* feature) const {
    if (!feature || state_ == State::Spoiled) return nullptr;
    const Written* written = boxes_.Find(feature);
    return written && written->isKnown ? &written->box : nullptr;
  }

 private:
  enum class State : uint8_t { Open, Noting, Spoiled };

  // Beyond this the table outgrows the processor's caches, and looking features up in it takes longer than the
  // questions to the host that it saves (at 200,000 features, a tenth longer). Either way the extent is the same.
  static constexpr size_t kMostNoted = size_t{1} << 15;

  struct Written {
    WKSEnvelope box;
    bool isKnown = false;
  };

  void Place(const ITevrinInMemoryFeature* feature, const Written& written) {
    if (feature && IsNoting()) UnlessRefused([&] { boxes_.Place(feature) = written; });
  }

  // Gives up the notes when memory is refused.
  template <class Step>
  void UnlessRefused(const Step& step) {
    try {
      step();
    } catch (const std::bad_alloc&) {
      boxes_.Clear();
      state_ = State::Spoiled;
    }
  }

  PointerTable<ITevrinInMemoryFeature, Written> boxes_;
  State state_ = State::Open;
};

}  // namespace tevrin
