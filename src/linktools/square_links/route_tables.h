// The router's two tables. A link runs from (x1, y1) to (x2, y2), (mx, my) is its middle, and A is the unit length.
#pragma once

#include "linktools/square_links/records.h"

namespace tevrin::squaring::tables {

using enum Quadrant;
using enum Side;

// The key by which both tables are searched. The order of its fields is the sort order of the
// rows, and within a field the order of the enumerators counts: top, right, bottom, left for the
// sides.
struct Case {
  Quadrant quadrant;
  Side fromSide;
  Side toSide;

  // Compares the quadrant first, then the from side, then the to side. {UpRight, Left, Left} thus
  // comes before {UpLeft, Top, Top}, as the quadrant alone settles it. Swapping enumerators of
  // Quadrant or Side changes this order too, and the sort checks at the end then fail.
  friend constexpr auto operator<=>(const Case&, const Case&) = default;
};

// The values index the array of from, middle and to coordinates in Resolve, so the two must keep
// the same order.
enum class Anchor : uint8_t { From, Middle, To };

// A coordinate of a bend: that of the anchor, plus so many unit lengths.
struct Coordinate {
  // The axis is not stored. Resolve is handed the from and to values of one axis and applies the
  // anchor to those.
  Anchor anchor = Anchor::From;
  // May be negative. It is scaled only when a route is resolved, so the same rows serve any unit
  // length.
  int units = 0;

  // Keeps the anchor and raises the count, so that a row can spell an offset as a sum. x2 + A is
  // {To, 1}; with x2 at 100 and a unit length of 10 it resolves to 110.
  constexpr Coordinate operator+(int more) const { return {anchor, units + more}; }
  // Takes no account of the way the link runs. y1 - A lies below the from end in all four
  // quadrants, which is why the rows of each quadrant spell out their own signs.
  constexpr Coordinate operator-(int less) const { return {anchor, units - less}; }
};

// x1 and y1 hold the same value, and so do the other two pairs. Only the place within a Bend tells
// the axis: y1 written in the first place would compile and act as x1.
constexpr Coordinate x1 = {Anchor::From}, mx = {Anchor::Middle}, x2 = {Anchor::To};
constexpr Coordinate y1 = {Anchor::From}, my = {Anchor::Middle}, y2 = {Anchor::To};
// A count, not a distance. Resolve multiplies it by the unit length of the run.
constexpr int A = 1;

// Successive bends of a row share their x or their y, the first shares one with the from end, and
// the last shares one with the to end. This keeps the legs horizontal or vertical, so a change to
// one bend usually calls for the same change in its neighbour. From (0, 0) to (40, 100), {x1, my},
// {x2, my} gives (0, 50) and (40, 50).
struct Bend {
  Coordinate x;
  Coordinate y;
};

// The bends of a route, from the from end.
struct Pattern {
  // Takes the count from the list, so a row cannot state a wrong one. The array is already filled
  // with defaults when the copy runs. A constexpr row with more than kMostBends bends would write
  // past its end, which stops the build.
  constexpr Pattern(std::initializer_list<Bend> list) : count(list.size()) { std::ranges::copy(list, bends.begin()); }

  // Only this many entries of the array belong to the route. Zero marks a case that has no route.
  size_t count;
  // A fixed array rather than a vector, so that the tables can be constants. Entries past the
  // count stay at the from end with no offset, and must not be taken for bends.
  std::array<Bend, kMostBends> bends = {};
};

// Recognised by its count of zero alone. That cannot be confused with a straight route, because
// RouteByCase deals with horizontal and vertical links before it looks at a table.
constexpr Pattern kNoRoute = std::initializer_list<Bend>();

// How far apart the ends of a link lie, and the distances that this is held against.
struct Span {
  // Drops the signs, so one set of regions serves all four quadrants; the direction lives on in
  // the quadrant of the case. RouteByCase builds this only for links that run along neither axis,
  // so x and y are above zero there.
  Span(WKSPoint delta, double unit) : x(std::abs(delta.x)), y(std::abs(delta.y)), unitLength(unit) {}

