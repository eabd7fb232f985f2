#include "overlapping/overlap_detection.h"

#include <cmath>
#include <ranges>

namespace tevrin::corridors {

// The measure of how far a piece lies from another is what the ring out along the other and back along the piece
// encloses, the piece taken from its end nearer the other's start. The ring is summed as a fan of triangles from that
// start; the part out along the other is the same for every piece, so it is summed once, and each point's offset from
// the start is taken once, for both triangles it belongs to. The pieces' points are read from the corridor's own
// array of them.
namespace {

// The ring's sum over a piece of one segment, given by the offsets of its ends from the start, added to what the way
// out along the other piece summed, taken from the end that lies farther from the start as the loop over the points
// does.
[[gnu::always_inline]] inline double TwiceAreaBackAlong(double twice, WKSPoint outEnd, WKSPoint first,
                                                        WKSPoint second) {
  // An offset's square is that of the point's distance from the start, which is how the loop tells the ends apart.
  if (first.NormSquared() > second.NormSquared()) return twice + first.Cross(outEnd) + second.Cross(first);
  return twice + second.Cross(outEnd) + first.Cross(second);
}

}  // namespace

const PathPiece* ClosestPiece(const Corridor& corridor, const PathPiece& other) {
  if (corridor.pieces.size() == 1) return corridor.pieces.front().get();
  const std::span<const WKSPoint> out = other.geometry.Points();
  if (out.size() < 2) return nullptr;
  const std::vector<WKSPoint>& points = corridor.piecePoints;
  const std::vector<size_t>& starts = corridor.piecePointStarts;
  if (starts.size() != corridor.pieces.size() + 1) TakePiecePoints(corridor);
  RingArea ring;
  ring.Add(out);
  const double outward = ring.Twice();
  const WKSPoint start = out.front();
  const WKSPoint outEnd = out.back() - start;
  const PathPiece* closest = nullptr;
  double smallest = std::numeric_limits<double>::max();
  const auto keepIfCloser = [&](size_t i, double twice) {
    const double area = std::abs(twice / 2);
    if (area < smallest) {
      smallest = area;
      closest = corridor.pieces[i].get();
    }
  };
  // Pieces of single segments, as at hubs, are read two points at a time.
  if (corridor.piecesAreSegments) {
    for (size_t i = 0; i < corridor.pieces.size(); ++i) {
      keepIfCloser(i, TwiceAreaBackAlong(outward, outEnd, points[2 * i] - start, points[2 * i + 1] - start));
    }
    return closest;
  }
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    const WKSPoint* first = points.data() + starts[i];
    const WKSPoint* last = points.data() + starts[i + 1];
    if (last - first < 2) return nullptr;
    double twice = outward;
    if (last - first == 2) {
      twice = TwiceAreaBackAlong(twice, outEnd, first[0] - start, first[1] - start);
    } else {
      WKSPoint previous = outEnd;
      const auto add = [&](WKSPoint point) {
        const WKSPoint offset = point - start;
        twice += offset.Cross(previous);
        previous = offset;
      };
      if (start.DistanceSquared(*first) > start.DistanceSquared(last[-1])) {
        for (const WKSPoint* point = first; point != last; ++point) add(*point);
      } else {
        for (const WKSPoint* point = last; point != first;) add(*--point);
      }
      // The triangle of the last point and the start back to itself adds a zero, which leaves the area as it is.
    }
    keepIfCloser(i, twice);
  }
  return closest;
}

void TakePiecePoints(const Corridor& corridor) {
  corridor.piecePoints.clear();
  corridor.piecePointStarts.assign(1, 0);
  corridor.piecesAreSegments = true;
  for (const auto& piece : corridor.pieces) {
    const std::span<const WKSPoint> line = piece->geometry.Points();
    corridor.piecePoints.insert(corridor.piecePoints.end(), line.begin(), line.end());
    corridor.piecePointStarts.push_back(corridor.piecePoints.size());
    corridor.piecesAreSegments = corridor.piecesAreSegments && line.size() == 2;
  }
}

void DropPiecePoints(const Corridor& corridor) {
  corridor.piecePoints = {};
  corridor.piecePointStarts = {};
  corridor.piecesAreSegments = false;
}

