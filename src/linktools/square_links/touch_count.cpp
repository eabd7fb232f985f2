/*
 * Counts how many held square segments a given segment touches by reading prefix sums, and looks
 * at single pairs only where rounding or the tolerance matters. The constructor gathers the
 * coordinates of the courses that can be held, builds the tallies over them and gives each
 * distinct segment a place. Add and Remove then change weights but not points, so positions looked
 * up once stay valid. Touches adds two parts: the tallies' count of closed intersections, and a
 * correction for held segments with close coordinates.
 */
#include "linktools/square_links/touch_count.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <tuple>

#include "linktools/square_links/records.h"

namespace tevrin::squaring {
namespace {

// Well inside the range where differences of coordinates and their products neither overflow nor underflow.
constexpr double kLargestCoordinate = 1e100;
constexpr double kShortestLength = 1e-100;
// Relative to the size of the coordinates: values further apart keep their order through a subtraction and a
// product or quotient, values closer may not.
constexpr double kRoundingGap = 1e-12;
// Room for the rounding of the products that the pairwise test holds against the tolerance.
constexpr double kToleranceMargin = 1.01;

// Turns a closed high end into an exclusive one: an entry at Past(8) is left out of a sum up to 8
// and included in a sum up to any larger double.
double Past(double value) { return std::nextafter(value, std::numeric_limits<double>::infinity()); }

// The number of values below the given one, in a sorted range; UpperIndex also counts those equal
// to it. In {1, 3, 3, 5} the value 3 gives 1 here and 3 there.
template <class Range>
size_t LowerIndex(const Range& range, const auto& value) {
  return static_cast<size_t>(std::ranges::lower_bound(range, value) - range.begin());
}

template <class Range>
size_t UpperIndex(const Range& range, const auto& value) {
  return static_cast<size_t>(std::ranges::upper_bound(range, value) - range.begin());
}

// How many of the values, rising, lie at or below the bound: a search whose steps do not depend on what it finds.
size_t CountUpTo(std::span<const double> values, double bound) {
  if (values.empty()) return 0;
  const double* base = values.data();
  // With {1, 3, 5, 7} and bound 5, base moves on by 2 to the 5, then stays because 7 is too large;
  // position 2 plus 1 for the 5 itself gives 3. That last addition is 0 when every value exceeds
  // the bound.
  for (size_t size = values.size(); size > 1;) {
    const size_t half = size / 2;
    base += base[half] <= bound ? half : 0;
    size -= half;
  }
  return static_cast<size_t>(base - values.data()) + (*base <= bound ? 1 : 0);
}

// The lowest set bit, 4 for 12. Walks up a prefix tree add it and walks down subtract it. It is 0
// for 0, so tree indices count from 1; a walk up from 0 would never move.
size_t LowBit(size_t i) { return i & (~i + 1); }

// Places in the tallies are listed in 32 bits, which hold any below this.
constexpr size_t kNoIndex = std::numeric_limits<uint32_t>::max();

// A level segment lies on the row of its y and spans its x; an upright one lies on the column of its x.
struct Segment {
  bool isLevel = false;
  double line = 0;
  double low = 0;
  double high = 0;
};

// Expects a level or upright segment: a slanted one would come out as upright on p's x. Direction
// is dropped, so both ways along a segment give the same result.
Segment SegmentOf(WKSPoint p, WKSPoint q) {
  if (p.y == q.y) return {true, p.y, std::min(p.x, q.x), std::max(p.x, q.x)};
  return {false, p.x, std::min(p.y, q.y), std::max(p.y, q.y)};
}

// Perpendicular segments at least this long have a cross product above the tolerance, so the
// pairwise test never takes them for parallel. Tolerance 0.01 gives 0.101, and two such lengths
// multiply to 0.0102.
double ShortestFor(double tolerance) { return std::max(kToleranceMargin * std::sqrt(tolerance), kShortestLength); }

bool Holds(std::span<const WKSPoint> course, double tolerance) {
  if (!(tolerance >= 0) || course.size() < 2 || course.size() > kMostBends + 2) return false;
  const double shortest = ShortestFor(tolerance);
  for (size_t i = 0; i < course.size(); ++i) {
    const WKSPoint p = course[i];
    // Written as a negated comparison so that NaN, for which the comparison is false, is turned
    // away along with infinities and large values.
    if (!(std::abs(p.x) <= kLargestCoordinate && std::abs(p.y) <= kLargestCoordinate)) return false;
    if (i == 0) continue;
    const WKSPoint q = course[i - 1];
    if (p.x != q.x && p.y != q.y) return false;
    const Segment segment = SegmentOf(p, q);
    if (!(segment.high - segment.low >= shortest)) return false;
  }
  return true;
}

// Of a list of coordinates, the pairs of different values that lie a rounding apart, both ways round, rising.
std::vector<std::pair<double, double>> CloseValues(std::vector<double> values, double gap) {
  std::ranges::sort(values);
  values.erase(std::ranges::unique(values).begin(), values.end());
  std::vector<std::pair<double, double>> close;
  for (size_t i = 0; i < values.size(); ++i) {
    for (size_t j = i + 1; j < values.size() && values[j] - values[i] <= gap; ++j) {
      close.insert(close.end(), {{values[i], values[j]}, {values[j], values[i]}});
    }
  }
  return close;
}

// The pairwise test takes two parallel segments a distance d apart for one line when d times the length of each is
// within the tolerance. From the shortest segment of each line this gives the pairs of lines, both ways round, whose
// segments may be taken for one line.
std::vector<std::pair<double, double>> CrowdedLines(std::vector<std::pair<double, double>> shortest, double tolerance) {
  // Pairs sort by line and then by length, so the first entry of a line carries its shortest
  // length. If that one fails the tolerance, every longer segment on the line fails too.
  std::ranges::sort(shortest);
  std::vector<std::pair<double, double>> lines;
  for (const auto& [line, length] : shortest) {
    if (lines.empty() || lines.back().first != line) lines.push_back({line, length});
  }
  const double reach = kToleranceMargin * tolerance;
  std::vector<std::pair<double, double>> crowded;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const double apart = lines[j].first - lines[i].first;
      if (!(apart * lines[i].second <= reach)) break;
      if (apart * lines[j].second <= reach) {
        crowded.insert(crowded.end(), {{lines[i].first, lines[j].first}, {lines[j].first, lines[i].first}});
      }
    }
  }
  return crowded;
}

