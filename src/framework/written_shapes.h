// What the write-back of a run has put into the diagram, feature by feature, as boxes in the run's spatial reference.
//
// The extent after a run is the box of every gathered feature's shape. For a feature whose shape the write-back has
// just set, and which comes back from its host unchanged, that box is already known, and the host need not be asked
// for the shape again. A box is noted only where that holds:
//   - the feature's table has the map's own spatial reference, so no projection moved a coordinate on the way;
//   - a node is not placed on a link (such a node follows its link, which may be written after it);
//   - a link's written ends lie exactly where its own end nodes were noted, since the host draws a link from its
//     nodes (a layout link may run to a container instead of the node itself).
// Only one write-back in a run is noted. A second one, or a shape written by other means, may move what an earlier one
// wrote, and then the host is asked for every feature, as for a feature without a box.
//
// An element that the graph builder made for a gathered feature knows where that feature stands in its gathered list,
// and its box is kept at that place, so that neither the write-back nor the extent after it looks anything up. Each
// place also holds its feature, and answers only for that one. A gathered list names each feature once, so a feature
// has only the one place, where a later box replaces the earlier one. The boxes of the other elements, such as copies,
// are kept in a table by feature, not larger than the processor's caches hold. Where a feature has a box in the table,
// that box is the later one: a box kept at a place goes into the table too as soon as the table holds anything.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>

#include "brimlet/envelope.h"
#include "containers/pointer_table.h"
#include "interfaces/features.h"

namespace tevrin {

// Which gathered list an element's place refers to.
enum class GatheredList : uint8_t { Nodes, Links };

class WrittenShapes {
 public:
  // Forgets every box, and takes notes again.
  void Reset() {
    Drop();
    state_ = State::Open;
  }

  // Only the first write-back of a run is noted. It writes up to so many elements of each kind.
  void BeginWriteBack(size_t nodeCount, size_t linkCount) {
    state_ = state_ == State::Open ? State::Noting : State::Spoiled;
    if (state_ == State::Spoiled) {
      Drop();
      return;
    }
    expected_ = nodeCount + linkCount;
    UnlessRefused([&] {
      places_[Index(GatheredList::Nodes)].reserve(nodeCount);
      places_[Index(GatheredList::Links)].reserve(linkCount);
    });
  }

  bool IsNoting() const { return state_ == State::Noting; }
  bool IsEmpty() const { return placed_ == 0 && boxes_.empty(); }

  // The box of a feature that stands at `place` in the gathered list, or at none when `place` is negative. A later box
  // for the same feature replaces the earlier one. Without the memory for it, nothing of the run is noted any more:
  // the host is asked for every feature, as it would be anyway.
  void Note(GatheredList list, int place, const ITevrinInMemoryFeature* feature, const WKSEnvelope& box) {
    if (!feature || !IsNoting()) return;
    if (HasPlace(list, place) && boxes_.empty()) {
      Put(places_[Index(list)][place], feature, box);
      return;
    }
    if (place < 0) {
      NoteInTable(feature, box);
      return;
    }
    NoteElsewhere(list, place, feature, box);
  }

  // For a feature that has been written again by other means.
  void Forget(GatheredList list, int place, const ITevrinInMemoryFeature* feature) {
    if (!feature || !IsNoting()) return;
    if (HasPlace(list, place) && places_[Index(list)][place].feature == feature) {
      places_[Index(list)][place].feature = nullptr;
      --placed_;
    }
    if (place < 0 || !boxes_.empty()) UnlessRefused([&] { InTable(feature, {}); });
  }

  // Unites into the box, feature by feature, what was noted for each feature of a gathered list and what `ask` answers
  // for the others.
  template <class Features, class Ask>
  void UniteInto(WKSEnvelope& box, GatheredList list, const Features& features, const Ask& ask) const {
    const int count = features.size();
    if (state_ == State::Spoiled || !boxes_.empty()) {
      for (int i = 0; i < count; ++i) {
        const WKSEnvelope* written = Find(list, i, features[i]);
        box.Unite(written ? *written : ask(features[i]));
      }
      return;
    }
    // Only places, each of which answers for the feature that it holds.
    const std::vector<Placed>& places = places_[Index(list)];
    const int placed = std::min(count, static_cast<int>(places.size()));
    int i = 0;
    for (; i < placed; ++i) box.Unite(places[i].feature == features[i] ? places[i].box : ask(features[i]));
    for (; i < count; ++i) box.Unite(ask(features[i]));
  }

