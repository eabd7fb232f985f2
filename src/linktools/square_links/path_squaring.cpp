#include "linktools/square_links/path_squaring.h"

namespace tevrin::squaring {
namespace {

// The main direction of a segment.
struct Heading {
  bool isVertical = false;
  // 1 up or right, -1 down or left, 0 for a segment that goes nowhere along its axis.
  int sign = 0;

  static Heading Along(bool vertical, WKSPoint start, WKSPoint end) {
    const double way = vertical ? end.y - start.y : end.x - start.x;
    return {vertical, (way > 0) - (way < 0)};
  }

  static Heading Of(WKSPoint start, WKSPoint end) {
    return Along(std::abs(end.x - start.x) < std::abs(end.y - start.y), start, end);
  }

  bool Reverses(Heading other) const { return isVertical == other.isVertical && sign == -other.sign; }
  // Whether going this way brings one no closer from the start to the end.
  bool RunsAway(WKSPoint start, WKSPoint end) const { return sign != 0 && Along(isVertical, start, end).sign != sign; }
  // The point, moved sideways onto the line that runs this way through the other.
  WKSPoint InLineWith(WKSPoint other, WKSPoint point) const {
    return isVertical ? WKSPoint{other.x, point.y} : WKSPoint{point.x, other.y};
  }

  friend bool operator==(const Heading&, const Heading&) = default;
};

// Segment i runs from point i to point i + 1.
struct Course {
  std::vector<WKSPoint> points;
  std::vector<Heading> headings;

  void Extend(Heading heading, WKSPoint end) {
    headings.push_back(heading);
    points.push_back(end);
  }

  double LengthSquared(size_t segment) const { return points[segment].DistanceSquared(points[segment + 1]); }

  // Splits a segment into two that keep its heading, with a step sideways between them halfway.
  void InsertJog(size_t segment) {
    const Heading heading = headings[segment];
    const WKSPoint middle = (points[segment] + points[segment + 1]) * 0.5;
    const WKSPoint first = heading.InLineWith(points[segment], middle);
    const WKSPoint second = heading.InLineWith(points[segment + 1], middle);
    points.insert(points.begin() + segment + 1, {first, second});
    headings.insert(headings.begin() + segment + 1, {Heading::Along(!heading.isVertical, first, second), heading});
  }
};

Course MergeSegmentDirections(const std::vector<WKSPoint>& points) {
  Course course = {{points.front()}, {}};
  for (size_t i = 1; i < points.size(); ++i) {
    const Heading heading = Heading::Of(points[i - 1], points[i]);
    if (i > 1 && heading == course.headings.back()) {
      course.points.back() = points[i];
    } else {
      course.Extend(heading, points[i]);
    }
  }
  return course;
}

// Puts a step sideways into each U-turn, so that horizontal and vertical segments alternate.
Course ExpandReversals(const Course& merged) {
  Course course = {{merged.points.front()}, {}};
  for (size_t segment = 0; segment < merged.headings.size(); ++segment) {
    const Heading heading = merged.headings[segment];
    const WKSPoint corner = merged.points[segment + 1];
    if (segment + 1 < merged.headings.size() && heading.Reverses(merged.headings[segment + 1])) {
      const WKSPoint turnIn = heading.InLineWith(course.points.back(), corner);
      const WKSPoint turnOut = heading.InLineWith(merged.points[segment + 2], corner);
      course.Extend(heading, turnIn);
      course.Extend(Heading::Along(!heading.isVertical, turnIn, turnOut), turnOut);
    } else {
      course.Extend(heading, corner);
    }
  }
  return course;
}

// When one of the two segments at an end leads away from where the pair gets to, a single corner would lose it. The
// other one then gets a jog.
void AddEndDetour(Course& course, size_t outer, size_t inner) {
  const size_t first = std::min(outer, inner);
  const auto runsAway = [&](size_t segment) {
    return course.headings[segment].RunsAway(course.points[first], course.points[first + 2]);
  };
  if (course.LengthSquared(outer) < course.LengthSquared(inner) && runsAway(outer)) {
    const WKSPoint end = outer < inner ? course.points.front() : course.points.back();
    course.points[first + 1] = course.headings[outer].InLineWith(end, course.points[first + 1]);
    course.InsertJog(inner);
  } else if (runsAway(inner)) {
    course.InsertJog(outer);
  }
}

std::vector<WKSPoint> LayLegs(Course course) {
  std::vector<WKSPoint>& points = course.points;
  const size_t last = points.size() - 1;
  points[last - 1] = course.headings.back().InLineWith(points[last], points[last - 1]);
  for (size_t i = 1; i < last; ++i) {
    points[i] = course.headings[i - 1].InLineWith(points[i - 1], (points[i] + points[i + 1]) * 0.5);
  }
  return std::move(points);
}

Side SideToward(WKSPoint end, WKSPoint next) {
  if (next.x == end.x) return next.y > end.y ? Side::Top : Side::Bottom;
  return next.x > end.x ? Side::Right : Side::Left;
}

}  // namespace

void SquarePreservedPath(LinkRoute& route) {
  Course course = MergeSegmentDirections(route.points);
  if (course.headings.size() == 1) {
    if (course.headings[0].InLineWith(route.FromPoint(), route.ToPoint()) != route.ToPoint()) course.InsertJog(0);
    route.points = std::move(course.points);
    return;
  }
  course = ExpandReversals(course);
  AddEndDetour(course, 0, 1);
  if (const size_t count = course.headings.size(); count >= 3) AddEndDetour(course, count - 1, count - 2);
  route.points = LayLegs(std::move(course));
}

void RemoveAlignedBends(LinkRoute& route) {
  std::vector<WKSPoint>& points = route.points;
  size_t kept = 1;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    const WKSPoint back = points[kept - 1] - points[i];
    const WKSPoint ahead = points[i + 1] - points[i];
    const bool isAligned = (back.x == 0 && ahead.x == 0) || (back.y == 0 && ahead.y == 0);
    if (!isAligned) points[kept++] = points[i];
  }
  points.erase(points.begin() + kept, points.end() - 1);
}

void DeriveEndSides(LinkRoute& route) {
  route.fromSide = SideToward(route.FromPoint(), route.points[1]);
  route.toSide = SideToward(route.ToPoint(), route.points[route.BendCount()]);
}

}  // namespace tevrin::squaring