// Both lists, rising, without repeats.
std::vector<std::pair<double, double>> Joined(std::vector<std::pair<double, double>> a,
                                              const std::vector<std::pair<double, double>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::ranges::sort(a);
  a.erase(std::ranges::unique(a).begin(), a.end());
  return a;
}

struct Universe {
  double tolerance = -1;
  std::vector<std::pair<double, double>> closeXs, closeYs;
  std::vector<std::pair<double, double>> rows, columns, rowStarts, rowStops, columnStarts, columnStops;
};

Universe Gather(std::span<const std::span<const WKSPoint>> courses, double tolerance) {
  Universe universe;
  // NaN fails this test as well and leaves the tolerance at -1, at which Holds refuses every
  // course.
  if (!(tolerance >= 0)) return universe;
  universe.tolerance = tolerance;
  std::vector<double> xs, ys;
  std::vector<std::pair<double, double>> rowShortest, columnShortest;
  double largest = 0;
  for (const std::span<const WKSPoint> course : courses) {
    if (!Holds(course, tolerance)) continue;
    for (size_t i = 0; i < course.size(); ++i) {
      xs.push_back(course[i].x);
      ys.push_back(course[i].y);
      largest = std::max({largest, std::abs(course[i].x), std::abs(course[i].y)});
      if (i == 0) continue;
      const Segment segment = SegmentOf(course[i - 1], course[i]);
      const std::pair start = {segment.line, segment.low};
      // Change computes its stop from the same ends in the same way. It has to, because the
      // tallies look points up by exact equality.
      const std::pair stop = {segment.line, Past(segment.high)};
      const std::pair shortest = {segment.line, segment.high - segment.low};
      if (segment.isLevel) {
        universe.rows.insert(universe.rows.end(), {start, stop});
        universe.rowStarts.push_back(start);
        universe.rowStops.push_back(stop);
        rowShortest.push_back(shortest);
      } else {
        universe.columns.insert(universe.columns.end(), {start, stop});
        universe.columnStarts.push_back(start);
        universe.columnStops.push_back(stop);
        columnShortest.push_back(shortest);
      }
    }
  }
  // The gap grows with the largest coordinate, as rounding does: for 1000 it is about 1e-9. The
  // added 1 keeps it above zero when every coordinate is 0.
  const double gap = kRoundingGap * (1 + largest);
  universe.closeXs = Joined(CloseValues(std::move(xs), gap), CrowdedLines(std::move(columnShortest), tolerance));
  universe.closeYs = Joined(CloseValues(std::move(ys), gap), CrowdedLines(std::move(rowShortest), tolerance));
  return universe;
}