  double x;
  double y;
  double unitLength;
  // This and the next two are worked out in the order of declaration, so each must stay below the
  // field that it reads. A unit length of 10 gives 9.5, 20 and 60.
  double nearOffset = unitLength * 0.95;
  double doubleUnit = unitLength * 2.0;
  // Six unit lengths in all, as it builds on the doubled unit.
  double farThreshold = doubleUnit * 3.0;
};

// A short link always takes its first route. The regions below are asked about the other links only.
inline bool IsShort(const Span& span) { return span.x <= span.unitLength && span.y <= span.unitLength; }

using Region = bool (*)(const Span&);

// Needs no test of y: short links have been sorted out before, so a link this narrow is more than
// one unit length tall. With a unit length of 10, an x of 9.4 is inside, while 9.5 is not and
// keeps the first route.
inline bool Narrower(const Span& span) { return span.x < span.nearOffset; }
// As short links never get here, this leaves heights above one and up to two unit lengths.
inline bool NarrowShort(const Span& span) { return span.x <= span.unitLength && span.y <= span.doubleUnit; }
// Takes up where NarrowShort ends. A height of exactly two unit lengths belongs to that one, so
// the two never hold together.
inline bool NarrowLong(const Span& span) { return span.x <= span.unitLength && span.y > span.doubleUnit; }
// The far part of NarrowLong. With a unit length of 10, a height of 60 is still outside and 61 is
// inside.
inline bool NarrowFar(const Span& span) { return span.x <= span.unitLength && span.y > span.farThreshold; }
// Narrower with the axes swapped. The two cannot both hold for a link that is not short, so the
// order of their rows does not matter.
inline bool Flatter(const Span& span) { return span.y < span.nearOffset; }
// The regions for flat links mirror the narrow ones, with x and y exchanged and the same limits.
inline bool FlatShort(const Span& span) { return span.y <= span.unitLength && span.x <= span.doubleUnit; }
inline bool FlatLong(const Span& span) { return span.y <= span.unitLength && span.x > span.doubleUnit; }
inline bool FlatFar(const Span& span) { return span.y <= span.unitLength && span.x > span.farThreshold; }
// Looks at x alone, so it also covers narrow links of any height. It is meant for routes whose
// crossing at mx would lie within one unit length of both ends.
inline bool CloseInX(const Span& span) { return span.x <= span.doubleUnit; }
inline bool CloseInY(const Span& span) { return span.y <= span.doubleUnit; }
// The lower limit on y keeps this apart from the flat regions, with which it shares cases. A link
// 15 wide and 40 tall is upright at a unit length of 10.
inline bool Upright(const Span& span) { return CloseInX(span) && span.y > span.unitLength; }
// Stays apart from NarrowShort in the same way, by its lower limit on x.
inline bool Lying(const Span& span) { return CloseInY(span) && span.x > span.unitLength; }
// Joins two kinds of link: upright ones, and flat ones up to six unit lengths long. At a unit
// length of 10, spans of 15 by 40 and 50 by 5 are inside. 70 by 5 is outside and falls to FlatFar,
// and 30 by 30 is outside both and keeps the first route.
inline bool CrampedInX(const Span& span) { return Upright(span) || (span.y <= span.unitLength && !FlatFar(span)); }
// The same with the axes swapped, so that NarrowFar takes the narrow links left out here.
inline bool CrampedInY(const Span& span) { return Lying(span) || (span.x <= span.unitLength && !NarrowFar(span)); }

// A row without a region, as it holds at any distance. For UpRight from Top to Left, a link from
// (0, 0) to (100, 60) has the single bend {x1, y2}, which is (0, 60): up first, then right into
// the left side.
struct FirstRoute {
  Case when;
  Pattern pattern;
};

// Every case, in order.
constexpr FirstRoute kFirstRoutes[] = {
    {{UpRight, Top, Top}, {{x1, y2 + A}, {x2, y2 + A}}},
    {{UpRight, Top, Right}, {{x1, my}, {x2 + A, my}, {x2 + A, y2}}},
    {{UpRight, Top, Bottom}, {{x1, my}, {x2, my}}},
    {{UpRight, Top, Left}, {{x1, y2}}},
    {{UpRight, Right, Top}, {{mx, y1}, {mx, y2 + A}, {x2, y2 + A}}},
    {{UpRight, Right, Right}, {{x2 + A, y1}, {x2 + A, y2}}},
    {{UpRight, Right, Bottom}, {{x2, y1}}},
    {{UpRight, Right, Left}, {{mx, y1}, {mx, y2}}},
    {{UpRight, Bottom, Top}, {{x1, y1 - A}, {mx, y1 - A}, {mx, y2 + A}, {x2, y2 + A}}},
    {{UpRight, Bottom, Right}, {{x1, y1 - A}, {x2 + A, y1 - A}, {x2 + A, y2}}},
    {{UpRight, Bottom, Bottom}, {{x1, y1 - A}, {x2, y1 - A}}},
    {{UpRight, Bottom, Left}, {{x1, y1 - A}, {mx, y1 - A}, {mx, y2}}},
    {{UpRight, Left, Top}, {{x1 - A, y1}, {x1 - A, y2 + A}, {x2, y2 + A}}},
    {{UpRight, Left, Right}, {{x1 - A, y1}, {x1 - A, my}, {x2 + A, my}, {x2 + A, y2}}},
    {{UpRight, Left, Bottom}, {{x1 - A, y1}, {x1 - A, my}, {x2, my}}},
    {{UpRight, Left, Left}, {{x1 - A, y1}, {x1 - A, y2}}},

    {{UpLeft, Top, Top}, {{x1, y2 + A}, {x2, y2 + A}}},
    {{UpLeft, Top, Right}, {{x1, y2}}},
    {{UpLeft, Top, Bottom}, {{x1, my}, {x2, my}}},
    {{UpLeft, Top, Left}, {{x1, my}, {x2 - A, my}, {x2 - A, y2}}},
    {{UpLeft, Right, Top}, {{x1 + A, y1}, {x1 + A, y2 + A}, {x2, y2 + A}}},
    {{UpLeft, Right, Right}, {{x1 + A, y1}, {x1 + A, y2}}},
    {{UpLeft, Right, Bottom}, {{x1 + A, y1}, {x1 + A, my}, {x2, my}}},
    {{UpLeft, Right, Left}, {{x1 + A, y1}, {x1 + A, my}, {x2 - A, my}, {x2 - A, y2}}},
    {{UpLeft, Bottom, Top}, {{x1, y1 - A}, {mx, y1 - A}, {mx, y2 + A}, {x2, y2 + A}}},
    {{UpLeft, Bottom, Right}, {{x1, y1 - A}, {mx, y1 - A}, {mx, y2}}},
    {{UpLeft, Bottom, Bottom}, {{x1, y1 - A}, {x2, y1 - A}}},
    {{UpLeft, Bottom, Left}, {{x1, y1 - A}, {x2 - A, y1 - A}, {x2 - A, y2}}},
    {{UpLeft, Left, Top}, {{mx, y1}, {mx, y2 + A}, {x2, y2 + A}}},
    {{UpLeft, Left, Right}, {{mx, y1}, {mx, y2}}},
    {{UpLeft, Left, Bottom}, {{x2, y1}}},
    {{UpLeft, Left, Left}, {{x2 - A, y1}, {x2 - A, y2}}},

    {{DownLeft, Top, Top}, {{x1, y1 + A}, {x2, y1 + A}}},
    {{DownLeft, Top, Right}, {{x1, y1 + A}, {mx, y1 + A}, {mx, y2}}},
    {{DownLeft, Top, Bottom}, {{x1, y1 + A}, {mx, y1 + A}, {mx, y2 - A}, {x2, y2 - A}}},
    {{DownLeft, Top, Left}, {{x1, y1 + A}, {x2 - A, y1 + A}, {x2 - A, y2}}},
    {{DownLeft, Right, Top}, {{x1 + A, y1}, {x1 + A, my}, {x2, my}}},
    {{DownLeft, Right, Right}, {{x1 + A, y1}, {x1 + A, y2}}},
    {{DownLeft, Right, Bottom}, {{x1 + A, y1}, {x1 + A, y2 - A}, {x2, y2 - A}}},
    {{DownLeft, Right, Left}, {{x1 + A, y1}, {x1 + A, my}, {x2 - A, my}, {x2 - A, y2}}},
    {{DownLeft, Bottom, Top}, {{x1, my}, {x2, my}}},
    {{DownLeft, Bottom, Right}, {{x1, y2}}},
    {{DownLeft, Bottom, Bottom}, {{x1, y2 - A}, {x2, y2 - A}}},
    {{DownLeft, Bottom, Left}, {{x1, my}, {x2 - A, my}, {x2 - A, y2}}},
    {{DownLeft, Left, Top}, {{x2, y1}}},
    {{DownLeft, Left, Right}, {{mx, y1}, {mx, y2}}},
    {{DownLeft, Left, Bottom}, {{mx, y1}, {mx, y2 - A}, {x2, y2 - A}}},
    {{DownLeft, Left, Left}, {{x2 - A, y1}, {x2 - A, y2}}},

    {{DownRight, Top, Top}, {{x1, y1 + A}, {x2, y1 + A}}},
    {{DownRight, Top, Right}, {{x1, y1 + A}, {x2 + A, y1 + A}, {x2 + A, y2}}},
    {{DownRight, Top, Bottom}, {{x1, y1 + A}, {mx, y1 + A}, {mx, y2 - A}, {x2, y2 - A}}},
    {{DownRight, Top, Left}, {{x1, y1 + A}, {mx, y1 + A}, {mx, y2}}},
    {{DownRight, Right, Top}, {{x2, y1}}},
    {{DownRight, Right, Right}, {{x2 + A, y1}, {x2 + A, y2}}},
    {{DownRight, Right, Bottom}, {{mx, y1}, {mx, y2 - A}, {x2, y2 - A}}},
    {{DownRight, Right, Left}, {{mx, y1}, {mx, y2}}},
    {{DownRight, Bottom, Top}, {{x1, my}, {x2, my}}},
    {{DownRight, Bottom, Right}, {{x1, my}, {x2 + A, my}, {x2 + A, y2}}},
    {{DownRight, Bottom, Bottom}, {{x1, y2 - A}, {x2, y2 - A}}},
    {{DownRight, Bottom, Left}, {{x1, y2}}},
    {{DownRight, Left, Top}, {{x1 - A, y1}, {x1 - A, my}, {x2, my}}},
    {{DownRight, Left, Right}, {{x1 - A, y1}, {x1 - A, my}, {x2 + A, my}, {x2 + A, y2}}},
    {{DownRight, Left, Bottom}, {{x1 - A, y1}, {x1 - A, y2 - A}, {x2, y2 - A}}},
    {{DownRight, Left, Left}, {{x1 - A, y1}, {x1 - A, y2}}},
};

// A case may have no row, one or two. Where it has two, their regions do not overlap for links
// that are not short, so at most one applies. A new row must keep its case next to its equals, or
// the binary search misses it.
struct ConflictRoute {
  Case when;
  // When no region of the case holds, the link falls back to the first route.
  Region where;
  // kNoRoute here is an answer, not a gap: the search stops at it, and RouteByCase then returns
  // false instead of trying the first route.
  Pattern pattern;
};

// What takes the place of the first route in a conflict pass, in the order of the cases. The quadrants are not exact
// mirror images of one another.
constexpr ConflictRoute kConflictRoutes[] = {
    {{UpRight, Top, Top}, NarrowShort, kNoRoute},
    {{UpRight, Top, Top}, NarrowLong, {{x1, my}, {x2 - A, my}, {x2 - A, y2 + A}, {x2, y2 + A}}},
    {{UpRight, Top, Right}, CloseInY, {{x1, y2 + A}, {x2 + A, y2 + A}, {x2 + A, y2}}},
    {{UpRight, Top, Bottom}, CrampedInY, kNoRoute},
    {{UpRight, Top, Bottom}, NarrowFar, {{x1, y1 + A}, {x1 + A, y1 + A}, {x1 + A, y2 - A}, {x2, y2 - A}}},
    {{UpRight, Top, Left}, Narrower, {{x1, my}, {x2 - A, my}, {x2 - A, y2}}},
    {{UpRight, Top, Left}, Flatter, {{x1, y1 + A}, {mx, y1 + A}, {mx, y2}}},
    {{UpRight, Right, Top}, Upright, {{x2 + A, y1}, {x2 + A, y2 + A}, {x2, y2 + A}}},
    {{UpRight, Right, Top}, FlatShort, kNoRoute},
    {{UpRight, Right, Right}, FlatShort, kNoRoute},
    {{UpRight, Right, Right}, FlatLong, {{mx, y1}, {mx, y2 - A}, {x2 + A, y2 - A}, {x2 + A, y2}}},
    {{UpRight, Right, Bottom}, Narrower, {{x1 + A, y1}, {x1 + A, my}, {x2, my}}},
    {{UpRight, Right, Bottom}, Flatter, {{mx, y1}, {mx, y2 - A}, {x2, y2 - A}}},
    {{UpRight, Right, Left}, CrampedInX, kNoRoute},
    {{UpRight, Right, Left}, FlatFar, {{x1 + A, y1}, {x1 + A, y1 + A}, {x2 - A, y1 + A}, {x2 - A, y2}}},
    {{UpRight, Bottom, Top}, CloseInX, {{x1, y1 - A}, {x2 + A, y1 - A}, {x2 + A, y2 + A}, {x2, y2 + A}}},
    {{UpRight, Bottom, Bottom}, NarrowShort, kNoRoute},
    {{UpRight, Bottom, Bottom}, NarrowLong, {{x1, y1 - A}, {x1 + A, y1 - A}, {x1 + A, my}, {x2, my}}},
    {{UpRight, Bottom, Left}, Upright, {{x1, y1 - A}, {x1 - A, y1 - A}, {x1 - A, y2}}},
    {{UpRight, Bottom, Left}, FlatShort, kNoRoute},
    {{UpRight, Left, Right}, CloseInY, {{x1 - A, y1}, {x1 - A, y2 + A}, {x2 + A, y2 + A}, {x2 + A, y2}}},
    {{UpRight, Left, Bottom}, NarrowShort, kNoRoute},
    {{UpRight, Left, Bottom}, Lying, {{x1 - A, y1}, {x1 - A, y1 - A}, {x2, y1 - A}}},
    {{UpRight, Left, Left}, FlatShort, kNoRoute},
    {{UpRight, Left, Left}, FlatLong, {{x1 - A, y1}, {x1 - A, y1 + A}, {mx, y1 + A}, {mx, y2}}},

    {{UpLeft, Top, Top}, NarrowShort, kNoRoute},
    {{UpLeft, Top, Top}, NarrowLong, {{x1, my}, {x2 + A, my}, {x2 + A, y2 + A}, {x2, y2 + A}}},
    {{UpLeft, Top, Right}, Narrower, {{x1, my}, {x2 + A, my}, {x2 + A, y2}}},
    {{UpLeft, Top, Right}, Flatter, {{x1, y1 + A}, {mx, y1 + A}, {mx, y2}}},
    {{UpLeft, Top, Bottom}, CrampedInY, kNoRoute},
    {{UpLeft, Top, Bottom}, NarrowFar, {{x1, y1 + A}, {x1 - A, y1 + A}, {x1 - A, y2 - A}, {x2, y2 - A}}},
    {{UpLeft, Top, Left}, NarrowShort, kNoRoute},
    {{UpLeft, Top, Left}, Lying, {{x1, y2 + A}, {x2 - A, y2 + A}, {x2 - A, y2}}},
    {{UpLeft, Right, Right}, FlatShort, kNoRoute},
    {{UpLeft, Right, Right}, FlatLong, {{x1 + A, y1}, {x1 + A, y1 + A}, {mx, y1 + A}, {mx, y2}}},
    {{UpLeft, Right, Bottom}, NarrowShort, kNoRoute},
    {{UpLeft, Right, Bottom}, Lying, {{x1 + A, y1}, {x1 + A, y1 - A}, {x2, y1 - A}}},
    {{UpLeft, Right, Left}, CloseInY, {{x1 + A, y1}, {x1 + A, y2 + A}, {x2 - A, y2 + A}, {x2 - A, y2}}},
    {{UpLeft, Bottom, Top}, CloseInX, {{x1, y1 - A}, {x2 - A, y1 - A}, {x2 - A, y2 + A}, {x2, y2 + A}}},
    {{UpLeft, Bottom, Right}, Upright, {{x1, y1 - A}, {x1 + A, y1 - A}, {x1 + A, y2}}},
    {{UpLeft, Bottom, Right}, FlatShort, kNoRoute},
    {{UpLeft, Bottom, Bottom}, NarrowShort, kNoRoute},
    {{UpLeft, Bottom, Bottom}, NarrowLong, {{x1, y1 - A}, {x1 - A, y1 - A}, {x1 - A, my}, {x2, my}}},
    {{UpLeft, Left, Top}, Upright, {{x2 - A, y1}, {x2 - A, y2 + A}, {x2, y2 + A}}},
    {{UpLeft, Left, Top}, FlatShort, kNoRoute},
    {{UpLeft, Left, Right}, CrampedInX, kNoRoute},
    {{UpLeft, Left, Right}, FlatFar, {{x1 - A, y1}, {x1 - A, y1 + A}, {x2 + A, y1 + A}, {x2 + A, y2}}},
    {{UpLeft, Left, Bottom}, Narrower, {{x1 - A, y1}, {x1 - A, my}, {x2, my}}},
    {{UpLeft, Left, Bottom}, Flatter, {{mx, y1}, {mx, y2 - A}, {x2, y2 - A}}},
    {{UpLeft, Left, Left}, FlatShort, kNoRoute},
    {{UpLeft, Left, Left}, FlatLong, {{mx, y1}, {mx, y2 - A}, {x2 - A, y2 - A}, {x2 - A, y2}}},

    {{DownLeft, Top, Top}, NarrowShort, kNoRoute},
    {{DownLeft, Top, Top}, NarrowLong, {{x1, y1 + A}, {x1 - A, y1 + A}, {x1 - A, my}, {x2, my}}},
    {{DownLeft, Top, Right}, Upright, {{x1, y1 + A}, {x1 + A, y1 + A}, {x1 + A, y2}}},
    {{DownLeft, Top, Right}, FlatShort, kNoRoute},
    {{DownLeft, Top, Bottom}, CloseInX, {{x1, y1 + A}, {x2 - A, y1 + A}, {x2 - A, y2 - A}, {x2, y2 - A}}},
    {{DownLeft, Right, Top}, NarrowShort, kNoRoute},
    {{DownLeft, Right, Top}, Lying, {{x1 + A, y1}, {x1 + A, y1 + A}, {x2, y1 + A}}},
    {{DownLeft, Right, Right}, FlatShort, kNoRoute},
    {{DownLeft, Right, Right}, FlatLong, {{x1 + A, y1}, {x1 + A, y1 - A}, {mx, y1 - A}, {mx, y2}}},
    {{DownLeft, Right, Left}, CloseInY, {{x1 + A, y1}, {x1 + A, y2 - A}, {x2 - A, y2 - A}, {x2 - A, y2}}},
    {{DownLeft, Bottom, Top}, CrampedInY, kNoRoute},
    {{DownLeft, Bottom, Top}, NarrowFar, {{x1, y1 - A}, {x1 - A, y1 - A}, {x1 - A, y2 + A}, {x2, y2 + A}}},
    {{DownLeft, Bottom, Right}, Narrower, {{x1, my}, {x2 + A, my}, {x2 + A, y2}}},
    {{DownLeft, Bottom, Right}, Flatter, {{x1, y1 - A}, {mx, y1 - A}, {mx, y2}}},
    {{DownLeft, Bottom, Bottom}, NarrowShort, kNoRoute},
    {{DownLeft, Bottom, Bottom}, NarrowLong, {{x1, my}, {x2 + A, my}, {x2 + A, y2 - A}, {x2, y2 - A}}},
    {{DownLeft, Bottom, Left}, NarrowShort, kNoRoute},
    {{DownLeft, Bottom, Left}, Lying, {{x1, y2 - A}, {x2 - A, y2 - A}, {x2 - A, y2}}},
    {{DownLeft, Left, Top}, Narrower, {{x1 - A, y1}, {x1 - A, my}, {x2, my}}},
    {{DownLeft, Left, Top}, Flatter, {{mx, y1}, {mx, y2 + A}, {x2, y2 + A}}},
    {{DownLeft, Left, Right}, CrampedInX, kNoRoute},
    {{DownLeft, Left, Right}, FlatFar, {{x1 - A, y1}, {x1 - A, y1 - A}, {x2 + A, y1 - A}, {x2 + A, y2}}},
    {{DownLeft, Left, Bottom}, Upright, {{x2 - A, y1}, {x2 - A, y2 - A}, {x2, y2 - A}}},
    {{DownLeft, Left, Bottom}, FlatShort, kNoRoute},
    {{DownLeft, Left, Left}, FlatShort, kNoRoute},
    {{DownLeft, Left, Left}, FlatLong, {{mx, y1}, {mx, y2 + A}, {x2 - A, y2 + A}, {x2 - A, y2}}},

    {{DownRight, Top, Top}, NarrowShort, kNoRoute},
    {{DownRight, Top, Top}, NarrowLong, {{x1, y1 + A}, {x1 + A, y1 + A}, {x1 + A, my}, {x2, my}}},
    {{DownRight, Top, Bottom}, CloseInX, {{x1, y1 + A}, {x2 + A, y1 + A}, {x2 + A, y2 - A}, {x2, y2 - A}}},
    {{DownRight, Top, Left}, Upright, {{x1, y1 + A}, {x1 - A, y1 + A}, {x1 - A, y2}}},
    {{DownRight, Top, Left}, FlatShort, kNoRoute},
    {{DownRight, Right, Top}, Narrower, {{x1 + A, y1}, {x1 + A, my}, {x2, my}}},
    {{DownRight, Right, Top}, Flatter, {{mx, y1}, {mx, y2 + A}, {x2, y2 + A}}},
    {{DownRight, Right, Right}, FlatShort, kNoRoute},
    {{DownRight, Right, Right}, FlatLong, {{mx, y1}, {mx, y2 + A}, {x2 + A, y2 + A}, {x2 + A, y2}}},
    {{DownRight, Right, Bottom}, Upright, {{x2 + A, y1}, {x2 + A, y2 - A}, {x2, y2 - A}}},
    {{DownRight, Right, Bottom}, FlatShort, kNoRoute},
    {{DownRight, Right, Left}, CrampedInX, kNoRoute},
    {{DownRight, Right, Left}, FlatFar, {{x1 + A, y1}, {x1 + A, y2 + A}, {x2 - A, y2 + A}, {x2 - A, y2}}},
    {{DownRight, Bottom, Top}, CrampedInY, kNoRoute},
    {{DownRight, Bottom, Top}, NarrowFar, {{x1, y1 - A}, {x1 + A, y1 - A}, {x1 + A, y2 + A}, {x2, y2 + A}}},
    {{DownRight, Bottom, Right}, NarrowShort, kNoRoute},
    {{DownRight, Bottom, Right}, Lying, {{x1, y2 - A}, {x2 + A, y2 - A}, {x2 + A, y2}}},
    {{DownRight, Bottom, Bottom}, NarrowShort, kNoRoute},
    {{DownRight, Bottom, Bottom}, NarrowLong, {{x1, my}, {x2 - A, my}, {x2 - A, y2 - A}, {x2, y2 - A}}},
    {{DownRight, Bottom, Left}, Narrower, {{x1, my}, {x2 - A, my}, {x2 - A, y2}}},
    {{DownRight, Bottom, Left}, Flatter, {{x1, y1 - A}, {mx, y1 - A}, {mx, y2}}},
    {{DownRight, Left, Top}, NarrowShort, kNoRoute},
    {{DownRight, Left, Top}, Lying, {{x1 - A, y1}, {x1 - A, y1 + A}, {x2, y1 + A}}},
    {{DownRight, Left, Right}, CloseInY, {{x1 - A, y1}, {x1 - A, y2 - A}, {x2 + A, y2 - A}, {x2 + A, y2}}},
    {{DownRight, Left, Left}, FlatShort, kNoRoute},
    {{DownRight, Left, Left}, FlatLong, {{x1 - A, y1}, {x1 - A, y1 - A}, {mx, y1 - A}, {mx, y2}}},
};

// Four quadrants by four from sides by four to sides make 64 rows. The lookup does not check that
// the row it finds has the case it asked for, so a dropped row would quietly hand out the next
// one's route.
static_assert(std::size(kFirstRoutes) == 4 * kSides.size() * kSides.size());
// lower_bound needs this order. A row in the wrong place could make the search land on another
// case.
static_assert(std::ranges::is_sorted(kFirstRoutes, std::less(), &FirstRoute::when));
// With std::less, equal neighbours count as sorted, which lets a case have two rows here.
// equal_range then yields them together.
static_assert(std::ranges::is_sorted(kConflictRoutes, std::less(), &ConflictRoute::when));

}  // namespace tevrin::squaring::tables
