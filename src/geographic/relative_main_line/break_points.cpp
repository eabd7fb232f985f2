// Bends the links that lead from one track to another.
#include "framework/angles.h"
#include "geographic/relative_main_line/link_attributes.h"

namespace tevrin::relative_main_line {
namespace {

// The slots in `vertices`. A link's jog weights are the numbers of tracks that it crosses at the two ends.
constexpr size_t kAtFrom = 0;
constexpr size_t kAtTo = 1;

// Stores where the end node would lie if it were moved square onto the line's own track. A line of
// a single link may get both jogs on that link, one in each slot. An end between levels 2 and 5
// gets the weight 3.
void AddJog(const MainLines& lines, const Tracks& tracks, const MainLineRecord& line, const AlgTevNode* end,
            AlgTevLink* link) {
  if (line.Owns(end)) return;
  const bool atFrom = link->from == end;
  link->vertices[atFrom ? kAtFrom : kAtTo] = tracks.PointAt(tracks.Along(end->position), tracks.AcrossAt(line.level));
  (atFrom ? link->fromJogWeight : link->toJogWeight) = std::abs(lines.LevelAt(end, line) - line.level);
}

// The share of a link with two break points that stays on the track, at least.
double ReadMinSegLenRatio(ITevrinLayer* layer) {
  constexpr double kDefault = 1.0 / 3;
  const auto diagram = Fetch(layer, &ITevrinLayer::GetInMemoryDiagram);
  const auto properties = Query<IDiagramPropertySet>(diagram);
  ComPtr<IDiagramProperty> property;
  Variant value;
  if (!properties || Failed(properties->FindProperty(BString(u"AlgoRML_MinSegLenRatio").Get(), -1, property.Put())) ||
      !property || property->GetValue(diagram.Get(), value.Put()) != S_OK) {
    // Any failure on the way, and any number outside the range above 0 up to 1, gives the default:
    // 0.5 is kept, 0 and 1.5 are not.
    return kDefault;
  }
  const auto number = ReadNumber(value.ToText().value_or(u""));
  return number && number->value > 0 && number->value <= 1 ? number->value : kDefault;
}

// None when there is no room for it.
std::vector<WKSPoint> OneBreakPoint(WKSPoint jog, double shift, WKSPoint farEnd) {
  // Callers pass a shift above 0, so a jog that coincides with the far end also returns here and
  // no direction is taken from a zero offset.
  if (shift > jog.Distance(farEnd)) return {};
  return {jog + (farEnd - jog).Unit() * shift};
}

// Where room is short, both slants get steeper.
std::vector<WKSPoint> TwoBreakPoints(WKSPoint fromJog, double fromShift, WKSPoint toJog, double toShift,
                                     double minSegLenRatio) {
  // With a ratio of 1/3 and 9 between the jogs, the room is 6. Shifts of 4 and 8 are then halved
  // to 2 and 4, which leaves 3 on the track; shifts of 1 and 2 fit and stay whole.
  const double room = (1 - minSegLenRatio) * fromJog.Distance(toJog);
  const WKSPoint heading = (toJog - fromJog).Unit() * std::min(room / (fromShift + toShift), 1.0);
  return {fromJog + heading * fromShift, toJog - heading * toShift};
}

std::vector<WKSPoint> BreakPointsOf(const AlgTevLink& link, double shiftPerTrack, double minSegLenRatio) {
  const WKSPoint fromJog = link.vertices[kAtFrom];
  const WKSPoint toJog = link.vertices[kAtTo];
  // An empty slot means no jog at that end, so its weight is ignored.
  const double fromShift = fromJog.IsEmpty() ? 0 : shiftPerTrack * link.fromJogWeight;
  const double toShift = toJog.IsEmpty() ? 0 : shiftPerTrack * link.toJogWeight;
  if (fromShift > 0 && toShift > 0) return TwoBreakPoints(fromJog, fromShift, toJog, toShift, minSegLenRatio);
  if (fromShift > 0) return OneBreakPoint(fromJog, fromShift, link.to->position);
  if (toShift > 0) return OneBreakPoint(toJog, toShift, link.from->position);
  return {};
}

}  // namespace

void AddJogVertices(Context& context, const Tracks& tracks) {
  // PlaceBreakPoints reads both slots of every link, so even links that get no jog need them.
  for (AlgTevLink* link : context.graph.links) link->vertices.assign(2, WKSPoint::Empty());
  for (const auto& line : context.algorithm.WhileRunning(context.lines)) {
    if (!line->HasTrack()) continue;
    AddJog(context.lines, tracks, *line, line->FirstNode(), line->links.front());
    AddJog(context.lines, tracks, *line, line->LastNode(), line->links.back());
  }
}

// Replaces the jogs in the vertices by the final break points, so it must follow AddJogVertices
// and cannot run twice on the same jogs.
void PlaceBreakPoints(Context& context) {
  const double minSegLenRatio = ReadMinSegLenRatio(context.algorithm.layer.Get());
  const double angle = ToRadians(context.settings.BreakPointAngle);
  const double sine = std::sin(angle);
  // The shift along the track per track crossed is the cotangent of the angle times the spacing:
  // with a spacing of 10, that is 10 at 45 degrees and about 17.3 at 30. Near a sine of 0 it would
  // grow without bound, so 0 is used and links get no break points.
  const double shiftPerTrack = std::abs(sine) <= context.algorithm.tolerance
                                   ? 0
                                   : std::cos(angle) / sine * context.settings.SpacingPerpendicularToDirection;
  for (AlgTevLink* link : context.graph.links) {
    const std::vector<WKSPoint> breaks = BreakPointsOf(*link, shiftPerTrack, minSegLenRatio);
    link->vertices.assign(breaks.begin(), breaks.end());
  }
}

}  // namespace tevrin::relative_main_line