// Two segments whose boxes lie further apart than this neither meet nor pass the pairwise test: the distance at which
// that test lets parallel segments of these lengths stand, plus a rounding margin.
double PairMargin(std::span<const std::pair<WKSPoint, WKSPoint>> segments, double tolerance) {
  double shortest = std::numeric_limits<double>::infinity();
  double largest = 0;
  for (const auto& [p, q] : segments) {
    const Segment segment = SegmentOf(p, q);
    shortest = std::min(shortest, segment.high - segment.low);
    largest = std::max({largest, std::abs(p.x), std::abs(p.y), std::abs(q.x), std::abs(q.y)});
  }
  // The shortest length allows the greatest distance, and the quotient is doubled for room:
  // tolerance 1 and length 4 give 0.5 plus the rounding part. Without segments the quotient is 0,
  // as shortest stays infinite.
  return 2 * tolerance / shortest + 1e-9 * (1 + largest);
}

// The closed intersection of two level or upright segments.
bool SquareSegmentsMeet(WKSPoint p1, WKSPoint p2, WKSPoint q1, WKSPoint q2) {
  return std::max(std::min(p1.x, p2.x), std::min(q1.x, q2.x)) <= std::min(std::max(p1.x, p2.x), std::max(q1.x, q2.x)) &&
         std::max(std::min(p1.y, p2.y), std::min(q1.y, q2.y)) <= std::min(std::max(p1.y, p2.y), std::max(q1.y, q2.y));
}

}  // namespace

// Tallies and corrections together must reproduce this result. Overlap is measured along the first
// segment, so rounding may depend on the order; callers here pass the segment asked about first
// and the held one second.
bool SegmentsTouch(WKSPoint p1, WKSPoint p2, WKSPoint q1, WKSPoint q2, double tolerance) {
  const WKSPoint p = p2 - p1;
  const WKSPoint q = q2 - q1;
  const WKSPoint between = q1 - p1;
  const double cross = p.Cross(q);
  // The cross product is both lengths times the sine of the angle between them, so a small one
  // means parallel. Each of the next two products is the distance between the lines times one of
  // the lengths, and both must be small.
  if (std::abs(cross) <= tolerance) {
    if (std::abs(between.Cross(q)) > tolerance || std::abs(between.Cross(p)) > tolerance) return false;
    return p1.Dot(p) <= std::max(q1.Dot(p), q2.Dot(p)) && std::min(q1.Dot(p), q2.Dot(p)) <= p2.Dot(p);
  }
  // Solves p1 + alongP * p = q1 + alongQ * q. For (0, 0) to (10, 0) and (4, -3) to (4, 3), cross
  // is 60, alongP 24 / 60 = 0.4 and alongQ 30 / 60 = 0.5, so they touch.
  const double alongP = between.Cross(q) / cross;
  const double alongQ = between.Cross(p) / cross;
  return alongP >= 0 && alongP <= 1 && alongQ >= 0 && alongQ <= 1;
}

// Builds a binary indexed tree over a, in which each block has its own sorted list of b and a
// second such tree of weights over that list. All weights start at 0.
PlaneTally::PlaneTally(std::vector<std::pair<double, double>> points) {
  std::ranges::sort(points);
  points.erase(std::ranges::unique(points).begin(), points.end());
  for (const auto& point : points) {
    if (as_.empty() || as_.back() != point.first) as_.push_back(point.first);
  }
  const size_t n = as_.size();
  // Block i of the prefix sums over a covers the values of a from i - LowBit(i) to i (counted from 1).
  std::vector<size_t> sizes(n + 1, 0);
  std::vector<size_t> places(points.size());
  // Counts the entries of each block first, so that one flat array can hold them all. With four
  // values of a, a point at the third enters blocks 3 and 4.
  for (size_t k = 0; k < points.size(); ++k) {
    places[k] = LowerIndex(as_, points[k].first);
    for (size_t i = places[k] + 1; i <= n; i += LowBit(i)) ++sizes[i];
  }
  std::vector<size_t> starts(n + 2, 0);
  for (size_t i = 1; i <= n; ++i) starts[i + 1] = starts[i] + sizes[i];
  std::vector<double> bs(starts[n + 1]);
  std::vector<size_t> cursor = starts;
  for (size_t k = 0; k < points.size(); ++k) {
    for (size_t i = places[k] + 1; i <= n; i += LowBit(i)) bs[cursor[i]++] = points[k].second;
  }
  starts_.assign(n + 2, 0);
  // Several values of a in a block may share a b, which is kept once and carries their joint
  // weight. Block i then runs from starts_[i] up to starts_[i + 1] in the shortened list.
  for (size_t i = 1; i <= n; ++i) {
    const auto block = std::span(bs).subspan(starts[i], sizes[i]);
    std::ranges::sort(block);
    const auto kept = block.begin() + (std::ranges::unique(block).begin() - block.begin());
    bs_.insert(bs_.end(), block.begin(), kept);
    starts_[i + 1] = bs_.size();
  }
  sums_.assign(bs_.size(), 0);
}