std::optional<std::pair<double, double>> WithinReachOfSegment(WKSPoint from, WKSPoint to, WKSPoint a, WKSPoint b,
                                                              double reach) {
  const WKSPoint along = to - from;
  const double lengthSquared = along.NormSquared();
  if (!(lengthSquared > 0)) return {};
  // What lies within reach of a segment is convex: the union of the two discs about its ends and the band between them.
  // The line meets each in a stretch, and meets the union in the stretch from the lowest to the highest of those.
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  const auto take = [&](double from, double to) {
    if (!(from <= to)) return;
    low = std::min(low, from);
    high = std::max(high, to);
  };
  for (const WKSPoint centre : {a, b}) {
    const WKSPoint offset = from - centre;
    const double half = along.Dot(offset);
    const double discriminant = half * half - lengthSquared * (offset.NormSquared() - reach * reach);
    if (discriminant < 0) continue;
    const double root = std::sqrt(discriminant);
    take((-half - root) / lengthSquared, (-half + root) / lengthSquared);
  }
  const WKSPoint axis = b - a;
  const double axisSquared = axis.NormSquared();
  if (axisSquared > 0) {
    double bandLow = -std::numeric_limits<double>::infinity();
    double bandHigh = std::numeric_limits<double>::infinity();
    // Where value + rate * t lies between the bounds.
    const auto within = [&](double value, double rate, double lower, double upper) {
      if (rate == 0) {
        if (value < lower || value > upper) {
          bandLow = std::numeric_limits<double>::infinity();
          bandHigh = -bandLow;
        }
        return;
      }
      const double first = (lower - value) / rate;
      const double second = (upper - value) / rate;
      bandLow = std::max(bandLow, std::min(first, second));
      bandHigh = std::min(bandHigh, std::max(first, second));
    };
    const WKSPoint offset = from - a;
    within(offset.Dot(axis), along.Dot(axis), 0, axisSquared);
    const double across = reach * std::sqrt(axisSquared);
    within(axis.Cross(offset), axis.Cross(along), -across, across);
    take(bandLow, bandHigh);
  }
  low = std::max(low, 0.0);
  high = std::min(high, 1.0);
  if (!(low <= high)) return {};
  return std::pair(low, high);
}

namespace {

// Both ends of the segment lie beyond one side of the box, so that the segment cannot meet it.
bool LiesBeyondASide(WKSPoint a, WKSPoint b, const WKSEnvelope& box) {
  return (a.x > box.xMax && b.x > box.xMax) || (a.x < box.xMin && b.x < box.xMin) ||
         (a.y > box.yMax && b.y > box.yMax) || (a.y < box.yMin && b.y < box.yMin);
}

// The buffers that make an area lie within the working width of their lines, but for what the host moves their lines
// by when it simplifies them before outlining, a hundredth of the width, and for rounding. They hold what lies within
// the working width of their lines, but for the chords of their round parts, which cut off less than a hundredth.
constexpr double kMostReach = 1.05;
constexpr double kLeastReach = 0.9;

// Visits each segment of the line with the fractions of it, sorted, that lie within reach of the corridor's pieces, and
// its length; stops where the visitor answers false. False where a point is not finite, and nothing can be told.
template <class Visit>
bool ForEachSegmentNearPieces(std::span<const WKSPoint> line, const Corridor& corridor, double reach,
                              const Visit& visit) {
  const auto isFinite = [](std::span<const WKSPoint> points) {
    return std::ranges::all_of(points, [](WKSPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); });
  };
  if (!isFinite(line)) return false;
  if (line.size() < 2) {
    return std::ranges::all_of(corridor.pieces, [&](const auto& p) { return isFinite(p->geometry.Points()); });
  }
  thread_local std::vector<std::pair<double, double>> near;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const WKSPoint from = line[i];
    const WKSPoint to = line[i + 1];
    const WKSEnvelope box = WKSEnvelope::Of(line.subspan(i, 2)).Expanded(reach);
    near.clear();
    for (const auto& piece : corridor.pieces) {
      const std::span<const WKSPoint> points = piece->geometry.Points();
      // The first segment of the line passes over the points of every piece, and tells before any visit whether all
      // of them are finite.
      if (i == 0 && !isFinite(points)) return false;
      for (size_t j = 0; j + 1 < points.size(); ++j) {
        // The box of a segment of finite points, tested against the other one bound by bound.
        const WKSPoint a = points[j];
        const WKSPoint b = points[j + 1];
        if (LiesBeyondASide(a, b, box)) continue;
        if (const auto stretch = WithinReachOfSegment(from, to, a, b, reach)) {
          near.push_back(*stretch);
        }
      }
    }
    std::ranges::sort(near);
    if (!visit(std::span<const std::pair<double, double>>(near), from.Distance(to))) break;
  }
  return true;
}

double RoundingOf(std::span<const WKSPoint> line) {
  constexpr double kRounding = 1e-9;
  double largest = 0;
  for (const WKSPoint point : line) largest = std::max({largest, std::abs(point.x), std::abs(point.y)});
  return kRounding * largest;
}

}  // namespace

