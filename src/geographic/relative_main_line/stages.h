// The stages of the relative main line layout, in the order in which they run.
//
// The links are grouped into main lines. The longest is the reference, and every other line gets a track beside it, on
// the side where it lay. The graph is undirected. Its links hold their old vertices until the jogs are added, and a
// node keeps its old place in `newPosition`. After a cancel the loops of every stage fall through.
#pragma once

#include <functional>

#include "framework/algorithm.h"
#include "geographic/relative_main_line/main_line.h"
#include "geographic/relative_main_line/settings.h"

namespace tevrin::relative_main_line {

// Lives for one run.
struct Context {
  TevrinAlgorithm& algorithm;
  const Settings settings;
  LayoutGraph graph = {};
  MainLines lines = {};
};

// Where the tracks lie. A point has one coordinate along them and one across; a placed node keeps the first in
// `layerPosition`.
struct Tracks {
  double Along(WKSPoint point) const { return alongX ? point.x : point.y; }
  double Across(WKSPoint point) const { return alongX ? point.y : point.x; }
  WKSPoint PointAt(double along, double across) const {
    return alongX ? WKSPoint{along, across} : WKSPoint{across, along};
  }
  // Tracks run toward positive x or toward negative y.
  double Forward() const { return alongX ? 1 : -1; }
  double AcrossAt(double level) const { return (level - referenceLevel) * spacing + Across(origin); }

  bool alongX;
  // Where the reference started before the layout.
  WKSPoint origin;
  double referenceLevel;
  double spacing;
};

// ---- line_building.cpp, priority_merge.cpp

// Finds no line when every link is excluded.
HRESULT BuildMainLines(Context& context);

enum class Joining { AllLines, ExcludedLines };
// Joins two lines where they, and no third, end at a node with links that have the priority value.
HRESULT MergeByPriority(Context& context, Joining joining);

// ---- reference.cpp

// Leaves the reference at the head of the list, the other lines behind it by falling length and the excluded ones last.
// All run the reference's way, which is away from the root. E_INVALIDARG when no line has a length.
HRESULT ChooseReferenceAndOrder(Context& context);
// Where the keys from the second place on go when they are sorted by falling key by exchanges: each place, walking the
// later ones back from the last, is exchanged with every one whose key is greater than its own. The first place stays.
std::vector<size_t> ExchangeOrder(CancelPoller& poller, std::vector<double> keys);
// The parts of a course that do not close on themselves. A line refuses to be drawn along several.
std::optional<std::vector<Curve>> OpenParts(const Curve& course);

// ---- levels.cpp, level_compaction.cpp

// On which side of one line's course another line lies, by a vote of the other's points: +1 on the left, -1 on the
// right, 0 neither.
class SideTeller {
 public:
  // Tells the feet on the straight courses of these lines without the host where it can.
  SideTeller(const MainLines& lines, double tolerance);
  // Asks the host for every foot.
  explicit SideTeller(double tolerance);
  ~SideTeller();
  SideTeller(const SideTeller&) = delete;
  SideTeller& operator=(const SideTeller&) = delete;

  int SideOf(const MainLineRecord& line, const MainLineRecord& other) const;
  // Where most lines end at one point, the hub, the direction in which a line leaves it, if it is a spoke.
  std::optional<WKSPoint> HeadingOf(const MainLineRecord& line) const;
  // The side of the line beside the other, measured on the longer of the two and, where that does not tell, on the
  // shorter. On equal lengths the line comes first.
  int RelativeSide(const MainLineRecord& line, const MainLineRecord& other) const;

 private:
  class Straight;

  void FindSpokes(const MainLines& lines);

  double tolerance_;
  std::vector<std::optional<Straight>> straight_;
  std::vector<std::optional<WKSPoint>> headings_;
};

// Gives levels that order the lines from right to left wherever they run side by side. In the end a level is the rank
// of the line among the distinct levels.
void AssignLevels(Context& context);
// The same with another rule for the side of a line beside another: +1 above it, -1 below it, 0 neither.
using SideRule = std::function<int(const MainLineRecord& line, const MainLineRecord& other)>;
// Where known, the direction in which a line leaves a hub that it shares with others. Two lines that leave it at more
// than a right angle must lie on no side of each other.
using HeadingRule = std::function<std::optional<WKSPoint>(const MainLineRecord& line)>;
// Whether two lines leave a hub at so much more than a right angle that neither lies on a side of the other.
bool AreApart(WKSPoint heading, WKSPoint other);
void AssignLevels(CancelPoller& poller, const MainLines& lines, const SideRule& relativeSide,
                  const HeadingRule& heading = {});
// Turns the levels into track numbers, and moves every line as close to the reference as the others let it.
void CompactLevels(CancelPoller& poller, const MainLines& lines, double tolerance);

// ---- placement.cpp

// Finds an owner for the nodes at which lines only end.
void AssignEndOwners(Context& context);
// Straightens every line on its track.
void PlaceLines(Context& context, const Tracks& tracks);
// Shortens the gaps between the placed nodes, along the tracks.
void CompressPositions(Context& context, const Tracks& tracks);

// ---- excluded.cpp

// Carries the branching nodes among the excluded links along with the nodes around them.
void PlaceExcludedClusters(Context& context);
void StraightenExcludedLines(Context& context);

// ---- break_points.cpp

// Gives every link two slots for vertices, one for each end. Where a line ends on another's track, the slot holds the
// point of its own track that lies abreast of that end.
void AddJogVertices(Context& context, const Tracks& tracks);
// Slides those points along the track until the link leaves it at the set angle, and drops the rest.
void PlaceBreakPoints(Context& context);

}  // namespace tevrin::relative_main_line