// Adds the weight to every block that covers a, at b and at the nodes above it in the block's own
// tree.
bool PlaneTally::Change(double a, double b, int weight) {
  const size_t place = LowerIndex(as_, a);
  if (place == as_.size() || as_[place] != a) return false;
  for (size_t i = place + 1; i < starts_.size() - 1; i += LowBit(i)) {
    const auto block = std::span(bs_).subspan(starts_[i], starts_[i + 1] - starts_[i]);
    const size_t j = LowerIndex(block, b);
    if (j == block.size() || block[j] != b) return false;
    for (size_t k = j + 1; k <= block.size(); k += LowBit(k)) sums_[starts_[i] + k - 1] += weight;
  }
  return true;
}

int PlaneTally::BlockSum(size_t i, size_t count) const {
  int total = 0;
  for (size_t k = count; k > 0; k -= LowBit(k)) total += sums_[starts_[i] + k - 1];
  return total;
}

// A range sum is the prefix up to high less the prefix up to low. Stripping the low bit from the
// larger of the two ends the walk where they meet, so shared blocks are not read: 7 and 5 read
// blocks 7 and 6, take off block 5, and meet at 4.
void PlaneTally::Locate(double aLow, double aHigh, double bMost, std::vector<uint32_t>& located) const {
  size_t high = UpperIndex(as_, aHigh);
  size_t low = LowerIndex(as_, aLow);
  located.insert(located.end(), {static_cast<uint32_t>(high), static_cast<uint32_t>(low)});
  // The same walk as that of a sum.
  while (high != low) {
    size_t& i = high > low ? high : low;
    located.push_back(
        static_cast<uint32_t>(CountUpTo(std::span(bs_).subspan(starts_[i], starts_[i + 1] - starts_[i]), bMost)));
    i -= LowBit(i);
  }
}

// Must take the same turns as Locate, since the counts are listed in the order of that walk and
// carry no block numbers. This spares the binary searches.
int PlaneTally::SumAt(const uint32_t* located) const {
  size_t high = located[0];
  size_t low = located[1];
  const uint32_t* count = located + 2;
  int total = 0;
  while (high != low) {
    if (high > low) {
      total += BlockSum(high, *count++);
      high -= LowBit(high);
    } else {
      total -= BlockSum(low, *count++);
      low -= LowBit(low);
    }
  }
  return total;
}

bool PlaneTally::CanLocate() const { return as_.size() < kNoIndex && bs_.size() < kNoIndex; }

size_t CoordinateHash::operator()(double value) const {
  // Zero and minus zero are one value.
  const auto bits = std::bit_cast<uint64_t>(value == 0 ? 0.0 : value);
  return static_cast<size_t>((bits ^ (bits >> 29)) * 0x9E3779B97F4A7C15ull >> 16);
}

// One flat list holds the points of all lines, with a half-open range for each line and a single
// prefix sum across. Points (1, 2), (1, 5) and (3, 4) give ats_ 2, 5, 4 and the ranges 0 to 2 and
// 2 to 3.
LineTally::LineTally(std::vector<std::pair<double, double>> points) {
  std::ranges::sort(points);
  points.erase(std::ranges::unique(points).begin(), points.end());
  for (size_t i = 0; i < points.size(); ++i) {
    ats_.push_back(points[i].second);
    if (i == 0 || points[i].first != points[i - 1].first) lines_[points[i].first] = {i, i};
    ++lines_[points[i].first].second;
  }
  sums_.assign(points.size(), 0);
}

bool LineTally::Change(double line, double at, int weight) {
  const auto found = lines_.find(line);
  if (found == lines_.end()) return false;
  const auto [start, stop] = found->second;
  // The search stays within the line's range, because ats_ rises along each line but not over the
  // whole list.
  const size_t place = start + LowerIndex(std::span(ats_).subspan(start, stop - start), at);
  if (place == stop || ats_[place] != at) return false;
  for (size_t k = place + 1; k <= sums_.size(); k += LowBit(k)) sums_[k - 1] += weight;
  return true;
}