  // Null for a feature without a box. Spoiled notes keep no box anywhere, so they need no question of their own.
  const WKSEnvelope* Find(GatheredList list, int place, const ITevrinInMemoryFeature* feature) const {
    if (!feature) return nullptr;
    if (!boxes_.empty()) {
      if (const Written* written = boxes_.Find(feature)) return written->isKnown ? &written->box : nullptr;
    }
    if (!HasPlace(list, place)) return nullptr;
    const Placed& placed = places_[Index(list)][place];
    return placed.feature == feature ? &placed.box : nullptr;
  }

 private:
  enum class State : uint8_t { Open, Noting, Spoiled };

  // Beyond this the table outgrows the processor's caches, and looking features up in it takes longer than the
  // questions to the host that it saves. Either way the extent is the same.
  static constexpr size_t kMostInTable = size_t{1} << 15;

  struct Placed {
    const ITevrinInMemoryFeature* feature = nullptr;
    WKSEnvelope box;
  };

  struct Written {
    WKSEnvelope box;
    bool isKnown = false;
  };

  static size_t Index(GatheredList list) { return static_cast<size_t>(list); }

  // Whether the list has a place made for that index, a negative one never. The count of places is kept beside them,
  // so that the many look-ups need not work it out from the size of a place.
  bool HasPlace(GatheredList list, int place) const { return static_cast<uint32_t>(place) < placeCounts_[Index(list)]; }

  void Put(Placed& placed, const ITevrinInMemoryFeature* feature, const WKSEnvelope& box) {
    if (!placed.feature) ++placed_;
    placed = {feature, box};
  }

  // For an element that knows no place.
  [[gnu::noinline]] void NoteInTable(const ITevrinInMemoryFeature* feature, const WKSEnvelope& box) {
    UnlessRefused([&] { InTable(feature, {box, true}); });
  }

  // Where the places are still to be made, or the table holds boxes too.
  [[gnu::noinline]] void NoteElsewhere(GatheredList list, int place, const ITevrinInMemoryFeature* feature,
                                       const WKSEnvelope& box) {
    UnlessRefused([&] {
      if (place >= 0) {
        Put(PlaceOf(list, place), feature, box);
        if (boxes_.empty()) return;
      }
      InTable(feature, {box, true});
    });
  }

  Placed& PlaceOf(GatheredList list, int place) {
    std::vector<Placed>& places = places_[Index(list)];
    // Elements are written in the layout's order, not in the gathered one, so the places are all made at once.
    if (static_cast<size_t>(place) >= places.size()) {
      places.resize(std::max(static_cast<size_t>(place) + 1, places.capacity()));
      placeCounts_[Index(list)] = static_cast<uint32_t>(places.size());
    }
    return places[place];
  }

  void InTable(const ITevrinInMemoryFeature* feature, const Written& written) {
    if (boxes_.size() >= tableRoom_ && !MakeTableRoom()) return;
    boxes_.Place(feature) = written;
  }

  // A write-back that keeps any box in the table mostly keeps all of them there, so the table takes room for all when
  // it is first used. Beyond its limit nothing is noted any more.
  [[gnu::noinline]] bool MakeTableRoom() {
    if (boxes_.size() >= kMostInTable) {
      Spoil();
      return false;
    }
    boxes_.Reserve(std::min(expected_, kMostInTable));
    tableRoom_ = kMostInTable;
    return true;
  }

  void Drop() noexcept {
    for (std::vector<Placed>& places : places_) places.clear();
    placeCounts_ = {};
    placed_ = 0;
    boxes_.Clear();
    tableRoom_ = 0;
  }

  void Spoil() noexcept {
    Drop();
    state_ = State::Spoiled;
  }

  // Gives up the notes when memory is refused.
  template <class Step>
  void UnlessRefused(const Step& step) {
    try {
      step();
    } catch (const std::bad_alloc&) {
      Spoil();
    }
  }

  std::array<std::vector<Placed>, 2> places_;
  std::array<uint32_t, 2> placeCounts_{};
  size_t placed_ = 0;
  size_t expected_ = 0;
  size_t tableRoom_ = 0;
  PointerTable<ITevrinInMemoryFeature, Written> boxes_;
  State state_ = State::Open;
};

}  // namespace tevrin
