// The owner of all records of one run, and the operations that keep paths, pieces, corridors and groups consistent.
//
// A record keeps its address to the end of the run. A corridor that is removed stays behind empty, so a stage may hold
// on to corridors while it replaces others, and only has to pass over the removed ones.
#pragma once

#include <cstring>
#include <deque>
#include <span>
#include <tuple>
#include <unordered_map>

#include "framework/cancel_poller.h"
#include "overlapping/records.h"
#include "overlapping/settings.h"

namespace tevrin::corridors {

// The two orders of the sweeps from left to right, for link ends and corridors. Ties fall to the order of creation.
struct CompareByEnvelopeMin {
  template <class Record>
  bool operator()(const Record* a, const Record* b) const {
    const auto key = [](const Record* r) {
      return std::tie(r->envelope.xMin, r->envelope.yMin, r->envelope.xMax, r->envelope.yMax, r->serial);
    };
    return key(a) < key(b);
  }
};

struct CompareByEnvelopeMax {
  template <class Record>
  bool operator()(const Record* a, const Record* b) const {
    const auto key = [](const Record* r) {
      return std::tie(r->envelope.xMax, r->envelope.yMax, r->envelope.xMin, r->envelope.yMin, r->serial);
    };
    return key(a) < key(b);
  }
};

// The buffers at the working width of the lines that pieces have had, by their points bit for bit. Links often share a
// stretch, such as a block of streets, and the pieces cut from each of them there are the same line: the host gives the
// same area for each, so it is asked once.
class LineBuffers {
 public:
  const Area& Of(const Curve& line, double width);

 private:
  struct Bits {
    using is_transparent = void;
    size_t operator()(std::span<const WKSPoint> points) const;
    bool operator()(std::span<const WKSPoint> a, std::span<const WKSPoint> b) const {
      return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
    }
  };

  // Most lines are short, so their keys and entries fit in small blocks.
  using Points = std::vector<WKSPoint, SmallBlockAllocator<WKSPoint>>;

  double width_ = 0;
  std::unordered_map<Points, Area, Bits, Bits, SmallBlockAllocator<std::pair<const Points, Area>>> areas_;
};

class CorridorNetwork {
 public:
  explicit CorridorNetwork(const Settings& settings) : settings(settings) {}
  CorridorNetwork(const CorridorNetwork&) = delete;
  CorridorNetwork& operator=(const CorridorNetwork&) = delete;

  // The corridors that are not removed.
  template <class Order = CompareByEnvelopeMax>
  std::vector<Corridor*> Corridors() {
    std::vector<Corridor*> present;
    for (Corridor& corridor : corridors_) {
      if (!corridor.IsRemoved()) present.push_back(&corridor);
    }
    std::ranges::sort(present, Order());
    return present;
  }

  // In the order CompareByEnvelopeMax.
  std::vector<LinkEnd*> LinkEnds();
  // The groups that have corridors, in the order of creation.
  std::vector<EndGroup*> Groups();
  // Holds every corridor that the run can make.
  WKSEnvelope Extent() const;

  EndGroup* NewGroup() { return &groups_.emplace_back(); }
  uint32_t NewMark() { return ++lastMark_; }

  // A new corridor has its pieces, its centre line and its groups. BuildCorridorArea completes it.
  Corridor& NewCorridorFromPath(LinkPath& path, PerSide<EndGroup*> groups);
  Corridor& NewCorridorFromRange(const Corridor& source, Range range, PerSide<EndGroup*> groups);

  const Settings settings;
  LineBuffers lineBuffers;
  std::deque<LinkPath> paths;
  std::deque<LinkEnd> linkEnds;

 private:
  Corridor& NewCorridor(Curve centre, PerSide<EndGroup*> groups);

  std::deque<Corridor, SmallBlockAllocator<Corridor>> corridors_;
  std::deque<EndGroup> groups_;
  uint32_t lastMark_ = 0;
};

// Gives the corridor a range of each piece of the source. A node at which one of them ends joins the group there.
void AddPiecesFromRange(Corridor& corridor, const Corridor& source, Range range);
// The buffers of lines that the registry knows are taken from it, and those that it does not are added.
void BuildCorridorArea(Corridor& corridor, const Settings& settings, LineBuffers* known = nullptr);
// Takes the corridor out of its groups and its pieces out of their paths.
void RemoveCorridor(Corridor& corridor);

void AddCorridorToGroup(EndGroup& group, Corridor& corridor);
// As AddCorridorToGroup for each in turn; none of them, nor any of the group's, changes its number of pieces meanwhile.
void AddCorridorsToGroup(EndGroup& group, std::span<Corridor* const> corridors);
void AddLinkEndToGroup(EndGroup& group, LinkEnd& end);
// Either group may have been merged into another before; then that one is meant.
void MergeEndGroups(EndGroup* absorbed, EndGroup* target);

}  // namespace tevrin::corridors