// An unknown line gives two equal places, for which CountAt answers 0. Otherwise the first place
// is the number of points on earlier lines, which CountAt takes off again.
std::pair<uint32_t, uint32_t> LineTally::Locate(double line, double most) const {
  const auto found = lines_.find(line);
  if (found == lines_.end()) return {0, 0};
  const auto [start, stop] = found->second;
  return {static_cast<uint32_t>(start),
          static_cast<uint32_t>(start + CountUpTo(std::span(ats_).subspan(start, stop - start), most))};
}

int LineTally::CountAt(std::pair<uint32_t, uint32_t> located) const {
  size_t low = located.first;
  size_t high = located.second;
  int total = 0;
  while (high != low) {
    if (high > low) {
      total += sums_[high - 1];
      high -= LowBit(high);
    } else {
      total -= sums_[low - 1];
      low -= LowBit(low);
    }
  }
  return total;
}

bool LineTally::CanLocate() const { return ats_.size() < kNoIndex; }

// The order matters: FindNearPairs reads tolerance_ and the partner maps, and canLocate_ depends
// on placeSlots_, which that call fills. With a negative or NaN tolerance the slots stay empty and
// canLocate_ is false.
TouchCounter::TouchCounter(std::span<const std::span<const WKSPoint>> courses, double tolerance) {
  Universe universe = Gather(courses, tolerance);
  tolerance_ = universe.tolerance;
  for (const auto& [value, partner] : universe.closeXs) partnersX_[value].push_back(partner);
  for (const auto& [value, partner] : universe.closeYs) partnersY_[value].push_back(partner);
  rows_ = PlaneTally(std::move(universe.rows));
  columns_ = PlaneTally(std::move(universe.columns));
  rowStarts_ = LineTally(std::move(universe.rowStarts));
  rowStops_ = LineTally(std::move(universe.rowStops));
  columnStarts_ = LineTally(std::move(universe.columnStarts));
  columnStops_ = LineTally(std::move(universe.columnStops));
  FindNearPairs(courses);
  canLocate_ = !placeSlots_.empty() && rows_.CanLocate() && columns_.CanLocate() && rowStarts_.CanLocate() &&
               rowStops_.CanLocate() && columnStarts_.CanLocate() && columnStops_.CanLocate();
}

size_t TouchCounter::SegmentKeyHash::operator()(const SegmentKey& key) const {
  // Coordinates often differ in a few bits only, which every bit of the hash must feel.
  uint64_t hash = 0;
  for (const uint64_t bits : key.bits) {
    hash ^= bits;
    hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ull;
    hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBull;
    hash ^= hash >> 31;
  }
  return static_cast<size_t>(hash);
}

// A segment and its reverse have different keys, and so do 0 and -0. A segment that finds no place
// for this reason is still counted, by the slower path.
TouchCounter::SegmentKey TouchCounter::KeyOf(WKSPoint p, WKSPoint q) {
  return {{std::bit_cast<uint64_t>(p.x), std::bit_cast<uint64_t>(p.y), std::bit_cast<uint64_t>(q.x),
           std::bit_cast<uint64_t>(q.y)}};
}

std::vector<std::pair<WKSPoint, WKSPoint>> TouchCounter::PlaceSegments(
    std::span<const std::span<const WKSPoint>> courses) {
  std::vector<std::pair<WKSPoint, WKSPoint>> segments;
  std::unordered_map<SegmentKey, uint32_t, SegmentKeyHash> segmentPlaces;
  for (const std::span<const WKSPoint> course : courses) {
    if (!Holds(course, tolerance_)) continue;
    for (size_t i = 1; i < course.size(); ++i) {
      const auto [at, added] = segmentPlaces.try_emplace(KeyOf(course[i - 1], course[i]), segments.size());
      if (added) segments.push_back({course[i - 1], course[i]});
    }
  }
  // Done before the search for pairs, because the places also serve the tally probes when that
  // search gives up.
  FillPlaces(segmentPlaces);
  probes_.resize(segments.size());
  return segments;
}

