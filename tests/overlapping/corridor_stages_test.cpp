// The decisions of single stages that a whole layout would show only by chance.
#include <cstring>
#include <deque>

#include "overlapping/curve_ends.h"
#include "overlapping/distinct_lines.h"
#include "overlapping/group_angles.h"
#include "overlapping/left_relations.h"
#include "overlapping/link_geometry.h"
#include "overlapping/link_paths.h"
#include "overlapping/network.h"
#include "overlapping/node_solver.h"
#include "overlapping/overlap_detection.h"
#include "overlapping/pairing.h"
#include "overlapping/path_projection.h"
#include "overlapping/refinement.h"
#include "support/matchers.h"
#include "support/networks.h"

namespace tevrin::corridors {
namespace {

using test::ArePoints;
using test::IsNear;
using test::Points;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Settings kSettings = {.workingWidth = 1, .gap = 1, .tolerance = 1e-4};

Curve CurveOf(const Points& points) { return Curve(points, nullptr); }
Points PointsOf(const Curve& curve) { return {curve.Points().begin(), curve.Points().end()}; }

// In hundredths.
std::string Describe(const std::vector<OverlapInterval>& intervals) {
  std::ostringstream text;
  for (const auto& [onA, onB, detour] : intervals) {
    text << '[' << onA.start * 100 << '-' << onA.end * 100 << ' ' << onB.start * 100 << '-' << onB.end * 100 << ']'
         << (detour == Detour::OfA   ? "A"
             : detour == Detour::OfB ? "B"
                                     : "");
  }
  return text.str();
}

TEST(OverlapIntervals, OnlyThoseThatAgreeWithTheLongestAreKept) {
  std::vector<OverlapInterval> intervals = {
      {{0.0, 0.1}, {0.95, 0.9}}, {{0.1, 0.2}, {0.8, 0.85}}, {{0.2, 0.3}, {0.2, 0.1}},
      {{0.3, 0.6}, {0.7, 0.4}},  {{0.6, 0.7}, {0.9, 0.8}},  {{0.8, 0.9}, {0.3, 0.2}},
  };
  KeepConsistentIntervals(intervals);
  EXPECT_EQ(Describe(intervals), "[0-10 95-90][30-60 70-40][80-90 30-20]");
}

TEST(OverlapIntervals, CloseOnesAreJoinedOrMadeToTouch) {
  const std::pair<OverlapInterval, const char*> cases[] = {
      {{{0.31, 0.5}, {0.33, 0.5}}, "[10-50 10-50]"},
      {{{0.31, 0.5}, {0.35, 0.5}}, "[10-30.5 10-30]B[30.5-50 35-50]"},
      {{{0.35, 0.5}, {0.28, 0.5}}, "[10-30 10-29]A[35-50 29-50]"},
      {{{0.32, 0.5}, {0.32, 0.5}}, "[10-30 10-30][32-50 32-50]"},
  };
  for (const auto& [second, expected] : cases) {
    std::vector<OverlapInterval> intervals = {{{0.1, 0.3}, {0.1, 0.3}}, second};
    MergeOverlapIntervals(intervals, 100, 100, kSettings);
    EXPECT_EQ(Describe(intervals), expected);
  }
}

// Beside the stretches themselves: each line clipped to the buffer of the other, and a pair that crosses counts only
// when both stretches are longer than the long limit. Most random pairs cross, some nearly along each other.
TEST(OverlapIntervals, StretchesSideBySideAreThoseWithinReachOfEachOther) {
  const auto literally = [](const Curve& a, const Curve& b, double reach) -> std::optional<PerSide<Curve>> {
    const Curve onA = b.Buffer(reach).Clip(a);
    const Curve onB = a.Buffer(reach).Clip(b);
    const double shorter = std::min(onA.Length(), onB.Length());
    const bool sideBySide =
        shorter > kSettings.ShortLimit() && (shorter > kSettings.LongLimit() || onA.Crosses(onB) == false);
    return sideBySide ? PerSide<Curve>{onA, onB} : PerSide<Curve>();
  };
  test::Random random(7);
  int sideBySide = 0;
  for (int trial = 0; trial < 3'000; ++trial) {
    SCOPED_TRACE(trial);
    const auto line = [&] {
      Points points = {random.Within(4)};
      const WKSPoint step = random.Within(3);
      for (int i = random.Below(3); i >= 0; --i) points.push_back(points.back() + step + random.Within(0.5));
      return CurveOf(points);
    };
    const Curve a = line();
    const Curve b = line();
    const double reach = 1 + random.Below(3);
    const auto expected = literally(a, b, reach);
    const auto stretches = SideBySideStretches(a, b, reach, kSettings);
    ASSERT_TRUE(stretches);
    EXPECT_EQ(PointsOf(stretches->start), PointsOf(expected->start));
    EXPECT_EQ(PointsOf(stretches->end), PointsOf(expected->end));
    sideBySide += expected->start ? 1 : 0;
  }
  EXPECT_GT(sideBySide, 300);
}

// Whenever plain arithmetic answers, it answers as the host does: on points of a coarse grid, which often touch or lie
// along each other, on ends placed on the other segment, and on points anywhere.
TEST(OverlapIntervals, SegmentsCrossAsTheHostSaysWhereverThatIsCertain) {
  test::Random random(11);
  int answered = 0;
  for (int trial = 0; trial < 6'000; ++trial) {
    SCOPED_TRACE(trial);
    const auto point = [&] {
      return trial % 3 == 0 ? WKSPoint{1.0 * random.Below(4), 1.0 * random.Below(4)} : random.Within(10);
    };
    const Points a = {point(), point()};
    Points b = {point(), point()};
    if (trial % 3 == 1) b[random.Below(2)] = a[0] + (a[1] - a[0]) * random.Between(-0.5, 1.5);
    const auto certain = SegmentsCross(a, b);
    if (!certain) continue;
    ++answered;
    EXPECT_EQ(certain, CurveOf(a).Crosses(CurveOf(b))) << PointsOf(CurveOf(a)).size();
  }
  EXPECT_GT(answered, 4'000);
  EXPECT_FALSE(SegmentsCross(Points{{0, 0}, {1, 0}, {2, 0}}, Points{{1, -1}, {1, 1}}));
}

// The closest piece as first measured: the ring out along the other piece and back along each piece in turn, built
// point by point, and the first piece that encloses least; and how many enclose as little.
std::pair<const PathPiece*, int> ClosestPieceByRings(const Corridor& corridor, const PathPiece& other) {
  if (corridor.pieces.size() == 1) return {corridor.pieces.front().get(), 1};
  const std::span<const WKSPoint> out = other.geometry.Points();
  if (out.size() < 2) return {};
  const PathPiece* closest = nullptr;
  int tied = 0;
  double smallest = std::numeric_limits<double>::max();
  for (const auto& piece : corridor.pieces) {
    Points back = PointsOf(piece->geometry);
    if (back.size() < 2) return {};
    if (out.front().DistanceSquared(back.front()) <= out.front().DistanceSquared(back.back())) {
      std::ranges::reverse(back);
    }
    RingArea ring;
    ring.Add(out);
    ring.Add(back);
    ring.Add(out.front());
    if (ring.Enclosed() < smallest) {
      smallest = ring.Enclosed();
      closest = piece.get();
      tied = 0;
    }
    tied += ring.Enclosed() == smallest ? 1 : 0;
  }
  return {closest, tied};
}

// On grids, many pieces tie, lie at equal distances from both ends of the other, or have a single point. In a third of
// the corridors every piece is a single segment, until one more joins.
TEST(OverlapIntervals, ClosestPieceIsTheOneWhoseRingEnclosesLeastAndTheFirstOfThoseThatTie) {
  test::Random random(23);
  int ties = 0;
  for (int trial = 0; trial < 4'000; ++trial) {
    SCOPED_TRACE(trial);
    const bool onGrid = trial % 2 == 0;
    const bool ofSegments = trial % 3 == 0;
    const auto point = [&] {
      return onGrid ? WKSPoint{1.0 * random.Below(4), 1.0 * random.Below(4)} : random.Within(50);
    };
    const auto pieceOf = [&](size_t count) {
      auto piece = std::make_unique<PathPiece>();
      Points points;
      for (size_t i = count; i > 0; --i) points.push_back(point());
      piece->geometry = CurveOf(points);
      return piece;
    };
    const auto anyPieceOf = [&](int most) { return pieceOf(random.Below(most) + 1 + (random.Below(20) != 0)); };
    const auto other = anyPieceOf(4);
    Corridor corridor;
    for (int i = random.Below(8); i >= 0; --i) {
      corridor.pieces.push_back(ofSegments ? pieceOf(2) : anyPieceOf(onGrid ? 2 : 4));
    }
    const auto [expected, tied] = ClosestPieceByRings(corridor, *other);
    EXPECT_EQ(ClosestPiece(corridor, *other), expected);
    ties += tied > 1 ? 1 : 0;
    // The corridor's array of points follows a piece that it gains.
    corridor.pieces.insert(corridor.pieces.begin() + random.Below(corridor.pieces.size() + 1), anyPieceOf(2));
    EXPECT_EQ(ClosestPiece(corridor, *other), ClosestPieceByRings(corridor, *other).first);
  }
  EXPECT_GT(ties, 100);
}

// Beside what the clips find of two pieces that cross or leave one point: the stretch of each inside the other's
// buffer is no longer than the short limit, or no longer than the long limit and crossing the other stretch, and the
// two stretches do not make up both pieces.
TEST(OverlapIntervals, PiecesThatMerelyMeetShareNothingThatTheClipsWouldFind) {
  test::Random random(5);
  PerSide<int> met;
  for (int trial = 0; trial < 4'000; ++trial) {
    SCOPED_TRACE(trial);
    const bool fromOnePoint = trial % 2 == 0;
    const WKSPoint middle = random.Within(1);
    const auto through = [&] {
      const WKSPoint step = random.Within(4);
      const Curve line = CurveOf(
          {middle - step * (fromOnePoint ? 0 : random.Between(0, 1.2)), middle + step * random.Between(0, 1.2)});
      return random.Below(2) ? line.Reversed() : line;
    };
    const Curve a = through();
    const Curve b = through();
    if (!MerelyMeet(a, b, kSettings)) continue;
    ++(fromOnePoint ? met.start : met.end);
    const Curve insideB = b.Buffer(kSettings.workingWidth).Clip(a);
    const Curve insideA = a.Buffer(kSettings.workingWidth).Clip(b);
    const double shorter = std::min(insideA.Length(), insideB.Length());
    const double longer = std::max(insideA.Length(), insideB.Length());
    EXPECT_TRUE(shorter <= kSettings.ShortLimit() ||
                (longer <= kSettings.LongLimit() && insideA.Crosses(insideB) == true));
    EXPECT_FALSE(std::abs(insideB.Length() - a.Length()) <= kSettings.tolerance &&
                 std::abs(insideA.Length() - b.Length()) <= kSettings.tolerance);
  }
  EXPECT_GT(met.start, 300);
  EXPECT_GT(met.end, 300);
}

// A corridor of straight pieces, whole or cut, that fan out from the hub or lie anywhere, with the buffers of
// its pieces as the host makes them.
struct StraightCorridor {
  StraightCorridor(test::Random& random, WKSPoint hub, bool fansOut) {
    for (int i = random.Below(12); i >= 0; --i) {
      LinkPath& path = paths.emplace_back();
      const WKSPoint from = fansOut ? hub : random.Within(10);
      path.course = CurveOf({from, from + random.Within(15)});
      Range range = {random.Below(3) == 0 ? 0.0 : random.Between(0, 0.5),
                     random.Below(3) == 0 ? 1 : random.Between(0.5, 1)};
      if (random.Below(2)) std::swap(range.start, range.end);
      auto piece = std::make_unique<PathPiece>();
      piece->path = &path;
      piece->range = range;
      piece->geometry = path.course.Subcurve(range.start, range.end);
      buffers.push_back(piece->geometry.Buffer(kSettings.workingWidth));
      corridor.pieces.push_back(std::move(piece));
    }
    BuildCorridorArea(corridor, kSettings);
  }

  // One of the pieces moved sideways by about so many widths: at one width it runs along the straight border of its
  // buffer, exactly or next to nothing inside or outside it.
  Points Beside(test::Random& random, double widths) const {
    const Curve& piece = corridor.pieces[random.Below(corridor.pieces.size())]->geometry;
    const WKSPoint along = piece.ToPoint() - piece.FromPoint();
    const double off = kSettings.workingWidth * widths *
                       (random.Below(3) == 0 ? 1 : 1 + random.Between(-1, 1) * (random.Below(2) ? 1e-3 : 1e-9));
    const WKSPoint side = WKSPoint{-along.y, along.x} / along.Norm() * (random.Below(2) ? off : -off);
    return Points{piece.FromPoint() + side, piece.ToPoint() + side};
  }

  std::deque<LinkPath> paths;
  Corridor corridor;
  std::vector<Area> buffers;
};

// The area of a corridor of straight pieces keeps their buffers apart. Whatever it clips comes out as from the union of
// those buffers, for pieces that fan out from one point or lie anywhere, whole or cut, for lines straight or bent, and
// for lines that end on the border of a buffer; and its length lies within the bounds known before the cuts are placed.
TEST(CorridorArea, BuffersKeptApartClipAsTheirUnionDoes) {
  test::Random random(3);
  int partly = 0;
  int measured = 0;
  int grazing = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const WKSPoint hub = random.Within(5);
    const StraightCorridor made(random, hub, trial % 2 == 0);
    const Corridor& corridor = made.corridor;
    ASSERT_TRUE(corridor.area.IsKeptApart());
    const Area united = Area::UnionOf(made.buffers);
    const WKSEnvelope box = united.Envelope();
    EXPECT_THAT((Points{corridor.envelope.LowerLeft(), corridor.envelope.UpperRight()}),
                ArePoints(Points{box.LowerLeft(), box.UpperRight()}));

    for (int line = 0; line < 30; ++line) {
      Points points = {hub + random.Within(12), hub + random.Within(12)};
      if (line % 2) points.push_back(hub + random.Within(12));
      // A line may run along the straight border of a buffer, or touch it, stretched beyond the piece or not.
      if (line >= 10 && line < 20 && line % 3 != 2) {
        points = made.Beside(random, 1);
        if (line % 3 == 1) points = {points.front() * 2 - points.back(), points.back() * 2 - points.front()};
        if (line % 2) points.push_back(hub + random.Within(12));
      }
      // A line may end where it leaves the buffer of one piece, as a line cut there does; the rings cannot tell it.
      if (line >= 20) {
        const Area& buffer = made.buffers[random.Below(made.buffers.size())];
        const std::vector<Curve> left = buffer.Clip(CurveOf(points)).Parts().value();
        if (left.empty() || left.front().ToPoint() == points.back()) continue;
        points = {points.front(), left.front().ToPoint()};
      }
      const Curve curve = CurveOf(points);
      const Stretches apart = corridor.area.Clip(curve);
      // Measured before they are cut, within a margin far below anything that a layout compares.
      const PerSide<double> bounds = {apart.LeastLength(), apart.MostLength()};
      measured += bounds.start < bounds.end;
      grazing += line >= 20 && bounds.start == bounds.end;
      const Curve whole = united.Clip(curve);
      ASSERT_TRUE(whole);
      EXPECT_NEAR(apart.Length(), whole.Length(), 1e-9) << line;
      EXPECT_LE(bounds.start, apart.Length());
      EXPECT_GE(bounds.end, apart.Length());
      EXPECT_LT(bounds.end - bounds.start, 1e-5);
      partly += apart.Length() > 0 && apart.Length() < curve.Length();
      const std::vector<Curve> parts = apart.Parts();
      const std::vector<Curve> expected = whole.Parts().value();
      ASSERT_EQ(parts.size(), expected.size()) << line;
      for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_THAT((Points{parts[i].FromPoint(), parts[i].ToPoint()}),
                    ArePoints(Points{expected[i].FromPoint(), expected[i].ToPoint()}));
      }
    }
  }
  EXPECT_GT(partly, 1'000);
  EXPECT_GT(measured, 1'000);
  EXPECT_GT(grazing, 100);
}

// Against points taken every thousandth of the segment: the stretch between the first and the last within reach.
TEST(OverlapIntervals, WhatLiesWithinReachOfASegmentIsOneStretch) {
  test::Random random(13);
  int met = 0;
  for (int trial = 0; trial < 3'000; ++trial) {
    SCOPED_TRACE(trial);
    const bool onGrid = trial % 3 == 0;
    const auto point = [&] {
      return onGrid ? WKSPoint{1.0 * random.Below(4), 1.0 * random.Below(4)} : random.Within(4);
    };
    const WKSPoint from = point();
    const WKSPoint to = point();
    const WKSPoint a = point();
    const WKSPoint b = random.Below(8) == 0 ? a : point();
    const double reach = random.Between(0.2, 2);
    constexpr int kSteps = 1'000;
    std::optional<std::pair<double, double>> sampled;
    for (int step = 0; step <= kSteps && from != to; ++step) {
      const double fraction = static_cast<double>(step) / kSteps;
      if ((from + (to - from) * fraction).DistanceToSegment(a, b) > reach) continue;
      sampled = sampled ? std::pair(sampled->first, fraction) : std::pair(fraction, fraction);
    }
    const auto stretch = WithinReachOfSegment(from, to, a, b, reach);
    if (!sampled) {
      // Between two samples at most.
      if (stretch) {
        EXPECT_LT(stretch->second - stretch->first, 1.0 / kSteps);
      }
      continue;
    }
    ++met;
    ASSERT_TRUE(stretch);
    EXPECT_LE(stretch->first, sampled->first + 1e-12);
    EXPECT_GT(stretch->first, sampled->first - 1.0 / kSteps);
    EXPECT_GE(stretch->second, sampled->second - 1e-12);
    EXPECT_LT(stretch->second, sampled->second + 1.0 / kSteps);
  }
  EXPECT_GT(met, 1'000);
}

// Beside the host's projection of each end, snapped to the nearer end within the short limit: for lines on a coarse
// grid, which often come back through their own ends or pass next to them, and for lines anywhere.
TEST(OverlapIntervals, AWholePieceCoversItselfAsProjectingItsEndsTells) {
  const auto snapped = [](double fraction, double length) {
    if (fraction < 0.5 && fraction * length <= kSettings.ShortLimit()) return 0.0;
    if (fraction > 0.5 && (1 - fraction) * length <= kSettings.ShortLimit()) return 1.0;
    return fraction;
  };
  test::Random random(19);
  int told = 0;
  int notTold = 0;
  for (int trial = 0; trial < 4'000; ++trial) {
    SCOPED_TRACE(trial);
    const bool onGrid = trial % 2 == 0;
    Points points = {onGrid ? WKSPoint{1.0 * random.Below(3), 1.0 * random.Below(3)} : random.Within(4)};
    for (int i = random.Below(5); i >= 0; --i) {
      points.push_back(onGrid ? WKSPoint{1.0 * random.Below(3), 1.0 * random.Below(3)} : random.Within(4));
    }
    if (random.Below(6) == 0) points.push_back(points.front() + random.Within(1e-7));
    const Curve piece = CurveOf(points);
    ASSERT_TRUE(piece);
    const std::optional<Range> whole = WholeRangeOf(piece, kSettings);
    if (!whole) {
      ++notTold;
      continue;
    }
    ++told;
    const auto start = piece.ProjectPoint(piece.FromPoint());
    const auto end = piece.ProjectPoint(piece.ToPoint());
    ASSERT_TRUE(start && end);
    EXPECT_EQ(whole->start, snapped(start->ratio, piece.Length()));
    EXPECT_EQ(whole->end, snapped(end->ratio, piece.Length()));
  }
  EXPECT_GT(told, 1'000);
  EXPECT_GT(notTold, 500);
}

// A corridor of a few pieces, straight or bent, some of them long enough for the host to outline them in its engine,
// and lines beside them, across them, along them, out of their ends, and anywhere.
struct BentCorridor {
  BentCorridor(test::Random& random, WKSPoint hub) {
    for (int i = random.Below(4); i >= 0; --i) {
      LinkPath& path = paths.emplace_back();
      Points points = {random.Below(2) ? hub : hub + random.Within(8)};
      const int count = std::array{1, 1, 2, 3, 8}[random.Below(5)];
      for (int k = 0; k < count; ++k) points.push_back(points.back() + random.Within(random.Below(2) ? 6 : 1.5));
      path.course = CurveOf(points);
      auto piece = std::make_unique<PathPiece>();
      piece->path = &path;
      piece->range = {0, 1};
      piece->geometry = path.course;
      corridor.pieces.push_back(std::move(piece));
    }
    BuildCorridorArea(corridor, kSettings);
  }

  Points Line(test::Random& random) const {
    const Points piece = PointsOf(corridor.pieces[random.Below(corridor.pieces.size())]->geometry);
    switch (random.Below(4)) {
      case 0: {
        // Beside the piece, by up to one and a half widths.
        const WKSPoint shift = random.Within(1.5 * kSettings.workingWidth);
        Points moved;
        for (const WKSPoint point : piece) moved.push_back(point + shift);
        return moved;
      }
      case 1: {
        // Out of one end, at any angle, or along the piece and on.
        Points line = {random.Below(2) ? piece.front() : piece.back()};
        line.push_back(line.back() + random.Within(5));
        if (random.Below(2)) line.push_back(line.back() + random.Within(5));
        return line;
      }
      case 2: {
        Points along(piece.begin(), piece.begin() + 1 + random.Below(piece.size()));
        if (along.size() < 2) along.push_back(along.back() + random.Within(3));
        return along;
      }
      default:
        return {piece.front() + random.Within(6), piece.back() + random.Within(6)};
    }
  }

  std::deque<LinkPath> paths;
  Corridor corridor;
};

// Whatever the area holds of a line, as the host clips it, lies within the bounds told without clipping: no longer
// than the most, and all of the line where it lies well inside.
TEST(OverlapIntervals, WhatAnAreaHoldsOfALineLiesWithinTheBoundsToldWithoutClipping) {
  test::Random random(17);
  int bounded = 0;
  int wellInside = 0;
  int keptApart = 0;
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    const BentCorridor made(random, random.Within(5));
    keptApart += made.corridor.area.IsKeptApart();
    for (int line = 0; line < 25; ++line) {
      const Curve curve = CurveOf(made.Line(random));
      const double held = made.corridor.area.Clip(curve).Length();
      const double most = MostLengthInsideArea(curve.Points(), made.corridor, kSettings, 1e300);
      EXPECT_GE(most + 1e-9, held) << line;
      bounded += most < curve.Length() - kSettings.ShortLimit();
      if (LiesWellInsideArea(curve.Points(), made.corridor, kSettings)) {
        ++wellInside;
        EXPECT_NEAR(held, curve.Length(), 1e-9) << line;
      }
      // The count may stop once it passes the limit.
      const double limit = random.Between(0, curve.Length());
      EXPECT_EQ(MostLengthInsideArea(curve.Points(), made.corridor, kSettings, limit) > limit, most > limit);
    }
  }
  EXPECT_GT(bounded, 2'000);
  EXPECT_GT(wellInside, 1'000);
  EXPECT_GT(keptApart, 50);
}

// Nothing is told of what an area holds of a line where a point of the line is not finite, wherever that point lies and
// however long the line is; a line of one point is held by nothing.
TEST(OverlapIntervals, WhatAnAreaHoldsOfALineIsNotToldForPointsThatAreNotFinite) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const std::pair<Points, bool> cases[] = {
      {{{0, 0.2}, {4, 0.2}}, true},
      {{{0, 0.2}, {2, 0.3}, {4, 0.2}}, true},
      {{{0, 0.2}, {nan, 0.2}}, false},
      {{{0, 0.2}, {2, 0.3}, {4, inf}}, false},
      {{{-inf, 0.2}, {4, 0.2}}, false},
      {{{0, 0.2}}, true},
      {{{nan, nan}}, false},
  };
  Corridor corridor;
  for (const Points& points : {Points{{0, 0}, {4, 0}}, Points{{0, 0.5}, {4, 0.5}}}) {
    corridor.pieces.push_back(std::make_unique<PathPiece>());
    corridor.pieces.back()->geometry = CurveOf(points);
  }
  for (const auto& [line, isTold] : cases) {
    SCOPED_TRACE(testing::PrintToString(line));
    const double most = MostLengthInsideArea(line, corridor, kSettings, 1e300);
    EXPECT_EQ(std::isinf(most), !isTold);
    if (isTold) {
      EXPECT_NEAR(most, CurveOf(line).Length(), 1e-9);
    }
    EXPECT_EQ(LiesWellInsideArea(line, corridor, kSettings), isTold && line.size() >= 2);
  }
}

// Stretches of two lines inside a corridor are told apart before they are cut only where their cuts do not run side by
// side: for lines anywhere, lines that cross, and lines that run beside each other, short or long. Each cut end lies
// within the margin of where the rings placed it.
TEST(OverlapIntervals, StretchesToldApartBeforeTheyAreCutDoNotRunSideBySideOnceCut) {
  test::Random random(5);
  int toldApart = 0;
  int sideBySide = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const WKSPoint hub = random.Within(5);
    const StraightCorridor made(random, hub, trial % 2 == 0);
    for (int line = 0; line < 10; ++line) {
      Points a = {hub + random.Within(12), hub + random.Within(12)};
      Points b = {hub + random.Within(12), hub + random.Within(12)};
      // Beside each other, a little over a width apart or less, and longer or shorter.
      if (line % 2) {
        const WKSPoint shift = random.Within(1.2);
        b = {a[0] + shift + (a[0] - a[1]) * random.Between(-0.5, 0.5), a[1] + shift};
      }
      if (line % 5 == 4) a.push_back(hub + random.Within(12));
      const Stretches insideOfA = made.corridor.area.Clip(CurveOf(a));
      const Stretches insideOfB = made.corridor.area.Clip(CurveOf(b));
      const auto cutsOf = [](const Stretches& stretches) {
        std::vector<Curve> cuts;
        for (size_t i = 0; i < stretches.Uncut().size(); ++i) {
          const Stretches::Placed& placed = stretches.Uncut()[i];
          cuts.push_back(stretches.CutOne(i));
          EXPECT_EQ(cuts.back().Points().size(), placed.points.size());
          EXPECT_LE(cuts.back().FromPoint().Distance(placed.points.front()), placed.margin);
          EXPECT_LE(cuts.back().ToPoint().Distance(placed.points.back()), placed.margin);
          EXPECT_NEAR(cuts.back().Length(), placed.length, 2 * placed.margin);
        }
        return cuts;
      };
      const std::vector<Curve> cutsOfA = cutsOf(insideOfA);
      const std::vector<Curve> cutsOfB = cutsOf(insideOfB);
      for (size_t i = 0; i < cutsOfA.size(); ++i) {
        for (size_t j = 0; j < cutsOfB.size(); ++j) {
          const auto stretches = SideBySideStretches(cutsOfA[i], cutsOfB[j], kSettings.workingWidth, kSettings);
          ASSERT_TRUE(stretches);
          sideBySide += static_cast<bool>(stretches->start);
          if (!CannotRunSideBySideAsPlaced(insideOfA.Uncut()[i], insideOfB.Uncut()[j], kSettings)) continue;
          ++toldApart;
          EXPECT_FALSE(stretches->start) << line;
        }
      }
    }
  }
  EXPECT_GT(toldApart, 1'000);
  EXPECT_GT(sideBySide, 300);
}

// Two pieces told to only cross are ones whose clips by each other's corridor pair nothing: neither lies whole inside
// the other corridor, and every stretch that the clips find is too short to run side by side with one of the other's,
// or short and sure to cross it. For corridors that fan out from one point or lie anywhere, around a hub or apart.
TEST(OverlapIntervals, PiecesToldToOnlyCrossHaveNoStretchesThatTheirClipsWouldPair) {
  test::Random random(23);
  int told = 0;
  int toldCrossing = 0;
  int crossingUntold = 0;
  const auto placedOf = [](const Stretches& stretches) {
    const std::span<const Stretches::Placed> uncut = stretches.Uncut();
    std::vector<Stretches::Placed> placed(uncut.begin(), uncut.end());
    if (placed.empty()) {
      for (const Curve& part : stretches.Parts()) placed.push_back({PointsOf(part), part.Length(), 0});
    }
    return placed;
  };
  for (int trial = 0; trial < 3'000; ++trial) {
    SCOPED_TRACE(trial);
    const WKSPoint hub = random.Within(5);
    StraightCorridor a(random, hub, trial % 2 == 0);
    StraightCorridor b(random, trial % 3 == 0 ? hub : hub + random.Within(8), random.Below(2) == 0);
    // A short piece that crosses a long one of the other corridor at next to no angle lies along it.
    if (trial % 4 == 3) {
      const Curve& crossed = b.corridor.pieces.front()->geometry;
      const WKSPoint at = crossed.Subcurve(0, random.Between(0.3, 0.7)).ToPoint();
      const WKSPoint along = (crossed.ToPoint() - crossed.FromPoint()) / crossed.Length();
      const double turn = std::pow(10, -random.Between(1, 8));
      const WKSPoint leaning = along * std::cos(turn) + along.Perp(true) * std::sin(turn);
      const double half = kSettings.workingWidth * random.Between(0.5, 2.5);
      LinkPath& path = a.paths.emplace_back();
      path.course = CurveOf({at - leaning * half * random.Between(0.2, 1.8), at + leaning * half});
      auto piece = std::make_unique<PathPiece>();
      piece->path = &path;
      piece->range = {0, 1};
      piece->geometry = path.course;
      a.corridor.pieces.insert(a.corridor.pieces.begin(), std::move(piece));
      BuildCorridorArea(a.corridor, kSettings);
    }
    for (const auto& pieceA : a.corridor.pieces) {
      for (const auto& pieceB : b.corridor.pieces) {
        const bool isCrossing = SegmentsCross(pieceA->geometry.Points(), pieceB->geometry.Points()) == true;
        if (!OnlyCross(*pieceA, b.corridor, *pieceB, a.corridor, kSettings)) {
          crossingUntold += isCrossing;
          continue;
        }
        ++told;
        const Stretches insideB = b.corridor.area.Clip(pieceA->geometry);
        const Stretches insideA = a.corridor.area.Clip(pieceB->geometry);
        const auto isAsLong = [](const Stretches& stretches, const Curve& piece) {
          return std::abs(stretches.Length() - piece.Length()) <= kSettings.tolerance;
        };
        EXPECT_FALSE(isAsLong(insideB, pieceA->geometry) && isAsLong(insideA, pieceB->geometry));
        const std::vector<Stretches::Placed> partsOfA = placedOf(insideB);
        const std::vector<Stretches::Placed> partsOfB = placedOf(insideA);
        for (const Stretches::Placed& partOfA : partsOfA) {
          for (const Stretches::Placed& partOfB : partsOfB) {
            EXPECT_TRUE(CannotRunSideBySideAsPlaced(partOfA, partOfB, kSettings));
            toldCrossing += std::min(partOfA.length, partOfB.length) > kSettings.ShortLimit();
          }
        }
      }
    }
  }
  EXPECT_GT(told, 2'000) << told;
  EXPECT_GT(toldCrossing, 1'500) << toldCrossing;
  EXPECT_GT(crossingUntold, 3'000) << crossingUntold;
}

// How two rings lie comes out as from the widest gap across every edge of both, measured to every corner of the other,
// for rings that turn either way, far apart, overlapping, or side by side next to nothing apart.
TEST(CorridorArea, TwoRingsLieAsTheWidestGapBetweenThemTells) {
  const auto widestGap = [](std::span<const WKSPoint> a, std::span<const WKSPoint> b) {
    double widest = -std::numeric_limits<double>::infinity();
    for (const auto& [own, far] : {std::pair(a, b), std::pair(b, a)}) {
      double twiceArea = 0;
      for (size_t i = 0; i + 1 < own.size(); ++i) twiceArea += own[i].Cross(own[i + 1]);
      const double turn = twiceArea > 0 ? 1 : -1;
      for (size_t i = 0; i + 1 < own.size(); ++i) {
        const WKSPoint edge = own[i + 1] - own[i];
        if (edge.Norm() == 0) continue;
        double gap = std::numeric_limits<double>::infinity();
        for (const WKSPoint point : far) gap = std::min(gap, -turn * edge.Cross(point - own[i]) / edge.Norm());
        widest = std::max(widest, gap);
      }
    }
    return widest;
  };
  test::Random random(17);
  std::array<int, 3> lies = {};
  for (int trial = 0; trial < 3'000; ++trial) {
    SCOPED_TRACE(trial);
    const WKSPoint start = random.Within(10);
    const WKSPoint end = start + random.Within(15);
    WKSPoint shift = random.Within(trial % 2 ? 4 : 20);
    // Beside the first, two widths away or next to nothing more or less.
    if (trial % 3 == 0) {
      const WKSPoint side = WKSPoint{start.y - end.y, end.x - start.x} / start.Distance(end);
      shift = side * (2 + (random.Below(3) == 0 ? 0 : random.Between(-1, 1) * 1e-6));
    }
    std::vector<WKSPoint> a = CurveOf({start, end}).Buffer(1).Ring().value();
    std::vector<WKSPoint> b = CurveOf({start + shift, end + shift + random.Within(1)}).Buffer(1).Ring().value();
    if (random.Below(2)) std::ranges::reverse(b);
    const double margin = std::array{1e-7, 1e-5, 0.5}[random.Below(3)];
    const double widest = widestGap(a, b);
    const RingsLie expected = widest < -margin   ? RingsLie::Overlapping
                              : widest <= margin ? RingsLie::Close
                                                 : RingsLie::Apart;
    EXPECT_EQ(HowConvexRingsLie(a, b, margin), expected);
    ++lies[static_cast<size_t>(expected)];
  }
  EXPECT_GT(lies[0], 300);
  EXPECT_GT(lies[1], 100);
  EXPECT_GT(lies[2], 300);
}

// Whether the area of a corridor of straight pieces meets another such area, and whether it holds a line, comes out as
// from the unions of their buffers, also where borders lie on each other or next to nothing apart.
TEST(CorridorArea, BuffersKeptApartMeetAndHoldAsTheirUnionDoes) {
  test::Random random(8);
  PerSide<int> answers;  // false, true
  const auto count = [&](bool answer) { ++(answer ? answers.end : answers.start); };
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    const WKSPoint hub = random.Within(5);
    const StraightCorridor a(random, hub, trial % 2 == 0);
    const Area united = Area::UnionOf(a.buffers);
    // A piece moved sideways by about its width, or by about twice that, has its centre line or its border near one.
    for (int other = 0; other < 3; ++other) {
      StraightCorridor b(random, other == 0 ? hub : hub + random.Within(20), random.Below(2) == 0);
      if (other == 2) {
        // One path of the other corridor runs beside one of the first.
        LinkPath& path = b.paths.emplace_back();
        path.course = CurveOf(a.Beside(random, 2));
        auto piece = std::make_unique<PathPiece>();
        piece->path = &path;
        piece->range = {0, 1};
        piece->geometry = path.course;
        b.buffers.push_back(piece->geometry.Buffer(kSettings.workingWidth));
        b.corridor.pieces.push_back(std::move(piece));
        BuildCorridorArea(b.corridor, kSettings);
      }
      ASSERT_TRUE(b.corridor.area.IsKeptApart());
      const bool expected = united.Intersects(Area::UnionOf(b.buffers));
      EXPECT_EQ(a.corridor.area.Intersects(b.corridor.area), expected) << other;
      EXPECT_EQ(b.corridor.area.Intersects(a.corridor.area), expected) << other;
      count(expected);
    }

    for (int line = 0; line < 20; ++line) {
      Points points = line % 4 == 0   ? a.Beside(random, 1)
                      : line % 4 == 1 ? PointsOf(a.corridor.pieces[random.Below(a.corridor.pieces.size())]->geometry)
                                      : Points{hub + random.Within(8), hub + random.Within(8)};
      if (line % 2) points.push_back(hub + random.Within(line % 4 == 1 ? 1 : 8));
      const Curve curve = CurveOf(points);
      const bool expected = united.Contains(curve);
      EXPECT_EQ(a.corridor.area.Contains(curve), expected) << line;
      count(expected);
    }
  }
  EXPECT_GT(answers.start, 1'000);
  EXPECT_GT(answers.end, 1'000);
}

// Corridors whose pieces are cut from a few streets, so that many pieces of different paths are the same line, or the
// same line run the other way, or share only its ends with another. The buffers that one registry hands out again for
// the whole run give each corridor the area that buffering every line anew gives, to the last bit.
TEST(CorridorArea, LinesBufferedBeforeGiveTheAreaThatBufferingAnewGives) {
  test::Random random(21);
  const std::vector<Points> streets = {
      {{0, 0}, {20, 0}, {40, 0}, {40, 20}},    {{0, 0}, {0, 20}, {20, 20}, {40, 20}},
      {{40, 20}, {40, 0}, {20, 0}, {0, 0}},    {{0, 0}, {20, 0}, {20, 20}, {40, 20}},
      {{-0.0, 0}, {20, 0}, {40, 0}, {40, 20}},
  };
  const Range ranges[] = {{0, 1}, {1, 0}, {0, 0.5}, {0.5, 1}, {1, 0.5}, {0.25, 0.75}, {0.5, 0}};
  LineBuffers known;
  std::deque<LinkPath> paths;
  std::vector<Points> seen;
  int again = 0;
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    PerSide<Corridor> corridors;  // made with the registry, and buffering anew
    for (int i = random.Below(4); i >= 0; --i) {
      LinkPath& path = paths.emplace_back();
      path.course = CurveOf(streets[random.Below(std::size(streets))]);
      const Range range = ranges[random.Below(std::size(ranges))];
      for (const Side side : kSides) {
        auto piece = std::make_unique<PathPiece>();
        piece->path = &path;
        piece->range = range;
        piece->geometry = path.course.Subcurve(range.start, range.end);
        const Points line = PointsOf(piece->geometry);
        if (side == Side::Start && std::ranges::find(seen, line) != seen.end()) ++again;
        if (side == Side::Start) seen.push_back(line);
        corridors[side].pieces.push_back(std::move(piece));
      }
    }
    BuildCorridorArea(corridors.start, kSettings, &known);
    for (LinkPath& path : paths) path.buffer = {};
    BuildCorridorArea(corridors.end, kSettings);
    const PerSide<Area> united = {corridors.start.area.United(), corridors.end.area.United()};
    ASSERT_TRUE(united.start && united.end);
    EXPECT_EQ(united.start.Ring(), united.end.Ring());
    EXPECT_EQ(united.start.Envelope(), united.end.Envelope());
    for (int line = 0; line < 5; ++line) {
      const Curve curve = CurveOf({random.Within(30) + WKSPoint{20, 10}, random.Within(30) + WKSPoint{20, 10}});
      EXPECT_EQ(PointsOf(united.start.Clip(curve)), PointsOf(united.end.Clip(curve))) << line;
    }
    for (LinkPath& path : paths) path.buffer = {};
  }
  EXPECT_GT(again, 300);
}

// One walk over a ring's edges clips a segment with the border drawn in, as it is and pushed out, exactly as three
// walks do: for rings that turn either way or repeat a corner, and for segments anywhere, along an edge, through a
// corner, within next to nothing of the border or of no length at all.
TEST(CorridorArea, OneWalkClipsBySeveralBandsAsAWalkForEachDoes) {
  test::Random random(31);
  int inside = 0;
  int differ = 0;
  for (int trial = 0; trial < 3'000; ++trial) {
    SCOPED_TRACE(trial);
    const WKSPoint start = random.Within(10);
    Points ring = CurveOf({start, start + random.Within(15)}).Buffer(random.Between(0.1, 3)).Ring().value();
    if (trial % 3 == 1) std::ranges::reverse(ring);
    if (trial % 5 == 2) ring.insert(ring.begin() + random.Below(ring.size() - 1), ring[random.Below(ring.size())]);
    for (int line = 0; line < 20; ++line) {
      const size_t corner = random.Below(ring.size() - 1);
      const WKSPoint tiny = random.Within(random.Below(2) ? 1e-9 : 1e-3);
      Points segment = {start + random.Within(12), start + random.Within(12)};
      if (line % 5 == 1) segment = {ring[corner] + tiny, ring[corner + 1] - tiny};
      if (line % 5 == 2) segment = {ring[corner] * 2 - ring[corner + 1], ring[corner + 1] * 2 - ring[corner]};
      if (line % 5 == 3) segment = {ring[corner] + tiny, start + random.Within(12)};
      if (line % 10 == 4) segment.back() = segment.front();
      const double margin = random.Below(2) ? 1e-7 * random.Between(0.5, 2) : random.Between(0, 0.5);
      const auto [outer, plain, inner] = ClipSegmentToConvexRingBands(ring, segment[0], segment[1], margin);
      EXPECT_EQ(outer, ClipSegmentToConvexRing(ring, segment[0], segment[1], -margin)) << line;
      EXPECT_EQ(plain, ClipSegmentToConvexRing(ring, segment[0], segment[1])) << line;
      EXPECT_EQ(inner, ClipSegmentToConvexRing(ring, segment[0], segment[1], margin)) << line;
      inside += plain.has_value();
      differ += outer.has_value() != inner.has_value();
    }
  }
  EXPECT_GT(inside, 10'000);
  EXPECT_GT(differ, 3'000);
}

// The ring of a stretch, from the ring of its whole line with the ends told once, is the ring whose points are each
// told anew: carried with the end of the stretch towards which it lies, as told by how far along the line it lies.
TEST(CorridorArea, TheRingOfAStretchCarriesEachRoundEndWithTheEndOfTheStretch) {
  test::Random random(31);
  for (int trial = 0; trial < 1'000; ++trial) {
    SCOPED_TRACE(trial);
    const WKSPoint start = random.Within(10) + (trial % 4 == 0 ? WKSPoint{1e6, -1e6} : WKSPoint());
    const Curve course = CurveOf({start, start + random.Within(15)});
    const Points whole = course.Buffer(random.Between(0.1, 3)).Ring().value();
    const std::span<const WKSPoint> line = course.Points();
    const std::vector<uint8_t> ends = EndsOfRing(whole, line);
    for (int stretch = 0; stretch < 5; ++stretch) {
      Points cut = PointsOf(course.Subcurve(random.Between(0, 0.5), random.Between(0.5, 1)));
      if (random.Below(2)) std::ranges::reverse(cut);
      const WKSPoint along = line.back() - line.front();
      const bool runsBack = (cut.back() - cut.front()).Dot(along) < 0;
      Points expected;
      for (const WKSPoint point : whole) {
        expected.push_back((point - line.front()).Dot(along) < along.NormSquared() / 2
                               ? point + ((runsBack ? cut.back() : cut.front()) - line.front())
                               : point + ((runsBack ? cut.front() : cut.back()) - line.back()));
      }
      EXPECT_EQ(RingOfStretch(whole, ends, line, cut), expected);
      EXPECT_EQ(RingOfStretch(whole, line, cut), expected);
    }
  }
}

// The box of an area whose buffers are kept apart is that of all points of its rings, exactly; a missing point counts
// for nothing.
// The shape of the ring of a stretch, where it is told without reading the ring, is bit for bit the one that its points
// give: for lines near the origin, through it and far from it, wide and next to nothing wide, and stretches either way.
TEST(CorridorArea, TheShapeOfTheRingOfAStretchIsTheOneItsPointsGive) {
  test::Random random(37);
  int told = 0;
  int untold = 0;
  for (int trial = 0; trial < 1'000; ++trial) {
    SCOPED_TRACE(trial);
    const WKSPoint start = trial % 5 == 0   ? WKSPoint{0, random.Between(-1, 1)}
                           : trial % 5 == 1 ? random.Within(10) + WKSPoint{1e6, -1e6}
                                            : random.Within(10);
    const Curve course = CurveOf({start, start + random.Within(15)});
    const double width = trial % 7 == 0 ? 1e-6 : random.Between(0.1, 3);
    const Points whole = course.Buffer(width).Ring().value();
    const std::span<const WKSPoint> line = course.Points();
    const std::vector<uint8_t> ends = EndsOfRing(whole, line);
    const PerSideBoxes boxes = BoxesOfRingEnds(whole, ends);
    for (int stretch = 0; stretch < 5; ++stretch) {
      Points cut = PointsOf(course.Subcurve(random.Between(0, 0.5), random.Between(0.5, 1)));
      if (random.Below(2)) std::ranges::reverse(cut);
      const Points ring = RingOfStretch(whole, ends, line, cut);
      const std::optional<RingShape> shape = ShapeOfStretchRing(ring, boxes, line, cut);
      if (!shape) {
        ++untold;
        continue;
      }
      ++told;
      const RingShape expected = ShapeOfRing(ring);
      EXPECT_EQ(std::memcmp(&shape->box, &expected.box, sizeof(WKSEnvelope)), 0) << stretch;
      EXPECT_EQ(shape->turn, expected.turn) << stretch;
    }
  }
  EXPECT_GT(told, 3'000);
  EXPECT_GT(untold, 100);
}

TEST(CorridorArea, TheBoxOfBuffersKeptApartHoldsEveryPointOfTheirRings) {
  test::Random random(41);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<CorridorArea::Buffer> buffers;
    WKSEnvelope expected;
    for (int i = random.Below(5); i >= 0; --i) {
      Points ring;
      for (int j = random.Below(12); j >= 0; --j) {
        ring.push_back(random.Below(10) == 0 ? WKSPoint{random.Between(-1, 1), std::nan("")} : random.Within(1e3));
      }
      expected.Unite(WKSEnvelope::Of(ring));
      buffers.push_back({CurveOf({ring.front(), ring.back()}), ring, {}});
    }
    const WKSEnvelope box = CorridorArea(std::move(buffers), 1).Envelope();
    EXPECT_EQ(std::tie(box.xMin, box.yMin, box.xMax, box.yMax),
              std::tie(expected.xMin, expected.yMin, expected.xMax, expected.yMax))
        << trial;
  }
}

// A segment that lies beyond the buffer of a straight line or of a stretch of it, by as little as the test allows, has
// nothing inside its ring in any band: for segments beside the line, beyond its ends, or past a corner, and for lines
// far from the origin.
TEST(CorridorArea, WhatLiesBeyondABufferMeetsNoneOfItsBands) {
  test::Random random(57);
  int beyond = 0;
  int barely = 0;
  for (int trial = 0; trial < 2'000; ++trial) {
    SCOPED_TRACE(trial);
    const double width = random.Between(0.1, 3);
    const WKSPoint start = random.Within(10) + (trial % 4 == 0 ? WKSPoint{1e6, -1e6} : WKSPoint());
    const Curve course = CurveOf({start, start + random.Within(15)});
    const Points whole = course.Buffer(width).Ring().value();
    const Curve line = trial % 2 ? course : course.Subcurve(random.Between(0, 0.5), random.Between(0.5, 1));
    const Points ring = RingOfStretch(whole, course.Points(), line.Points());
    const WKSPoint from = line.FromPoint();
    const WKSPoint to = line.ToPoint();
    for (int probe = 0; probe < 30; ++probe) {
      // A point at about the width from the line, beside it or beyond an end, and a segment from there that keeps as
      // far or leans away.
      const WKSPoint axis = (to - from) / from.Distance(to);
      const int base = random.Below(3);
      const double turn = random.Between(-1.5, 1.5);
      const WKSPoint out = base == 1 ? axis.Perp(random.Below(2))
                                     : (base == 0 ? -axis : axis) * std::cos(turn) + axis.Perp(true) * std::sin(turn);
      const WKSPoint onLine = base == 0 ? from : base == 2 ? to : from + (to - from) * random.Between(0, 1);
      const double off = width * (1 + (random.Below(2) ? random.Between(0, 1e-4) : random.Between(0, 0.5)));
      const WKSPoint touch = onLine + out * off;
      const WKSPoint step = out.Perp(random.Below(2)) * random.Between(0, 5) + out * random.Between(0, 2);
      const Points segment = {touch, touch + step};
      const double margin = 1e-7 * width;
      if (!LiesBeyondBuffer(from, to, segment[0], segment[1], width, margin)) continue;
      ++beyond;
      barely += off < width * (1 + 1e-4);
      const auto [outer, plain, inner] = ClipSegmentToConvexRingBands(ring, segment[0], segment[1], margin);
      EXPECT_FALSE(outer || plain || inner) << probe;
    }
  }
  EXPECT_GT(beyond, 10'000);
  EXPECT_GT(barely, 3'000);
}

// A node said to lie beyond the reach of a corridor's centre line is one that the host projects onto it at the reach or
// farther: for points about the reach from a vertex, from inside a segment or from an end, just beyond it or just
// within, for bent lines and single points, and far from the origin.
TEST(CorridorSplits, APointBeyondReachOfALineIsOneThatTheHostProjectsThatFar) {
  test::Random random(61);
  PerSide<int> told;  // false, true
  int barely = 0;
  for (int trial = 0; trial < 1'000; ++trial) {
    SCOPED_TRACE(trial);
    const double reach = random.Between(0.1, 3);
    const WKSPoint origin = random.Within(10) + (trial % 4 == 0 ? WKSPoint{1e6, -1e6} : WKSPoint());
    Points points = {origin};
    for (int vertex = random.Below(4); vertex > 0; --vertex) points.push_back(points.back() + random.Within(15));
    const Curve line = CurveOf(points);
    for (int probe = 0; probe < 20; ++probe) {
      const WKSPoint at = points.size() == 1 || random.Below(3) == 0
                              ? points[random.Below(static_cast<uint32_t>(points.size()))]
                              : line.Subcurve(0, random.Between(0, 1)).ToPoint();
      const double off = reach * (random.Below(2) ? 1 + random.Between(-1e-4, 1e-4) : random.Between(0.5, 2));
      const double turn = random.Between(0, 6.3);
      const WKSPoint point = at + WKSPoint{std::cos(turn), std::sin(turn)} * off;
      const bool isBeyond = LiesBeyondReach(point, line.Points(), reach);
      ++(isBeyond ? told.end : told.start);
      if (!isBeyond) continue;
      const auto place = line.ProjectPoint(point);
      ASSERT_TRUE(place);
      EXPECT_GE(place->distance, reach) << probe;
      barely += place->distance < reach * (1 + 1e-4);
    }
  }
  EXPECT_FALSE(LiesBeyondReach({0, 0}, {}, 1));
  EXPECT_FALSE(LiesBeyondReach({0, 0}, Points{{5, 0}, {5, std::nan("")}}, 1));
  EXPECT_GT(told.start, 3'000);
  EXPECT_GT(told.end, 3'000);
  EXPECT_GT(barely, 300);
}

// Which lines count as new is what holding each against every new one before it gives: for lines that lie on each
// other within the tolerance or just beyond it, far from the origin where the tolerance is near the rounding, with
// empty points and without points, and for a tolerance of zero.
TEST(DistinctLines, NewAreThoseThatLieOnNoEarlierNewOne) {
  test::Random random(41);
  PerSide<int> answers;  // not new, new
  for (int trial = 0; trial < 400; ++trial) {
    SCOPED_TRACE(trial);
    const double tolerance = trial % 7 == 0 ? 0 : 1e-4;
    const double far = trial % 3 == 0 ? 1e12 : 0;
    std::vector<Points> lines;
    for (int i = random.Below(60); i >= 0; --i) {
      Points line;
      if (!lines.empty() && random.Below(2)) {
        line = lines[random.Below(lines.size())];
        for (WKSPoint& point : line) point = point + random.Within(tolerance * random.Between(0, 2));
      } else {
        for (int n = random.Below(4); n > 0; --n) {
          line.push_back(WKSPoint{far + random.Below(3), far + random.Below(3)} + random.Within(tolerance * 2));
        }
      }
      if (!line.empty() && random.Below(20) == 0) line[random.Below(line.size())] = WKSPoint::Empty();
      lines.push_back(line);
    }
    DistinctLines distinct(tolerance);
    std::vector<const Points*> kept;
    for (const Points& line : lines) {
      const auto coincide = [&](WKSPoint a, WKSPoint b) { return EqualPoints(a, b, tolerance); };
      const bool isNew =
          std::ranges::none_of(kept, [&](const Points* other) { return std::ranges::equal(*other, line, coincide); });
      if (isNew) kept.push_back(&line);
      EXPECT_EQ(distinct.Add(line), isNew);
      ++(isNew ? answers.end : answers.start);
    }
  }
  EXPECT_GT(answers.start, 2'000);
  EXPECT_GT(answers.end, 2'000);
}

// What is recorded of the pieces, and all that follows from it, as a table of every pair that takes in the rows of the
// right piece for each piece that lies left of the left one. Across more than one word of bits, with pairs that are
// decided already, either way round, or left undecided.
TEST(LeftRelations, HoldAllThatFollowsFromWhatWasRecorded) {
  test::Random random(12);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    const size_t count = 1 + random.Below(trial % 4 == 0 ? 150 : 70);
    std::vector<PathPiece> pieces(count);
    for (size_t i = 0; i < count; ++i) pieces[i].number = i;
    std::vector<std::vector<bool>> isLeftOf(count, std::vector<bool>(count));
    const auto recordLeft = [&](size_t left, size_t right) {
      std::vector<bool> rights = isLeftOf[right];
      rights[right] = true;
      for (size_t x = 0; x < count; ++x) {
        if ((x != left && !isLeftOf[x][left]) || isLeftOf[x][right]) continue;
        for (size_t y = 0; y < count; ++y) isLeftOf[x][y] = isLeftOf[x][y] || rights[y];
      }
    };

    LeftRelations relations(count);
    for (int step = 0; step < 300; ++step) {
      const size_t a = random.Below(count);
      const size_t b = random.Below(2) ? random.Below(count) : std::min(count - 1, a + 1);
      const Hand hand = random.Below(10) == 0 ? Hand::Undecided : random.Below(2) ? Hand::Left : Hand::Right;
      relations.Record(pieces[a], pieces[b], hand);
      if (a != b && !isLeftOf[a][b] && !isLeftOf[b][a]) {
        if (hand == Hand::Left) recordLeft(a, b);
        if (hand == Hand::Right) recordLeft(b, a);
      }
    }
    size_t decided = 0;
    for (size_t x = 0; x < count; ++x) {
      size_t leftOfX = 0;
      for (size_t y = 0; y < count; ++y) {
        leftOfX += isLeftOf[y][x] ? 1 : 0;
        decided += isLeftOf[x][y] ? 1 : 0;
        const Hand expected = isLeftOf[x][y] ? Hand::Left : isLeftOf[y][x] ? Hand::Right : Hand::Undecided;
        ASSERT_EQ(relations.Between(pieces[x], pieces[y]), expected) << x << ' ' << y;
      }
      EXPECT_EQ(relations.CountLeftOf(pieces[x]), leftOfX) << x;
    }
    EXPECT_EQ(relations.IsComplete(), decided == count * (count - 1) / 2);
  }
}

// One link of length 100, to be cut into corridors between the four groups.
class CorridorRecords : public testing::Test {
 protected:
  CorridorRecords() {
    path.course = CurveOf({{0, 0}, {100, 0}});
    path.ends = {&network.linkEnds.emplace_back(), &network.linkEnds.emplace_back()};
  }

  std::vector<Corridor*> CutInto(const std::vector<std::pair<Range, PerSide<EndGroup*>>>& parts) {
    Corridor& whole = network.NewCorridorFromPath(path, {a, d});
    std::vector<Corridor*> corridors;
    for (const auto& [range, groups] : parts) corridors.push_back(&network.NewCorridorFromRange(whole, range, groups));
    RemoveCorridor(whole);
    return corridors;
  }

  std::vector<double> Fractions() const {
    std::vector<double> fractions;
    for (const PathPiece* piece : path.pieces)
      fractions.insert(fractions.end(), {piece->range.start, piece->range.end});
    return fractions;
  }

  CorridorNetwork network{kSettings};
  LinkPath& path = network.paths.emplace_back();
  EndGroup* a = network.NewGroup();
  EndGroup* b = network.NewGroup();
  EndGroup* c = network.NewGroup();
  EndGroup* d = network.NewGroup();
};

// Each piece of a corridor cut from another is the stretch of its path that the host cuts for the piece's range, bit
// for bit: for ranges of a whole path and of stretches cut before, either way round, on straight and bent paths.
TEST_F(CorridorRecords, APieceCutFromACorridorIsTheStretchOfItsPath) {
  test::Random random(29);
  const auto fraction = [&] { return random.Below(4) == 0 ? 1.0 * random.Below(2) : random.Between(0, 1); };
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    LinkPath& bent = network.paths.emplace_back();
    Points points = {random.Within(10)};
    for (int i = random.Below(4); i >= 0; --i) points.push_back(points.back() + random.Within(5));
    bent.course = CurveOf(points);
    bent.ends = path.ends;
    const Corridor* source = &network.NewCorridorFromPath(bent, {a, d});
    for (int cut = 0; cut < 3; ++cut) {
      const Range range = {fraction(), fraction()};
      if (range.start == range.end) continue;
      const Corridor& made = network.NewCorridorFromRange(*source, range, {b, c});
      ASSERT_EQ(made.pieces.size(), 1);
      const PathPiece& piece = *made.pieces.front();
      const PathPiece& parent = *source->pieces.front();
      const Range onPath = {std::lerp(parent.range.start, parent.range.end, range.start),
                            std::lerp(parent.range.start, parent.range.end, range.end)};
      const Curve expected = range.IsWhole() ? (range.IsReversed() ? parent.geometry.Reversed() : parent.geometry)
                                             : bent.course.Subcurve(onPath.start, onPath.end);
      const Points found = PointsOf(piece.geometry);
      const Points wanted = PointsOf(expected);
      ASSERT_EQ(found.size(), wanted.size());
      EXPECT_TRUE(found.empty() || std::memcmp(found.data(), wanted.data(), found.size() * sizeof(WKSPoint)) == 0)
          << cut;
      EXPECT_EQ(piece.geometry.Length(), expected.Length()) << cut;
      source = &made;
    }
  }
}

TEST_F(CorridorRecords, MergingGroupsMovesBothEndsAndFollowsEarlierMerges) {
  const auto corridors = CutInto({{{0, 0.5}, {a, b}}, {{0.5, 1}, {b, b}}});
  MergeEndGroups(b, c);
  MergeEndGroups(c, b);
  MergeEndGroups(a, b);
  for (const Corridor* corridor : corridors) EXPECT_TRUE(corridor->Joins(c, c));
  EXPECT_EQ(c->corridors, corridors);
  EXPECT_THAT(network.Groups(), ElementsAre(c));
}

TEST_F(CorridorRecords, ALoopGrowsAtTheSideWhereTheAbsorbedCorridorLies) {
  const auto corridors = CutInto({{{0, 0.25}, {a, b}}, {{0.25, 1}, {b, b}}});
  EXPECT_FALSE(AbsorbThroughGroup(*b));
  ASSERT_TRUE(AbsorbIntoNeighbour(*corridors[0], *b));
  EXPECT_THAT(Fractions(), ElementsAre(0, 1));
  EXPECT_EQ(corridors[1]->groups.start, a);
  EXPECT_THAT(b->corridors, ElementsAre(corridors[1]));
}

TEST_F(CorridorRecords, CorridorsThatRunOppositeWaysAreJoinedThroughAGroup) {
  const auto corridors = CutInto({{{0.5, 0}, {b, a}}, {{0.5, 1}, {b, c}}});
  ASSERT_TRUE(AbsorbThroughGroup(*b));
  EXPECT_THAT(Fractions(), ElementsAre(1, 0));
  EXPECT_THAT(PointsOf(corridors[0]->centre), ArePoints({{100, 0}, {0, 0}}));
  EXPECT_THAT(c->corridors, ElementsAre(corridors[0]));
  EXPECT_THAT(b->corridors, IsEmpty());
}

TEST_F(CorridorRecords, ADissolvedStretchGoesToTheNeighboursWhileThereAreAny) {
  CutInto({{{0, 0.25}, {a, b}}, {{0.75, 0.25}, {c, b}}, {{1, 0.75}, {d, c}}});
  EXPECT_TRUE(DissolveCorridorsBetween(*b, *c));
  EXPECT_THAT(Fractions(), ElementsAre(0, 0.5, 1, 0.5));
  EXPECT_TRUE(DissolveCorridorsBetween(*a, *b));
  EXPECT_FALSE(DissolveCorridorsBetween(*c, *d));
  EXPECT_THAT(Fractions(), ElementsAre(1, 0));
}

// Each new piece of a corridor goes before the first piece that starts at the node where it starts, or finishes where
// it finishes, or last; written here as one insertion into the list after another. Paths run between few nodes, so
// that pieces find such a piece anywhere in the list, or none.
TEST(CorridorPieces, ANewPieceGoesBeforeTheFirstThatSharesAnEndWithItInItsDirection) {
  struct Directed {
    const LinkPath* path;
    bool isReversed;
    const LinkEnd* AtStart() const { return path->ends[isReversed ? Side::End : Side::Start]; }
    const LinkEnd* AtFinish() const { return path->ends[isReversed ? Side::Start : Side::End]; }
    bool operator==(const Directed&) const = default;
  };
  const auto insert = [](std::vector<Directed>& order, Directed piece) {
    auto place = order.begin();
    while (place != order.end() && place->AtStart() != piece.AtStart() && place->AtFinish() != piece.AtFinish()) {
      ++place;
    }
    order.insert(place, piece);
  };
  const auto orderOf = [](const Corridor& corridor) {
    std::vector<Directed> order;
    for (const auto& piece : corridor.pieces) order.push_back({piece->path, piece->range.IsReversed()});
    return order;
  };

  test::Random random(5);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    CorridorNetwork network{kSettings};
    for (int i = 1 + random.Below(4); i > 0; --i) network.linkEnds.emplace_back();
    const auto anyEnd = [&] { return &network.linkEnds[random.Below(static_cast<int>(network.linkEnds.size()))]; };
    const auto anyRange = [&]() -> Range {
      const Range ranges[] = {{0, 1}, {1, 0}, {0.25, 0.75}, {0.75, 0.25}};
      return ranges[random.Below(4)];
    };
    EndGroup* group = network.NewGroup();
    const auto newCorridor = [&] {
      LinkPath& path = network.paths.emplace_back();
      path.course = CurveOf({random.Within(10), random.Within(10)});
      path.ends = {anyEnd(), anyEnd()};
      return &network.NewCorridorFromPath(path, {group, group});
    };

    Corridor* shared = newCorridor();
    std::vector<Directed> expected = orderOf(*shared);
    for (int step = 0; step < 12; ++step) {
      if (random.Below(4) == 0) {
        const Range range = anyRange();
        std::vector<Directed> copied;
        for (const Directed& piece : expected) insert(copied, {piece.path, piece.isReversed != range.IsReversed()});
        shared = &network.NewCorridorFromRange(*shared, range, {group, group});
        expected = copied;
      } else {
        const Corridor* other = newCorridor();
        const Range range = anyRange();
        for (const Directed& piece : orderOf(*other))
          insert(expected, {piece.path, piece.isReversed != range.IsReversed()});
        AddPiecesFromRange(*shared, *other, range);
      }
      ASSERT_EQ(orderOf(*shared), expected);
    }
  }
}

// A merge adds the corridors of the absorbed group to the other one by one, each before the first that has fewer pieces
// than it, unless the group holds it already: written here as one insertion after another. The groups' lists need not
// run by the number of pieces, as pieces join corridors that are listed already.
TEST(CorridorPieces, MergedGroupsListTheCorridorsAsOneAfterAnotherJoinedThem) {
  test::Random random(9);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    std::deque<Corridor> corridors(1 + random.Below(trial % 5 == 0 ? 400 : 30));
    for (Corridor& corridor : corridors) {
      for (int i = 1 + random.Below(6); i > 0; --i) corridor.pieces.push_back(std::make_unique<PathPiece>());
    }
    EndGroup absorbed;
    EndGroup target;
    for (Corridor& corridor : corridors) {
      const int lists = random.Below(4);  // neither, one of them or both
      if (lists & 1) absorbed.corridors.push_back(&corridor);
      if (lists & 2)
        target.corridors.insert(target.corridors.begin() + random.Below(target.corridors.size() + 1), &corridor);
      corridor.groups = {lists & 1 ? &absorbed : &target, &target};
    }
    std::vector<Corridor*> expected = target.corridors;
    for (Corridor* corridor : absorbed.corridors) {
      if (std::ranges::find(expected, corridor) != expected.end()) continue;
      auto place = expected.begin();
      while (place != expected.end() && (*place)->pieces.size() >= corridor->pieces.size()) ++place;
      expected.insert(place, corridor);
    }

    MergeEndGroups(&absorbed, &target);
    ASSERT_EQ(target.corridors, expected);
    EXPECT_THAT(absorbed.corridors, IsEmpty());
    for (const Corridor& corridor : corridors) EXPECT_TRUE(corridor.Joins(&target, &target));
  }
}

// The first corridor lies west of the group; the turn is from going on eastwards into the second.
TEST_F(CorridorRecords, TwoCorridorsOfAGroupSeeOppositeTurnsIntoEachOther) {
  const auto corridors = CutInto({{{0, 0.5}, {a, b}}, {{1, 0.5}, {c, b}}});
  corridors[0]->ends.end.direction = {-1, 0};
  const std::pair<WKSPoint, double> cases[] = {{{1, 0}, 0},
                                               {{0, 2}, std::numbers::pi / 2},
                                               {{0, -2}, -std::numbers::pi / 2},
                                               {{-3, 0}, std::numbers::pi},
                                               {{0, 0}, 0}};
  for (const auto& [entered, turn] : cases) {
    corridors[1]->ends.end.direction = entered;
    const GroupAngles angles(network);
    const auto there = angles.NeighbourAngle(*corridors[0], Side::End, *corridors[1]);
    const auto back = angles.NeighbourAngle(*corridors[1], Side::End, *corridors[0]);
    ASSERT_TRUE(there && back);
    EXPECT_DOUBLE_EQ(there->angle, turn) << entered;
    EXPECT_DOUBLE_EQ(back->angle, -turn) << entered;
  }
}

// Two links between the same nodes: one straight and 1.8 long, one that goes up and round to meet it again.
TEST(Refinement, TwinsMergeUnlessOneStraysMoreThanTwoLongLimitsOutsideTheOther) {
  const struct {
    double height;
    size_t corridors;
  } cases[] = {{3, 1}, {5, 2}};  // 5.8 and 9.8 of the way round lie outside the straight one
  for (const auto& [height, corridors] : cases) {
    CorridorNetwork network{kSettings};
    const PerSide<LinkEnd*> nodes = {&network.linkEnds.emplace_back(), &network.linkEnds.emplace_back()};
    const PerSide<EndGroup*> groups = {network.NewGroup(), network.NewGroup()};
    for (const Points& course : {Points{{0, 0}, {1.8, 0}}, Points{{0, 0}, {0, height}, {1.8, height}, {1.8, 0}}}) {
      LinkPath& path = network.paths.emplace_back();
      path.course = CurveOf(course);
      path.ends = nodes;
      BuildCorridorArea(network.NewCorridorFromPath(path, groups), kSettings);
    }
    CancelPoller cancel;
    MergeParallelCorridors(*groups.start, kSettings, cancel);
    EXPECT_EQ(network.Corridors().size(), corridors) << height;
  }
}

// Two links of length 100 a little apart, A from group a to group d, and B between a and d too, or the other way.
class SharedStretch : public testing::Test {
 protected:
  LinkPath& AddPath(const Points& points) {
    LinkPath& path = network.paths.emplace_back();
    path.course = CurveOf(points);
    path.ends = {&network.linkEnds.emplace_back(), &network.linkEnds.emplace_back()};
    return path;
  }

  // The pieces of both paths afterwards, in hundredths, as "A 0-10 10-100 | B 0-100". A snapped end leaves its tip to
  // the group.
  std::string Replace(bool runsBack, Range onA, Range onB) {
    LinkPath& pathA = AddPath({{0, 0}, {100, 0}});
    LinkPath& pathB = AddPath(runsBack ? Points{{100, 0.5}, {0, 0.5}} : Points{{0, 0.5}, {100, 0.5}});
    Corridor& a = network.NewCorridorFromPath(pathA, {groupA, groupD});
    Corridor& b = network.NewCorridorFromPath(
        pathB, runsBack ? PerSide<EndGroup*>{groupD, groupA} : PerSide<EndGroup*>{groupA, groupD});
    BuildCorridorsFromIntervals(network, a, b, {{onA, onB}});
    RemoveCorridor(a);
    RemoveCorridor(b);
    std::ostringstream text;
    for (const auto& [name, path] : {std::pair("A", &pathA), std::pair(" | B", &pathB)}) {
      text << name;
      for (const PathPiece* piece : path->pieces)
        text << ' ' << piece->range.start * 100 << '-' << piece->range.end * 100;
    }
    return text.str();
  }

  CorridorNetwork network{kSettings};
  EndGroup* groupA = network.NewGroup();
  EndGroup* groupD = network.NewGroup();
};

TEST_F(SharedStretch, AnIntervalSnapsToASharedGroupOnlyOverAShortRemainder_Mended) {
  // A remainder of up to 4 is an accident of the buffers here, and a hundredth of either path is 1.
  const struct {
    const char* what;
    bool runsBack;
    Range onA;
    Range onB;
    const char* expected;
  } cases[] = {
      {"A starts just before", false, {0.01, 1}, {0, 1}, "A 0-100 | B 0-100"},
      {"A starts far before", false, {0.1, 1}, {0, 1}, "A 0-10 10-100 | B 0-100"},
      {"B starts just before", false, {0, 1}, {0.01, 1}, "A 0-100 | B 0-100"},
      {"B starts far before", false, {0, 1}, {0.1, 1}, "A 0-100 | B 0-10 10-100"},
      {"A ends just after", false, {0, 0.99}, {0, 1}, "A 0-99 | B 0-100"},
      {"A ends far after", false, {0, 0.9}, {0, 1}, "A 0-90 90-100 | B 0-100"},
      {"B ends just after", false, {0, 1}, {0, 0.99}, "A 0-100 | B 0-99"},
      {"B ends far after", false, {0, 1}, {0, 0.9}, "A 0-100 | B 0-90 90-100"},
      {"B runs back and A starts just before", true, {0.01, 1}, {1, 0}, "A 0-100 | B 100-0"},
      {"B runs back and starts far before", true, {0, 1}, {0.9, 0}, "A 0-100 | B 90-0 90-100"},
      {"B runs back and ends just after", true, {0, 1}, {1, 0.01}, "A 0-100 | B 100-1"},
      {"B runs back and A ends far after", true, {0, 0.9}, {1, 0}, "A 0-90 90-100 | B 100-0"},
  };
  for (const auto& [what, runsBack, onA, onB, expected] : cases) {
    EXPECT_EQ(Replace(runsBack, onA, onB), expected) << what;
  }
}

// Links of a diagram, read into paths that each have a corridor of their own.
class ReadLinks : public testing::Test {
 protected:
  void Read(const std::vector<Points>& paths) {
    LinkFeatures links;
    for (const Points& path : paths) links.Add(&diagram.AddPath(path));
    ReadLinkPaths(network, links, nullptr, cancel);
  }

  test::TestDiagram diagram;
  CancelPoller cancel;
  CorridorNetwork network{kSettings};
};

TEST_F(ReadLinks, TheWalkStopsAtItsBoundAndLeavesEveryPathWhole) {
  Read({{{0, 0}, {100, 0}}, {{0, 0}, {50, 0}}, {{0, 50}, {100, 50}}, {{0, 50}, {50, 50}}});
  for (const size_t shared : {1, 2}) {
    WalkCorridors(network, LongCorridors(network), 1, cancel);
    EXPECT_EQ(std::ranges::count_if(network.Corridors(), [](auto* c) { return c->pieces.size() == 2; }), shared);
    for (const LinkPath& path : network.paths) {
      double covered = 0;
      for (const PathPiece* piece : path.pieces) covered += piece->geometry.Length();
      EXPECT_NEAR(covered, path.course.Length(), 1e-9);
    }
  }
}

// The stand-in's own links refuse an empty line; another host's may take it.
struct UnwritableLink : host::Link {
  using Link::Link;

  HRESULT SetShape(IGeometry* /*shape*/) override {
    ADD_FAILURE() << "the link is written";
    return S_OK;
  }
};

TEST_F(ReadLinks, ALineThatShrinksToNothingIsNotWritten) {
  Read({{{0, 0}, {2, 1}, {4, 0}}});
  LinkPath& path = network.paths.front();
  path.ends.start->position = path.ends.end->position = {2, 0};
  path.pieces.front()->geometry = CurveOf({{2, 0}, {2, 0}});
  const host::Link& link = diagram.Link(0);
  path.link = MakeObject<UnwritableLink>(diagram.diagram->linkClass.Get(), u"", *link.from, *link.to, link.vertices);
  RebuildLinkGeometry(path, kSettings);
}

// A hairpin 201 long whose far leg passes the point closer than the near one.
// As adding the start and then the end, bit for bit, on lines of any length, and on a missing one.
TEST(CurveEnds, BothEndsAddedAtOnceAreTheEndsAddedOneAfterTheOther) {
  test::Random random(31);
  for (int trial = 0; trial < 200; ++trial) {
    Points points;
    for (int i = random.Below(5); i > 0; --i) points.push_back(random.Within(10));
    const Curve line = trial == 0 ? Curve() : CurveOf(points);
    const PerSide<WKSPoint> ends = {random.Within(10), random.Within(10)};
    const Curve expected = WithEndAdded(WithEndAdded(line, Side::Start, ends.start), Side::End, ends.end);
    const Curve found = WithEndsAdded(line, ends);
    ASSERT_EQ(static_cast<bool>(found), static_cast<bool>(expected)) << trial;
    const Points made = PointsOf(found);
    const Points wanted = PointsOf(expected);
    ASSERT_EQ(made.size(), wanted.size()) << trial;
    EXPECT_TRUE(made.empty() || std::memcmp(made.data(), wanted.data(), made.size() * sizeof(WKSPoint)) == 0) << trial;
    EXPECT_EQ(found.Length(), expected.Length()) << trial;
  }
}

TEST(CurveEnds, AProjectionNearAnEndStaysOnTheNearLegOfAHairpin) {
  const Points hairpin = {{0, 0}, {100, 0}, {100, 1}, {0, 1}};
  const std::pair<Side, Points> cases[] = {{Side::Start, hairpin}, {Side::End, {hairpin.rbegin(), hairpin.rend()}}};
  for (const auto& [side, course] : cases) {
    const auto place = ProjectNearEnd(CurveOf(course), side, {2, 0.8}, kSettings);
    ASSERT_TRUE(place);
    const double along = side == Side::Start ? 2 : 199;
    EXPECT_THAT(place->at, IsNear(WKSPoint{2, 0}));
    EXPECT_NEAR(place->along, along, 1e-9);
    EXPECT_NEAR(place->ratio, along / 201, 1e-9);
  }
}

// The crossing near an end is one of those that the host finds, and the empty point where the host finds none: for
// segments and bent lines that cross, touch, share an end or lie along each other on a grid, or lie anywhere.
TEST(CurveEnds, TheCrossingNearAnEndIsOneThatTheHostFinds) {
  test::Random random(61);
  PerSide<int> found;  // apart, crossing
  for (int trial = 0; trial < 3'000; ++trial) {
    SCOPED_TRACE(trial);
    const bool onGrid = trial % 2 == 0;
    const auto point = [&] {
      return onGrid ? WKSPoint{1.0 * random.Below(3), 1.0 * random.Below(3)} : random.Within(10);
    };
    const auto lineOf = [&] {
      Points points = {point(), point()};
      if (random.Below(4) == 0) points.push_back(point());
      return CurveOf(points);
    };
    const Curve a = lineOf();
    const Curve b = lineOf();
    const auto crossings = a.CrossingsWith(b);
    const auto crossing = CrossingNearEnd(a, random.Below(2) ? Side::Start : Side::End, b);
    ASSERT_TRUE(crossings && crossing);
    if (crossings->empty()) {
      EXPECT_TRUE(crossing->IsEmpty());
    } else {
      EXPECT_THAT(*crossings, testing::Contains(*crossing));
    }
    ++(crossings->empty() ? found.start : found.end);
  }
  EXPECT_GT(found.start, 500);
  EXPECT_GT(found.end, 500);
}

TEST(NodeSolver, PrefersCrossingsToCornersToExtensionsToProjections) {
  const Points arriving = {{-50, 1}, {-1, 1}};
  const struct {
    const char* what;
    Points leaving;
    double deviation;
    WKSPoint expected;
  } cases[] = {
      {"they cross", {{-2, -1}, {-2, 50}}, 0, {-2, 1}},
      {"they meet beyond both ends", {{1, 2}, {1, 50}}, 1.5, {1, 1}},
      {"one runs into the other", {{0, -1}, {2, 0}, {2, 50}}, 0, {2, 1}},
      {"too flat for that", {{0, -1}, {2, 0}, {2, 50}}, 1.5, {0.4, -0.8}},
      {"they cross far away", {{0, -1}, {-30, -1}, {-30, 50}}, 0, {0, -1}},
  };
  for (const auto& [what, leaving, deviation, expected] : cases) {
    LinkEnd node;
    LinkPath to;
    LinkPath from;
    to.ends.end = from.ends.start = &node;
    const PathPiece a = {&to, nullptr, {}, {0, 1}, CurveOf(arriving)};
    const PathPiece b = {&from, nullptr, {}, {0, 1}, CurveOf(leaving)};
    EXPECT_THAT(SolvePiecePairPosition(a, b, node, deviation, kSettings), testing::Optional(IsNear(expected))) << what;
  }
}

TEST(Corners, EachWayOfMeetingHasItsJoint) {
  const Points line = {{-20, 0}, {-2, 0}};
  const struct {
    const char* what;
    Points piece;
    WKSPoint lineEnd;
    WKSPoint pieceStart;
  } cases[] = {
      {"both fall short", {{0, 2}, {0, 20}}, {0, 0}, {0, 0}},
      {"the line overshoots", {{-5, 2}, {-5, 20}}, {-5, 0}, {-5, 0}},
      {"a stub at the start of the piece", {{0, -1}, {0.1, -0.5}, {0.1, 20}}, {0.1, 0}, {0.1, 0}},
      {"a longer one", {{0, -3}, {1, -1}, {1, 20}}, {-2, 0}, {1, 0}},
      {"a change of lane", {{2, 1}, {20, 1}}, {-1, 0}, {1, 1}},
      {"a hairpin whose point would be a spike", {{-2, 2}, {-20, 4}}, {-1, 0}, {-0.799, 1.867}},
  };
  for (const auto& [what, piece, lineEnd, pieceStart] : cases) {
    const Joint joint = JoinAtCorner({CurveOf(line), CurveOf(piece)}, {0, 0}, kSettings);
    EXPECT_LT(joint.line.ToPoint().Distance(lineEnd), 0.01) << what;
    EXPECT_LT(joint.piece.FromPoint().Distance(pieceStart), 0.01) << what;
  }
}

}  // namespace
}  // namespace tevrin::corridors