double MostLengthInsideArea(std::span<const WKSPoint> line, const Corridor& corridor, const Settings& settings,
                            double limit) {
  double total = 0;
  const auto add = [&](std::span<const std::pair<double, double>> near, double length) {
    double reached = 0;
    double covered = 0;
    for (const auto& [low, high] : near) {
      const double start = std::max(low, reached);
      if (high > start) covered += high - start;
      reached = std::max(reached, high);
    }
    total += covered * length;
    return total <= limit;
  };
  const double reach = kMostReach * settings.workingWidth + RoundingOf(line);
  const bool told = ForEachSegmentNearPieces(line, corridor, reach, add);
  return told ? total : std::numeric_limits<double>::infinity();
}

bool LiesWellInsideArea(std::span<const WKSPoint> line, const Corridor& corridor, const Settings& settings) {
  // Pieces that lie on others within the tolerance add no buffer of their own.
  const double reach = kLeastReach * settings.workingWidth - 2 * settings.tolerance - RoundingOf(line);
  if (line.size() < 2 || !(reach > 0)) return false;
  bool isInside = true;
  const auto cover = [&](std::span<const std::pair<double, double>> near, double /*length*/) {
    double reached = 0;
    for (const auto& [low, high] : near) {
      if (low > reached) break;
      reached = std::max(reached, high);
    }
    isInside = reached >= 1;
    return isInside;
  };
  const bool told = ForEachSegmentNearPieces(line, corridor, reach, cover);
  return told && isInside;
}

namespace {

// What lies of a piece inside the other corridor. Between twins, nearly all of it counts as all.
Stretches ClipPieceToArea(const Corridor& corridor, const PathPiece& piece, Overlap overlap, const Settings& settings) {
  // Nothing lies inside of a piece that keeps clear of the area's box, which is cheap to tell.
  if (!WKSEnvelope::Of(piece.geometry.Points()).Intersects(corridor.envelope)) return {};
  Stretches inside = corridor.area.Clip(piece.geometry);
  if (overlap != Overlap::WholeOnly) return inside;
  const bool isNearlyWhole = !inside.IsEmpty() && piece.geometry.Length() - inside.Length() < settings.LongLimit();
  return isNearlyWhole ? Stretches(piece.geometry) : inside;
}

// Whether the corridor's area holds so little of the piece, beyond doubt, that FindOverlaps finds nothing once the
// piece is clipped: a stretch too short to have a direction, and not the whole piece; or, between twins, not nearly
// the whole piece. Most pairs that are tried only meet at a group or cross, and this needs no clip to tell.
bool HoldsTooLittle(const Corridor& corridor, const PathPiece& piece, Overlap overlap, const Settings& settings) {
  // Far above the rounding of the host's clips and of their lengths.
  const double slack = 1e-6 * settings.workingWidth;
  const double length = piece.geometry.Length();
  const double limit = overlap == Overlap::WholeOnly ? length - settings.LongLimit()
                                                     : std::min(settings.ShortLimit(), length - settings.tolerance);
  if (!(limit > slack)) return false;
  return MostLengthInsideArea(piece.geometry.Points(), corridor, settings, limit) + slack < limit;
}

// Whether the stretches are longer than the limit, without cutting them where their bounds tell.
bool IsLongerThan(const Stretches& stretches, double limit) {
  if (stretches.LeastLength() > limit) return true;
  if (stretches.MostLength() <= limit) return false;
  return stretches.Length() > limit;
}

// Whether their length lies within the tolerance of the other, without cutting them where their bounds tell.
bool IsAsLongAs(const Stretches& stretches, double length, double tolerance) {
  const bool isCut = stretches.LeastLength() == stretches.MostLength();
  if (!isCut && (stretches.LeastLength() > length + tolerance || stretches.MostLength() < length - tolerance)) {
    return false;
  }
  return std::abs(stretches.Length() - length) <= tolerance;
}

// The side of c as seen from a towards b: 1 on the left, -1 on the right, 0 when c lies so near the line that the host
// might place it there. The margin is far above the rounding of this sum, and of where the host puts crossings.
int ClearSide(WKSPoint a, WKSPoint b, WKSPoint c) {
  constexpr double kMargin = 1e-9;
  const double left = (a.x - c.x) * (b.y - c.y);
  const double right = (a.y - c.y) * (b.x - c.x);
  const double twice = left - right;
  const double bound = kMargin * (std::abs(left) + std::abs(right));
  if (!std::isfinite(twice) || !std::isfinite(bound)) return 0;
  return twice > bound ? 1 : twice < -bound ? -1 : 0;
}

// Host relations are costly, and many stretches are single segments.
std::optional<bool> CrossEachOther(const Curve& a, const Curve& b) {
  if (const auto certain = SegmentsCross(a.Points(), b.Points())) return certain;
  return a.Crosses(b);
}

// Lines that cross stay near each other for a while, so they must do so for longer to count as side by side.
bool RunSideBySide(const Curve& onA, const Curve& onB, const Settings& settings) {
  const double shorter = std::min(onA.Length(), onB.Length());
  return shorter > settings.ShortLimit() && (shorter > settings.LongLimit() || CrossEachOther(onA, onB) == false);
}

// What lies of each line within the reach of the other is no longer than the line itself. Where the two lines cross,
// those stretches cross at the same places, as every crossing lies within both reaches and their cut ends lie a reach
// away from the other line. So two lines that cross, of which one is too short to be side by side even without
// crossing, need no buffers to tell.
bool CannotRunSideBySide(const Curve& a, const Curve& b, const Settings& settings) {
  // Leaves room for the rounding of lengths, which the stretches measure anew.
  constexpr double kMargin = 1 - 1e-9;
  const double shorter = std::min(a.Length(), b.Length());
  if (shorter <= settings.ShortLimit() * kMargin) return true;
  return shorter <= settings.LongLimit() * kMargin && CrossEachOther(a, b) == true;
}

// The side of c as seen from a towards b, as ClearSide tells it, where it tells the same of any three points each
// within the reach of these: 0 where it might not.
int SureSide(WKSPoint a, WKSPoint b, WKSPoint c, double reach) {
  if (ClearSide(a, b, c) == 0) return 0;
  const double left = (a.x - c.x) * (b.y - c.y);
  const double right = (a.y - c.y) * (b.x - c.x);
  // Each difference of two points may change by twice the reach, and so each product and the sum.
  const double shift = 2 * reach;
  const double change = 2 * shift * (a.Distance(c) + b.Distance(c) + shift);
  const double bound = 2e-9 * (std::abs(left) + std::abs(right) + change) + 2 * change;
  return std::abs(left - right) > bound ? ClearSide(a, b, c) : 0;
}

// Whether two single segments cross as SegmentsCross is sure of it, whichever points within the reach of their ends
// they end at.
bool SurelyCross(std::span<const WKSPoint> a, std::span<const WKSPoint> b, double reach) {
  if (a.size() != 2 || b.size() != 2) return false;
  return SureSide(a[0], a[1], b[0], reach) * SureSide(a[0], a[1], b[1], reach) == -1 &&
         SureSide(b[0], b[1], a[0], reach) * SureSide(b[0], b[1], a[1], reach) == -1;
}

}  // namespace