// For each segment, tries only those with a coordinate partnered with one of its own, and stores
// the difference where the two tests disagree. If it gives up, pairsKnown_ stays false and
// Correction collects the segments itself.
void TouchCounter::FindNearPairs(std::span<const std::span<const WKSPoint>> courses) {
  if (!(tolerance_ >= 0)) return;
  const std::vector<std::pair<WKSPoint, WKSPoint>> segments = PlaceSegments(courses);
  // The segments by each coordinate that has a partner, along either axis.
  HeldNear byX, byY;
  for (size_t i = 0; i < segments.size(); ++i) {
    const auto [p, q] = segments[i];
    for (const double x : NearValues(p, q, true)) byX[x].push_back(i);
    for (const double y : NearValues(p, q, false)) byY[y].push_back(i);
  }
  const double margin = PairMargin(segments, tolerance_);
  const auto lieApart = [margin](WKSPoint p1, WKSPoint p2, WKSPoint q1, WKSPoint q2) {
    return std::min(p1.x, p2.x) - std::max(q1.x, q2.x) > margin ||
           std::min(q1.x, q2.x) - std::max(p1.x, p2.x) > margin ||
           std::min(p1.y, p2.y) - std::max(q1.y, q2.y) > margin || std::min(q1.y, q2.y) - std::max(p1.y, p2.y) > margin;
  };
  // Each pair is tried once from either side; beyond this many tries the correction is worked out when asked for.
  const size_t mostTries = 64 * segments.size() + (size_t{1} << 20);
  // For 1000 segments the limit is 64,000 + 1,048,576 = 1,112,576. A list's whole length is added
  // before the list is walked, so the limit acts before a long one is begun.
  size_t tries = 0;
  // By segment: the last one that tried it.
  std::vector<size_t> triedBy(segments.size(), segments.size());
  // By segment, where its pairs start, and where the last one's end.
  std::vector<uint32_t> pairStarts = {0};
  for (size_t i = 0; i < segments.size(); ++i) {
    const auto [p, q] = segments[i];
    for (const auto& [along, byValue] : {std::pair(&partnersX_, &byX), std::pair(&partnersY_, &byY)}) {
      for (const double value : NearValues(p, q, along == &partnersX_)) {
        for (const double partner : along->at(value)) {
          const auto found = byValue->find(partner);
          if (found == byValue->end()) continue;
          tries += found->second.size();
          if (tries > mostTries) {
            pairs_.clear();
            return;
          }
          for (const size_t other : found->second) {
            // A segment can turn up under several partners or on both axes; the mark lets it count
            // once for this i. Marks start at segments.size(), which no i equals.
            if (std::exchange(triedBy[other], i) == i) continue;
            const auto [from, to] = segments[other];
            if (lieApart(p, q, from, to)) continue;
            // 1 where only the pairwise test finds a touch, -1 where only the closed intersection
            // does. Added to the tallies' count, it gives the pairwise result.
            const int difference = SegmentsTouch(p, q, from, to, tolerance_) - SquareSegmentsMeet(p, q, from, to);
            if (difference != 0) pairs_.push_back({static_cast<uint32_t>(other), difference});
          }
        }
      }
    }
    pairStarts.push_back(static_cast<uint32_t>(pairs_.size()));
  }
  heldBySegment_.resize(segments.size());
  anyHeld_.assign(segments.size(), false);
  for (size_t i = 0; i < segments.size(); ++i) probes_[i].pairs = {pairStarts[i], pairStarts[i + 1]};
  pairsKnown_ = true;
}

void TouchCounter::FillPlaces(const std::unordered_map<SegmentKey, uint32_t, SegmentKeyHash>& places) {
  // A power of two, so that a mask can stand for the remainder, and more than twice the number of
  // places: 3 places give 8 slots. Empty slots therefore remain, and they are what ends the
  // probing here and in PlaceOf.
  placeSlots_.assign(std::bit_ceil(2 * places.size() + 2), {SegmentKey{}, kNoPlace});
  const SegmentKeyHash hash;
  for (const auto& [key, place] : places) {
    size_t slot = hash(key) & (placeSlots_.size() - 1);
    while (placeSlots_[slot].second != kNoPlace) slot = (slot + 1) & (placeSlots_.size() - 1);
    placeSlots_[slot] = {key, place};
  }
}

std::optional<uint32_t> TouchCounter::PlaceOf(WKSPoint p, WKSPoint q) const {
  if (placeSlots_.empty()) return std::nullopt;
  const SegmentKey key = KeyOf(p, q);
  // Steps on from the hashed slot, wrapping at the end, until it meets the key or an empty slot.
  // This relies on no entry being taken out after FillPlaces.
  for (size_t slot = SegmentKeyHash{}(key) & (placeSlots_.size() - 1);; slot = (slot + 1) & (placeSlots_.size() - 1)) {
    const auto& [held, place] = placeSlots_[slot];
    if (place == kNoPlace) return std::nullopt;
    if (held == key) return place;
  }
}

