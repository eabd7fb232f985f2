// Chooses the reference line, and measures and orders the others by it.
#include "geographic/relative_main_line/stages.h"

#include <array>
#include <bit>
#include <numeric>

#include "tevrin/algorithms/relative_main_line.h"
#include "tevrin/status_codes.h"

namespace tevrin::relative_main_line {
namespace {

HRESULT BuildLineGeometry(MainLineRecord& line, ISpatialReference* spatialReference) {
  std::vector<WKSPoint> points;
  for (size_t i = 0; i < line.links.size(); ++i) {
    const VertexList& vertices = line.links[i]->vertices;
    points.push_back(line.nodes[i]->position);
    const auto inserted = points.insert(points.end(), vertices.begin(), vertices.end());
    if (line.links[i]->from != line.nodes[i]) std::reverse(inserted, points.end());
  }
  points.push_back(line.LastNode()->position);

  // A kink in the data closes a loop, which the simplification cuts off. A line is drawn without its loops.
  const Curve simplified = Curve(points, spatialReference).Simplified();
  const auto parts = simplified.Parts();
  const auto open = OpenParts(simplified);
  if (!parts || !open) return E_FAIL;
  if (open->size() > 1) return RaiseError(kErrorMainLineGeometry, ITevrinAlgoRelativeMainLine::kIid);
  // A line that is all loop keeps it; one of no length has no parts.
  line.geometry = !open->empty() ? open->front() : !parts->empty() ? parts->front() : simplified;
  line.length = line.geometry.Length();
  return S_OK;
}

HRESULT ReverseLine(MainLineRecord& line) {
  ReverseOrder(line);
  line.geometry = line.geometry.Reversed();
  return line.geometry ? S_OK : E_FAIL;
}

std::optional<CurvePoint> FootOn(const MainLineRecord& reference, const AlgTevNode* node) {
  return reference.geometry.ProjectPoint(node->position, CurveExtension::BothTangents);
}

// Whether the root is nearer to the reference's end than to its start. For a root on another line: whether it is nearer
// to that end of its own line which lies farther along the reference.
bool RunsTowardRoot(const MainLineRecord& reference, const MainLineRecord& rootLine, const AlgTevNode* root) {
  const auto foot = FootOn(reference, root);
  if (&rootLine == &reference) {
    if (root == reference.FirstNode() || root == reference.LastNode()) return root == reference.LastNode();
    return foot && reference.length < 2 * foot->along;
  }
  const auto first = FootOn(reference, rootLine.FirstNode());
  const auto last = FootOn(reference, rootLine.LastNode());
  if (!foot || !first || !last) return false;
  const bool isNearerToLast = std::abs(last->along - foot->along) <= std::abs(first->along - foot->along);
  return isNearerToLast ? first->along < last->along : last->along < first->along;
}

HRESULT OrientReference(MainLineRecord& reference, const MainLineRecord* rootLine, const LayoutGraph& graph) {
  return rootLine && RunsTowardRoot(reference, *rootLine, graph.nodes.front()) ? ReverseLine(reference) : S_OK;
}

HRESULT ProjectLine(MainLineRecord& line, const MainLineRecord& reference) {
  std::vector<CurvePoint> feet;
  for (const AlgTevNode* node : line.nodes) {
    const auto foot = FootOn(reference, node);
    if (!foot) return E_FAIL;
    feet.push_back(*foot);
  }
  const auto [least, most] = std::ranges::minmax(feet, {}, &CurvePoint::along);
  line.startAlong = feet.front().along;
  line.endAlong = feet.back().along;
  line.minAlong = least.along;
  line.maxAlong = most.along;
  if (line.forkSide == ForkSide::Unknown) {
    if (line.FirstNode()->degree == 1) std::ranges::reverse(feet);
    line.forkSide = feet.front().distance <= feet.back().distance ? ForkSide::Outward : ForkSide::Inward;
  }

  if (line.maxAlong - line.startAlong < line.startAlong - line.minAlong) RETURN_IF_FAILED(ReverseLine(line));
  line.extendsBeforeStart = line.minAlong < line.startAlong;
  line.extendsBeyondEnd = line.endAlong < line.maxAlong;
  return S_OK;
}

HRESULT ProjectOnReference(Context& context, MainLineRecord& reference) {
  reference.endAlong = reference.maxAlong = reference.length;
  for (const auto& line : context.algorithm.WhileRunning(context.lines)) {
    if (line->HasTrack() && line.get() != &reference) RETURN_IF_FAILED(ProjectLine(*line, reference));
  }
  return S_OK;
}

// Sorts by exchanges. The order in which that leaves equally long lines shows in the drawing.
void OrderByLength(Context& context, const MainLineRecord& reference) {
  MainLines& lines = context.lines;
  std::swap(lines[reference.index], lines.front());
  std::vector<double> keys;
  for (const auto& line : lines) keys.push_back(line->HasTrack() ? line->length : -1);
  const std::vector<size_t> order = ExchangeOrder(context.algorithm, keys);
  MainLines ordered;
  for (const size_t place : order) ordered.push_back(std::move(lines[place]));
  lines.swap(ordered);
  lines.Renumber();
}

// The greatest key under each branch of a tree over the places.
class GreatestBelow {
 public:
  explicit GreatestBelow(const std::vector<double>& keys)
      : leaves_(std::bit_ceil(std::max<size_t>(keys.size(), 1))), greatest_(2 * leaves_, -kInfinity) {
    std::ranges::copy(keys, greatest_.begin() + static_cast<ptrdiff_t>(leaves_));
    for (size_t node = leaves_; node-- > 1;) greatest_[node] = std::max(greatest_[2 * node], greatest_[2 * node + 1]);
  }