namespace {

// Of a single segment crossing a piece of another corridor, as fractions of the segment: the hull of what lies within
// the most reach of any piece of that corridor, and the stretch about the crossing that lies within the least reach of
// that piece or of pieces that reach it in turn, all inside the other corridor's area.
struct AboutCrossing {
  std::pair<double, double> hull;
  std::pair<double, double> inside;
};

// Only where that stretch about the crossing is not yet enough is it widened by the pieces that reach it in turn.
template <class IsEnough>
std::optional<AboutCrossing> StretchesAboutCrossing(std::span<const WKSPoint> segment,
                                                    std::span<const WKSPoint> crossed, const Corridor& other,
                                                    double most, double least, const IsEnough& isEnough) {
  const auto seed = WithinReachOfSegment(segment[0], segment[1], crossed[0], crossed[1], least);
  if (!seed) return {};
  AboutCrossing about = {*seed, *seed};
  thread_local std::vector<std::pair<WKSPoint, WKSPoint>> nearSegments;
  nearSegments.clear();
  const WKSEnvelope box = WKSEnvelope::Of(segment).Expanded(most);
  for (const auto& piece : other.pieces) {
    const std::span<const WKSPoint> points = piece->geometry.Points();
    for (size_t j = 0; j + 1 < points.size(); ++j) {
      const WKSPoint from = points[j];
      const WKSPoint to = points[j + 1];
      if (LiesBeyondASide(from, to, box)) continue;
      const auto within = WithinReachOfSegment(segment[0], segment[1], from, to, most);
      if (!within) continue;
      about.hull = {std::min(about.hull.first, within->first), std::max(about.hull.second, within->second)};
      nearSegments.emplace_back(from, to);
    }
  }
  if (isEnough(about)) return about;
  thread_local std::vector<std::pair<double, double>> near;
  near.clear();
  for (const auto& [from, to] : nearSegments) {
    if (const auto held = WithinReachOfSegment(segment[0], segment[1], from, to, least)) near.push_back(*held);
  }
  // Stretches that overlap the one about the crossing widen it, and may let others reach it in turn.
  std::ranges::sort(near);
  for (bool isGrowing = true; isGrowing;) {
    isGrowing = false;
    for (const auto& [low, high] : near) {
      if (low > about.inside.second || high < about.inside.first) continue;
      if (low < about.inside.first || high > about.inside.second) {
        about.inside = {std::min(low, about.inside.first), std::max(high, about.inside.second)};
        isGrowing = true;
      }
    }
  }
  return about;
}

// Whether the stretches of two crossing segments about their crossing, whose ends lie within the hulls and beyond the
// stretches inside, cross as SurelyCross tells it for ends placed within so much of where the rings place them. Each
// end lies on its side of the other line, and the rounding of where it is placed leaves it there; each side is then
// told far beyond the margin of that test.
bool CrossSurely(std::span<const WKSPoint> onA, const AboutCrossing& aboutA, std::span<const WKSPoint> onB,
                 const AboutCrossing& aboutB, double margin) {
  constexpr double kMargin = 1 - 1e-9;
  constexpr double kFractionSlack = 1e-9;
  const auto span = [](std::pair<double, double> range) { return range.second - range.first; };
  const double lengthA = onA[0].Distance(onA[1]);
  const double lengthB = onB[0].Distance(onB[1]);
  const WKSPoint alongA = onA[1] - onA[0];
  const WKSPoint alongB = onB[1] - onB[0];
  const double turn = alongA.Cross(alongB);
  if (!(std::abs(turn) > 0)) return false;
  const double sine = std::abs(turn) / (lengthA * lengthB) * kMargin;
  const double atA = (onB[0] - onA[0]).Cross(alongB) / turn;
  const double atB = (onB[0] - onA[0]).Cross(alongA) / turn;
  const double offA = std::min(atA - aboutA.inside.first, aboutA.inside.second - atA) - kFractionSlack;
  const double offB = std::min(atB - aboutB.inside.first, aboutB.inside.second - atB) - kFractionSlack;
  if (!(offA > 0 && offB > 0)) return false;
  const double farthest = span(aboutA.hull) * lengthA + span(aboutB.hull) * lengthB;
  const double shift = 8 * margin;
  const double change = 2 * shift * (2 * farthest + shift);
  double largest = 0;
  for (const WKSPoint point : {onA[0], onA[1], onB[0], onB[1]}) {
    largest = std::max({largest, std::abs(point.x), std::abs(point.y)});
  }
  const double bound = 2 * (2e-9 * (2 * farthest * farthest + change) + 2 * change) + 1e-9 * largest * farthest;
  const double leastTwiceA = span(aboutA.inside) * lengthA * offB * lengthB * sine;
  const double leastTwiceB = span(aboutB.inside) * lengthB * offA * lengthA * sine;
  return std::min(leastTwiceA, leastTwiceB) > bound;
}

}  // namespace