// Adds the stored difference once for each held segment with the other's coordinates, so two held
// courses that share it count twice.
int TouchCounter::KnownCorrection(uint32_t place, const WKSEnvelope& reach) const {
  int correction = 0;
  for (uint32_t k = probes_[place].pairs.first; k < probes_[place].pairs.second; ++k) {
    const auto [other, difference] = pairs_[k];
    if (!anyHeld_[other]) continue;
    for (const size_t id : heldBySegment_[other]) {
      // As below: only where the other's course lies within reach.
      if (reach.Intersects(nearSegments_[id].extent)) correction += difference;
    }
  }
  return correction;
}

// Add, Remove and Touches do not ask this themselves, so it is for the caller to ask before
// handing them a course.
bool TouchCounter::CanHold(std::span<const WKSPoint> course) const { return Holds(course, tolerance_); }

// Enters each segment in a span tally, a start tally and a stop tally. In the span tally the stop
// has the opposite weight, ending the segment's reach; in the stop tally it has the same weight,
// because Tallied subtracts that whole count.
bool TouchCounter::Change(std::span<const WKSPoint> course, const WKSEnvelope& extent, size_t owner, int weight) {
  bool known = true;
  for (size_t i = 1; i < course.size(); ++i) {
    const Segment segment = SegmentOf(course[i - 1], course[i]);
    const double stop = Past(segment.high);
    PlaneTally& spans = segment.isLevel ? rows_ : columns_;
    known &= spans.Change(segment.line, segment.low, weight);
    known &= spans.Change(segment.line, stop, -weight);
    known &= (segment.isLevel ? rowStarts_ : columnStarts_).Change(segment.line, segment.low, weight);
    known &= (segment.isLevel ? rowStops_ : columnStops_).Change(segment.line, stop, weight);
    // A course that can be held has at most kMostBends + 1 segments, so each segment of each owner
    // gets an id of its own: owner 2 begins at 2 * (kMostBends + 1).
    known &= ChangeNear(course[i - 1], course[i], extent, owner * (kMostBends + 1) + i - 1, weight);
  }
  return known;
}

bool TouchCounter::Add(std::span<const WKSPoint> course, const WKSEnvelope& extent, size_t owner) {
  return Change(course, extent, owner, 1);
}

bool TouchCounter::Remove(std::span<const WKSPoint> course, const WKSEnvelope& extent, size_t owner) {
  return Change(course, extent, owner, -1);
}

int TouchCounter::Touches(WKSPoint p, WKSPoint q, const WKSEnvelope& reach) const {
  return Touches(p, q, reach, PlaceOf(p, q));
}

// A place passed in must belong to this very segment, since later reads use the positions kept for
// it and not the coordinates. A course that is itself held has its own segments counted too.
int TouchCounter::Touches(WKSPoint p, WKSPoint q, const WKSEnvelope& reach, std::optional<uint32_t> place) const {
  return (place && canLocate_ ? TalliedAt(*place, p, q) : Tallied(p, q)) + Correction(p, q, reach, place);
}

// The crossing segments run the other way and reach over the segment's line; those on the same line overlap where
// they start at or before its high end and stop after its low end.
int TouchCounter::Tallied(WKSPoint p, WKSPoint q) const {
  // A level segment at y 5 from x 0 to 10 meets an upright one at x 3 from y 2 to 8: the +1 at 2
  // lies within the bound 5 and the -1 just past 8 does not, so it adds 1.
  const Segment segment = SegmentOf(p, q);
  const LineTally& starts = segment.isLevel ? rowStarts_ : columnStarts_;
  const LineTally& stops = segment.isLevel ? rowStops_ : columnStops_;
  // Const calls write to scratch_, located_, probes_ and found_, so calls on one counter must not
  // run at the same time.
  scratch_.clear();
  (segment.isLevel ? columns_ : rows_).Locate(segment.low, segment.high, segment.line, scratch_);
  return (segment.isLevel ? columns_ : rows_).SumAt(scratch_.data()) +
         starts.CountAt(starts.Locate(segment.line, segment.high)) -
         stops.CountAt(stops.Locate(segment.line, segment.low));
}

