#include "geographic/compression/disc_row.h"

#include <bit>

namespace tevrin::compression {
namespace {

constexpr double kRelativeResolution = 1e-13;

double Spread(const WKSEnvelope& box) { return (box.xMax - box.xMin) + (box.yMax - box.yMin); }

}  // namespace

// Narrows the travel down, one pair of a moving and a standing cell at a time.
class DiscRow::Search {
 public:
  Search(const DiscRow& row, WKSPoint direction, double wanted, double least, std::optional<Contact>& contact)
      : row_(row), direction_(direction), least_(least), slack_(row.Resolution()), travel_(wanted), contact_(contact) {
    if (contact) StopAt(*contact);
  }

  double Travel() const { return travel_ >= least_ ? travel_ : 0; }

  // NOLINTNEXTLINE(misc-no-recursion): twice as deep as the tree of cells, which is balanced
  void Visit(int moving, int standing) {
    if (travel_ < least_) return;
    const bool moverIsLeaf = moving >= row_.firstLeaf_;
    const bool obstacleIsLeaf = standing >= row_.firstLeaf_;
    if (moverIsLeaf && obstacleIsLeaf) return StopAt({moving - row_.firstLeaf_, standing - row_.firstLeaf_});
    const Cell& mover = row_.cells_[moving];
    const Cell& obstacle = row_.cells_[standing];
    if (!MayMeet(mover.centres, obstacle.centres, obstacle.largestRadius + mover.largestRadius + row_.gap_)) return;

    if (obstacleIsLeaf || (!moverIsLeaf && Spread(mover.centres) > Spread(obstacle.centres))) {
      Visit(2 * moving, standing);
      Visit(2 * moving + 1, standing);
    } else {
      Visit(moving, 2 * standing);
      Visit(moving, 2 * standing + 1);
    }
  }

 private:
  // Ends the way where the two discs come the gap apart, if they do so on it. A disc no farther ahead than the least
  // travel counts as beside the way: the mover could only graze it, and rounding alone decides whether it would.
  void StopAt(Contact pair) {
    const WKSPoint offset = row_.Centre(pair.obstacle) - row_.Centre(pair.mover);
    const double reach = row_.Radius(pair.obstacle) + row_.Radius(pair.mover) + row_.gap_;
    const double ahead = direction_.Dot(offset);
    const double aside = direction_.Cross(offset);
    if (ahead <= least_ || reach * reach < aside * aside) return;
    if (const double free = ahead - std::sqrt(reach * reach - aside * aside); free < travel_) {
      travel_ = free;
      contact_ = pair;
    }
  }

  // Whether the box of all offsets from the one group to the other comes within reach of the way ahead.
  bool MayMeet(const WKSEnvelope& mover, const WKSEnvelope& obstacle, double reach) const {
    const WKSEnvelope offsets = {obstacle.xMin - mover.xMax, obstacle.yMin - mover.yMax, obstacle.xMax - mover.xMin,
                                 obstacle.yMax - mover.yMin};
    const double margin = reach * (1 + kRelativeResolution) + slack_;
    const WKSPoint way = direction_ * travel_;
    if (!offsets.Intersects({std::min(way.x, 0.0) - margin, std::min(way.y, 0.0) - margin,
                             std::max(way.x, 0.0) + margin, std::max(way.y, 0.0) + margin})) {
      return false;
    }
    const WKSPoint middle = offsets.Centre();
    const WKSPoint half = offsets.UpperRight() - middle;
    const WKSPoint slant = {std::abs(direction_.x), std::abs(direction_.y)};
    return std::abs(direction_.Cross(middle)) <= slant.y * half.x + slant.x * half.y + margin &&
           direction_.Dot(middle) + slant.Dot(half) >= -slack_;
  }

  const DiscRow& row_;
  const WKSPoint direction_;
  const double least_;
  const double slack_;
  double travel_;
  std::optional<Contact>& contact_;
};

DiscRow::DiscRow(std::span<const Disc> discs, double gap)
    : count_(static_cast<int>(discs.size())),
      firstLeaf_(static_cast<int>(std::bit_ceil(discs.size()))),
      gap_(gap),
      cells_(2 * static_cast<size_t>(firstLeaf_)) {
  for (int i = 0; i < count_; ++i)
    cells_[firstLeaf_ + i] = {WKSEnvelope::Around(discs[i].centre, 0, 0), discs[i].radius};
  for (int i = firstLeaf_ - 1; i > 0; --i) {
    cells_[i].largestRadius = std::max(cells_[2 * i].largestRadius, cells_[2 * i + 1].largestRadius);
  }
  Refit({0, count_});
}

double DiscRow::Resolution() const {
  const WKSEnvelope& all = cells_[1].centres;
  return kRelativeResolution * std::max({-all.xMin, -all.yMin, all.xMax, all.yMax});
}

double DiscRow::FreeTravel(std::span<const Stretch> moving, WKSPoint direction, double wanted, double least,
                           std::optional<Contact>& contact) const {
  Search search(*this, direction, wanted, least, contact);
  if (search.Travel() == 0) return 0;

  std::vector<int> movers;
  std::vector<int> obstacles;
  int passed = 0;
  for (const Stretch stretch : moving) {
    AddCellsOf({passed, stretch.begin}, obstacles);
    AddCellsOf(stretch, movers);
    passed = stretch.end;
  }
  AddCellsOf({passed, count_}, obstacles);

  for (const int mover : movers) {
    for (const int obstacle : obstacles) search.Visit(mover, obstacle);
  }
  return search.Travel();
}

void DiscRow::Shift(std::span<const Stretch> moving, WKSPoint offset) {
  for (const Stretch stretch : moving) {
    for (int i = stretch.begin; i < stretch.end; ++i) {
      const WKSPoint centre = Centre(i) + offset;
      cells_[firstLeaf_ + i].centres = {centre.x, centre.y, centre.x, centre.y};
    }
    Refit(stretch);
  }
}

// The fewest cells that hold exactly the stretch.
void DiscRow::AddCellsOf(Stretch stretch, std::vector<int>& cells) const {
  for (int low = firstLeaf_ + stretch.begin, high = firstLeaf_ + stretch.end; low < high; low /= 2, high /= 2) {
    if (low % 2 == 1) cells.push_back(low++);
    if (high % 2 == 1) cells.push_back(--high);
  }
}

// Brings the boxes above the discs of a stretch up to date.
void DiscRow::Refit(Stretch stretch) {
  if (stretch.begin == stretch.end) return;
  for (int low = (firstLeaf_ + stretch.begin) / 2, high = (firstLeaf_ + stretch.end - 1) / 2; low > 0;
       low /= 2, high /= 2) {
    for (int i = low; i <= high; ++i) {
      WKSEnvelope box = cells_[2 * i].centres;
      box.Unite(cells_[2 * i + 1].centres);
      cells_[i].centres = box;
    }
  }
}

}  // namespace tevrin::compression