bool OnlyCross(const PathPiece& pieceA, const Corridor& b, const PathPiece& pieceB, const Corridor& a,
               const Settings& settings) {
  const std::span<const WKSPoint> onA = pieceA.geometry.Points();
  const std::span<const WKSPoint> onB = pieceB.geometry.Points();
  if (SegmentsCross(onA, onB) != true) return false;
  const auto isFinite = [](const Corridor& corridor) {
    return std::ranges::all_of(corridor.pieces, [](const auto& piece) {
      return std::ranges::all_of(piece->geometry.Points(),
                                 [](WKSPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    });
  };
  if (!isFinite(a) || !isFinite(b)) return false;
  const double width = settings.workingWidth;
  const double rounding = std::max(RoundingOf(onA), RoundingOf(onB));
  // As the clips' own bounds take them: what an area holds lies within the most reach of its pieces, and it holds what
  // lies within the least reach.
  const double most = kMostReach * width + rounding;
  const double least = kLeastReach * width - 2 * settings.tolerance - rounding;
  if (!(least > 0)) return false;
  // Far above the rounding of the clips, of their lengths and of these sums; and above the margin within which a cut
  // lies of where the rings place it.
  const double slack = 1e-6 * width;
  const double margin = 1e-6 * width;
  constexpr double kMargin = 1 - 1e-9;
  const double lengthA = onA[0].Distance(onA[1]);
  const double lengthB = onB[0].Distance(onB[1]);
  const auto span = [](std::pair<double, double> range) { return range.second - range.first; };
  const auto isShort = [&](double length) { return length + 2 * margin + slack <= settings.ShortLimit() * kMargin; };

  // What lies inside beside the stretch about the crossing is too short to count, wherever it lies.
  const auto bitsAreShort = [&](const AboutCrossing& about, double length) {
    return isShort(std::max(about.inside.first - about.hull.first, about.hull.second - about.inside.second) * length);
  };
  const auto aboutA = StretchesAboutCrossing(onA, onB, b, most, least,
                                             [&](const AboutCrossing& about) { return bitsAreShort(about, lengthA); });
  if (!aboutA || !bitsAreShort(*aboutA, lengthA)) return false;
  const auto aboutB = StretchesAboutCrossing(onB, onA, a, most, least,
                                             [&](const AboutCrossing& about) { return bitsAreShort(about, lengthB); });
  if (!aboutB || !bitsAreShort(*aboutB, lengthB)) return false;
  // Neither piece lies whole inside the other corridor.
  const auto isWhole = [&](const AboutCrossing& about, double length, const Curve& piece) {
    return !(span(about.hull) * length + slack < std::min(length, piece.Length()) - settings.tolerance - slack);
  };
  if (isWhole(*aboutA, lengthA, pieceA.geometry) && isWhole(*aboutB, lengthB, pieceB.geometry)) return false;

  // The stretches about the crossing: too short to run side by side, or short and sure to cross.
  const double shorter = std::min(span(aboutA->hull) * lengthA, span(aboutB->hull) * lengthB);
  if (isShort(shorter)) return true;
  if (!(shorter + 2 * margin + slack <= settings.LongLimit() * kMargin)) return false;
  return CrossSurely(onA, *aboutA, onB, *aboutB, margin);
}

bool CannotRunSideBySideAsPlaced(const Stretches::Placed& a, const Stretches::Placed& b, const Settings& settings) {
  // As CannotRunSideBySide, with the longest that the shorter cut may be.
  constexpr double kMargin = 1 - 1e-9;
  const double shorter = std::min(a.length + 2 * a.margin, b.length + 2 * b.margin);
  if (shorter <= settings.ShortLimit() * kMargin) return true;
  return shorter <= settings.LongLimit() * kMargin && SurelyCross(a.points, b.points, 4 * std::max(a.margin, b.margin));
}

std::optional<bool> SegmentsCross(std::span<const WKSPoint> a, std::span<const WKSPoint> b) {
  if (a.size() != 2 || b.size() != 2) return {};
  const int sidesOfB[] = {ClearSide(a[0], a[1], b[0]), ClearSide(a[0], a[1], b[1])};
  const int sidesOfA[] = {ClearSide(b[0], b[1], a[0]), ClearSide(b[0], b[1], a[1])};
  // Both ends of one segment strictly on one side of the other: they do not even meet.
  if ((sidesOfB[0] != 0 && sidesOfB[0] == sidesOfB[1]) || (sidesOfA[0] != 0 && sidesOfA[0] == sidesOfA[1])) {
    return false;
  }
  if (sidesOfB[0] * sidesOfB[1] == -1 && sidesOfA[0] * sidesOfA[1] == -1) return true;
  return {};
}

bool MerelyMeet(const Curve& a, const Curve& b, const Settings& settings) {
  const std::span<const WKSPoint> onA = a.Points();
  const std::span<const WKSPoint> onB = b.Points();
  if (onA.size() != 2 || onB.size() != 2) return false;
  // Far above the rounding of the buffers, of the clips and of these sums.
  constexpr double kMargin = 1 + 1e-6;
  const auto holdsLessThan = [&](double stretch, double limit) {
    return stretch * kMargin * kMargin <= limit &&
           std::max(a.Length(), b.Length()) > stretch * kMargin + settings.tolerance;
  };
  const double width = settings.workingWidth;

  // Where the two cross, each lies within the other's reach along 2 W / sin(angle) at most.
  if (SegmentsCross(onA, onB) == true) {
    const WKSPoint alongA = onA[1] - onA[0];
    const WKSPoint alongB = onB[1] - onB[0];
    const double sine = std::abs(alongA.Cross(alongB)) / (alongA.Norm() * alongB.Norm());
    return holdsLessThan(2 * width / sine, settings.LongLimit());
  }
  // From a shared end, along W / sin(angle) at most, or W where they part at a right angle or more.
  const auto sharedAt = [&](size_t endOfA, size_t endOfB) {
    if (onA[endOfA] != onB[endOfB] || onA[1 - endOfA] == onB[1 - endOfB]) return false;
    const WKSPoint alongA = onA[1 - endOfA] - onA[endOfA];
    const WKSPoint alongB = onB[1 - endOfB] - onB[endOfB];
    const double lengths = alongA.Norm() * alongB.Norm();
    const double sine = alongA.Dot(alongB) > 0 ? std::abs(alongA.Cross(alongB)) / lengths : 1;
    return holdsLessThan(width / sine, settings.ShortLimit());
  };
  return sharedAt(0, 0) || sharedAt(0, 1) || sharedAt(1, 0) || sharedAt(1, 1);
}

std::optional<PerSide<Curve>> SideBySideStretches(const Curve& a, const Curve& b, double reach,
                                                  const Settings& settings) {
  if (CannotRunSideBySide(a, b, settings)) return PerSide<Curve>();
  const Curve onA = b.Buffer(reach).Clip(a);
  const Curve onB = a.Buffer(reach).Clip(b);
  if (!onA || !onB) return {};
  if (!RunSideBySide(onA, onB, settings)) return PerSide<Curve>();
  return PerSide<Curve>{onA, onB};
}

namespace {

// The parts of the stretches, each cut when it is first held against a part with which it may run side by side.
class PartsWhenNeeded {
 public:
  explicit PartsWhenNeeded(const Stretches& stretches) : stretches_(stretches) {
    const std::span<const Stretches::Placed> uncut = stretches.Uncut();
    placed_.assign(uncut.begin(), uncut.end());
    if (placed_.empty()) {
      for (Curve& part : stretches.Parts()) {
        placed_.push_back({{part.Points().begin(), part.Points().end()}, part.Length(), 0});
        parts_.emplace_back(std::move(part));
      }
    }
    parts_.resize(placed_.size());
  }

  size_t Count() const { return placed_.size(); }
  const Stretches::Placed& PlacedPart(size_t part) const { return placed_[part]; }
  const Curve& Part(size_t part) {
    if (!parts_[part]) parts_[part] = stretches_.CutOne(part);
    return *parts_[part];
  }

 private:
  const Stretches& stretches_;
  std::vector<Stretches::Placed> placed_;
  std::vector<std::optional<Curve>> parts_;
};

// Every part of A that lies inside B is held against every part of B that lies inside A.
std::vector<OverlapInterval> FindPartialOverlaps(const PiecePair& pair, const Stretches& insideB,
                                                 const Stretches& insideA, const Settings& settings) {
  const size_t widest = std::max(pair.a.corridor->pieces.size(), pair.b.corridor->pieces.size());
  const double reach = static_cast<double>(widest) * settings.workingWidth;
  PartsWhenNeeded partsOfA(insideB);
  PartsWhenNeeded partsOfB(insideA);

  std::vector<OverlapInterval> intervals;
  for (size_t i = 0; i < partsOfA.Count(); ++i) {
    for (size_t j = 0; j < partsOfB.Count(); ++j) {
      if (CannotRunSideBySideAsPlaced(partsOfA.PlacedPart(i), partsOfB.PlacedPart(j), settings)) continue;
      const Curve& a = partsOfA.Part(i);
      const Curve& b = partsOfB.Part(j);
      if (!a || !b) return {};
      const auto stretches = SideBySideStretches(a, b, reach, settings);
      if (!stretches) return {};
      const auto& [onA, onB] = *stretches;
      if (!onA) continue;
      if (const auto interval = RecordOverlapInterval(pair, onA, onB, Overlap::Partial, settings)) {
        const auto key = [](const OverlapInterval& i) { return std::pair(i.onA.end, i.onA.start); };
        intervals.insert(std::ranges::lower_bound(intervals, key(*interval), {}, key), *interval);
      }
    }
  }
  KeepConsistentIntervals(intervals);
  MergeOverlapIntervals(intervals, pair.a.geometry.Length(), pair.b.geometry.Length(), settings);
  return intervals;
}

// Whatever the number of pieces, only the two that lie closest are compared.
std::vector<OverlapInterval> FindOverlaps(const Corridor& a, const Corridor& b, Overlap overlap,
                                          const Settings& settings) {
  if (overlap == Overlap::Partial && a.pieces.size() == 1 && b.pieces.size() == 1 &&
      MerelyMeet(a.pieces.front()->geometry, b.pieces.front()->geometry, settings)) {
    return {};
  }
  const PathPiece* pieceA = ClosestPiece(a, *b.pieces.front());
  const PathPiece* pieceB = pieceA ? ClosestPiece(b, *pieceA) : nullptr;
  if (!pieceB) return {};
  // Between twins, a piece that lies well inside the other corridor counts as all of it, as its clip would.
  const auto liesWellInside = [&](const Corridor& corridor, const PathPiece& piece) {
    return overlap == Overlap::WholeOnly && LiesWellInsideArea(piece.geometry.Points(), corridor, settings);
  };
  const bool isBInsideA = liesWellInside(a, *pieceB);
  if (!isBInsideA && HoldsTooLittle(a, *pieceB, overlap, settings)) return {};
  const bool isAInsideB = liesWellInside(b, *pieceA);
  if (!isAInsideB && HoldsTooLittle(b, *pieceA, overlap, settings)) return {};
  if (overlap == Overlap::Partial && OnlyCross(*pieceA, b, *pieceB, a, settings)) return {};
  const PiecePair pair = {*pieceA, *pieceB};
  const Stretches insideA = isBInsideA ? Stretches(pieceB->geometry) : ClipPieceToArea(a, *pieceB, overlap, settings);
  if (!IsLongerThan(insideA, 0)) return {};
  const Stretches insideB = isAInsideB ? Stretches(pieceA->geometry) : ClipPieceToArea(b, *pieceA, overlap, settings);
  if (!IsLongerThan(insideB, 0)) return {};

  if (IsAsLongAs(insideB, pieceA->geometry.Length(), settings.tolerance) &&
      IsAsLongAs(insideA, pieceB->geometry.Length(), settings.tolerance)) {
    const auto whole = RecordOverlapInterval(pair, pieceA->geometry, pieceB->geometry, overlap, settings);
    return whole ? std::vector{*whole} : std::vector<OverlapInterval>();
  }
  if (overlap == Overlap::WholeOnly || !IsLongerThan(insideA, settings.ShortLimit()) ||
      !IsLongerThan(insideB, settings.ShortLimit())) {
    return {};
  }
  return FindPartialOverlaps(pair, insideB, insideA, settings);
}

bool Follows(const OverlapInterval& earlier, const OverlapInterval& later) {
  const auto advances = [](Range from, Range to) {
    return from.IsReversed() ? to.IsReversed() && to.start < from.start && to.end < from.end
                             : !to.IsReversed() && to.start > from.start && to.end > from.end;
  };
  return advances(earlier.onA, later.onA) && advances(earlier.onB, later.onB);
}

// As a fraction; 0 when the two overlap.
double GapBetween(Range earlier, Range later) {
  return std::max(0.0, earlier.IsReversed() ? earlier.end - later.start : later.start - earlier.end);
}

void CloseGap(Range& earlier, Range& later) { earlier.end = later.start = (earlier.end + later.start) * 0.5; }

}  // namespace

std::optional<Replacement> ProcessCorridorPair(CorridorNetwork& network, Corridor& a, Corridor& b, Overlap overlap) {
  // Areas that do not meet leave each closest piece outside the other area, so the clips below answer that as well;
  // asking first was measured to cost more than it saves, on hubs and on tangles.
  if (a.IsRemoved() || b.IsRemoved() || !a.envelope.Intersects(b.envelope)) return {};
  std::vector<OverlapInterval> intervals = FindOverlaps(a, b, overlap, network.settings);
  if (intervals.empty()) return {};
  Replacement made = BuildCorridorsFromIntervals(network, a, b, std::move(intervals));
  RemoveCorridor(a);
  RemoveCorridor(b);
  return made;
}

void KeepConsistentIntervals(std::vector<OverlapInterval>& intervals) {
  if (intervals.size() < 2) return;
  const auto longest =
      std::ranges::max_element(intervals, {}, [](const OverlapInterval& i) { return i.onA.end - i.onA.start; });
  std::vector<OverlapInterval> kept = {*longest};
  for (auto earlier = std::make_reverse_iterator(longest); earlier != intervals.rend(); ++earlier) {
    if (Follows(*earlier, kept.back())) kept.push_back(*earlier);
  }
  std::ranges::reverse(kept);
  for (auto later = longest + 1; later != intervals.end(); ++later) {
    if (Follows(kept.back(), *later)) kept.push_back(*later);
  }
  intervals = std::move(kept);
}

void MergeOverlapIntervals(std::vector<OverlapInterval>& intervals, double lengthA, double lengthB,
                           const Settings& settings) {
  std::vector<OverlapInterval> merged;
  for (OverlapInterval next : intervals) {
    if (!merged.empty()) {
      OverlapInterval& last = merged.back();
      const double gapA = GapBetween(last.onA, next.onA) * lengthA;
      const double gapB = GapBetween(last.onB, next.onB) * lengthB;
      if (std::min(gapA, gapB) <= settings.ShortLimit() && std::max(gapA, gapB) < settings.LongLimit()) {
        last.onA.end = next.onA.end;
        last.onB.end = next.onB.end;
        continue;
      }
      if (gapA <= settings.ShortLimit()) {
        CloseGap(last.onA, next.onA);
        last.detour = Detour::OfB;
      } else if (gapB <= settings.ShortLimit()) {
        CloseGap(last.onB, next.onB);
        last.detour = Detour::OfA;
      }
    }
    merged.push_back(next);
  }
  intervals = std::move(merged);
}

}  // namespace tevrin::corridors