int TouchCounter::TalliedAt(uint32_t place, WKSPoint p, WKSPoint q) const {
  const Segment segment = SegmentOf(p, q);
  const PlaneTally& across = segment.isLevel ? columns_ : rows_;
  const LineTally& starts = segment.isLevel ? rowStarts_ : columnStarts_;
  const LineTally& stops = segment.isLevel ? rowStops_ : columnStops_;
  Probe& probe = probes_[place];
  if (probe.across == kNoPlace) {
    // Kept while the list stays small enough; a segment beyond that is located anew each time.
    constexpr size_t kMostLocated = size_t{1} << 24;
    if (located_.size() >= kMostLocated) return Tallied(p, q);
    probe.across = static_cast<uint32_t>(located_.size());
    across.Locate(segment.low, segment.high, segment.line, located_);
    probe.along = {starts.Locate(segment.line, segment.high), stops.Locate(segment.line, segment.low)};
  }
  // The list may move as it grows, so the probe keeps an offset and the pointer is formed anew for
  // each read.
  return across.SumAt(located_.data() + probe.across) + starts.CountAt(probe.along[0]) - stops.CountAt(probe.along[1]);
}

TouchCounter::Values TouchCounter::NearValues(WKSPoint p, WKSPoint q, bool alongX) const {
  const Partners& partners = alongX ? partnersX_ : partnersY_;
  Values values;
  if (partners.empty()) return values;
  for (const double value : alongX ? std::array{p.x, q.x} : std::array{p.y, q.y}) {
    // An upright segment has one x at both ends; listed twice, its id would also be entered twice
    // by ChangeNear.
    const bool repeated = values.count == 1 && values.values[0] == value;
    if (!repeated && partners.contains(value)) values.values[values.count++] = value;
  }
  return values;
}

bool TouchCounter::ChangeNear(WKSPoint p, WKSPoint q, const WKSEnvelope& extent, size_t id, int weight) {
  const Values xs = NearValues(p, q, true);
  const Values ys = NearValues(p, q, false);
  if (xs.count == 0 && ys.count == 0) return true;
  if (weight > 0) {
    // The list grows to the largest id seen and may have unused entries. An Add overwrites the
    // owner's entries, so a course held under the same owner must be removed first.
    if (id >= nearSegments_.size()) nearSegments_.resize(id + 1);
    nearSegments_[id] = {p, q, extent};
  } else if (id >= nearSegments_.size() || nearSegments_[id].from != p || nearSegments_[id].to != q) {
    return false;
  }
  if (pairsKnown_) {
    const std::optional<uint32_t> place = PlaceOf(p, q);
    if (!place) return false;
    std::vector<size_t>& held = heldBySegment_[*place];
    if (weight > 0) {
      held.push_back(id);
    } else if (const auto at = std::ranges::find(held, id); at != held.end()) {
      *at = held.back();
      held.pop_back();
    }
    anyHeld_[*place] = !held.empty();
  }
  // Kept even when the pairs are known, because a segment without a place is still corrected
  // through these lists. Removal moves the last id into the gap, so their order means nothing.
  for (const auto& [values, near] : {std::pair(xs, &nearXs_), std::pair(ys, &nearYs_)}) {
    for (const double value : values) {
      std::vector<size_t>& ids = (*near)[value];
      if (weight > 0) {
        ids.push_back(id);
      } else if (const auto at = std::ranges::find(ids, id); at != ids.end()) {
        *at = ids.back();
        ids.pop_back();
      }
    }
  }
  return true;
}

int TouchCounter::Correction(WKSPoint p, WKSPoint q, const WKSEnvelope& reach, std::optional<uint32_t> place) const {
  if (pairsKnown_ && place) return KnownCorrection(*place, reach);
  std::vector<size_t>& found = found_;
  found.clear();
  for (const bool alongX : {true, false}) {
    const Partners& partners = alongX ? partnersX_ : partnersY_;
    const HeldNear& near = alongX ? nearXs_ : nearYs_;
    for (const double value : NearValues(p, q, alongX)) {
      for (const double partner : partners.at(value)) {
        const auto held = near.find(partner);
        if (held != near.end()) found.insert(found.end(), held->second.begin(), held->second.end());
      }
    }
  }
  // The same id can come in by both axes or by two coordinates, and its difference must be added
  // only once.
  if (found.size() > 1) {
    std::ranges::sort(found);
    found.erase(std::ranges::unique(found).begin(), found.end());
  }
  int correction = 0;
  for (const size_t id : found) {
    // A segment can meet the course only where its own course lies within reach, but the pairwise test may find
    // one that lies just beyond.
    const NearSegment& held = nearSegments_[id];
    if (!reach.Intersects(held.extent)) continue;
    correction += SegmentsTouch(p, q, held.from, held.to, tolerance_);
    correction -= SquareSegmentsMeet(p, q, held.from, held.to);
  }
  return correction;
}

}  // namespace tevrin::squaring