  void Set(size_t place, double key) {
    size_t node = leaves_ + place;
    greatest_[node] = key;
    for (node /= 2; node >= 1; node /= 2) greatest_[node] = std::max(greatest_[2 * node], greatest_[2 * node + 1]);
  }

  // The last place after `first` and before `end` whose key is greater; none when there is none. The branches that
  // cover those places are looked at from the last, so a place close to the end is found in a few steps.
  std::optional<size_t> LastGreater(size_t first, size_t end, double key) const {
    size_t left = leaves_ + first + 1;
    size_t right = leaves_ + end;
    // The branches at the left edge come in the wrong order, so they wait until those at the right edge are done.
    std::array<size_t, 64> waiting{};
    size_t waitingCount = 0;
    for (; left < right; left /= 2, right /= 2) {
      if (right % 2 == 1 && greatest_[--right] > key) return LastIn(right, key);
      if (left % 2 == 1) waiting[waitingCount++] = left++;
    }
    while (waitingCount > 0) {
      const size_t node = waiting[--waitingCount];
      if (greatest_[node] > key) return LastIn(node, key);
    }
    return {};
  }

 private:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  // The last place under the branch whose key is greater, where there is one.
  size_t LastIn(size_t node, double key) const {
    while (node < leaves_) node = greatest_[2 * node + 1] > key ? 2 * node + 1 : 2 * node;
    return node - leaves_;
  }

  size_t leaves_;
  std::vector<double> greatest_;
};

}  // namespace

std::vector<size_t> ExchangeOrder(CancelPoller& poller, std::vector<double> keys) {
  std::vector<size_t> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  const auto exchange = [&](size_t place, size_t later) {
    std::swap(keys[later], keys[place]);
    std::swap(order[later], order[place]);
  };
  // A key that is no number is exchanged with every other, so only the sort itself tells where it goes. Few keys are
  // walked quicker than searched.
  constexpr size_t kFewKeys = 1'024;
  if (keys.size() < kFewKeys || std::ranges::any_of(keys, [](double key) { return std::isnan(key); })) {
    for (size_t place = 1; place + 1 < keys.size() && poller.Poll(); ++place) {
      for (size_t later = keys.size() - 1; later > place; --later) {
        if (!(keys[later] <= keys[place])) exchange(place, later);
      }
    }
    return order;
  }
  // Walking the later places back from the last, a place takes each key greater than its own. The tree finds those
  // keys without the walk.
  GreatestBelow greatest(keys);
  for (size_t place = 1; place + 1 < keys.size() && poller.Poll(); ++place) {
    size_t end = keys.size();
    while (const auto later = greatest.LastGreater(place, end, keys[place])) {
      exchange(place, *later);
      greatest.Set(place, keys[place]);
      greatest.Set(*later, keys[*later]);
      end = *later;
    }
  }
  return order;
}

std::optional<std::vector<Curve>> OpenParts(const Curve& course) {
  const auto parts = course.Parts();
  if (!parts) return {};
  std::vector<Curve> open;
  for (const Curve& part : *parts) {
    const std::optional<bool> isClosed = part.IsClosed();
    if (!isClosed) return {};
    if (!*isClosed) open.push_back(part);
  }
  return open;
}

HRESULT ChooseReferenceAndOrder(Context& context) {
  std::erase_if(context.lines, [](const auto& line) { return line->mark == LineMark::Joined; });
  context.lines.Renumber();

  MainLineRecord* reference = nullptr;
  const MainLineRecord* rootLine = nullptr;
  for (const auto& line : context.algorithm.WhileRunning(context.lines)) {
    if (line->mark == LineMark::Excluded) continue;
    if (std::exchange(line->mark, LineMark::Normal) == LineMark::HoldsRoot) rootLine = line.get();
    RETURN_IF_FAILED(BuildLineGeometry(*line, context.algorithm.spatialReference.Get()));
    if (line->length > (reference ? reference->length : 0)) reference = line.get();
  }
  if (context.algorithm.Cancelled()) return S_OK;
  if (!reference) return E_INVALIDARG;

  RETURN_IF_FAILED(OrientReference(*reference, rootLine, context.graph));
  RETURN_IF_FAILED(ProjectOnReference(context, *reference));
  OrderByLength(context, *reference);
  return S_OK;
}

}  // namespace tevrin::relative_main_line
