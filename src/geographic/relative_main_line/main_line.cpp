/*
 * Keeps ownership consistent while lines are added, joined or reordered: every renumbering goes
 * through RenumberLine, which stamps a line's index on its links and nodes, where the lookups by
 * owner read it.
 */
#include "geographic/relative_main_line/main_line.h"

namespace tevrin::relative_main_line {

double MainLineRecord::Weight() const {
  double sum = 0;
  for (const AlgTevLink* link : links) sum += link->weight;
  return sum;
}

MainLineRecord& MainLines::NewLine() {
  MainLineRecord& line = *emplace_back(std::make_unique<MainLineRecord>());
  line.index = static_cast<int32_t>(size()) - 1;
  return line;
}

double MainLines::LevelAt(const AlgTevNode* node, const MainLineRecord& asking) const {
  const MainLineRecord* owner = OwnerOf(node);
  return owner ? owner->level : asking.level;
}

void MainLines::Renumber() {
  // By way of numbers that no line has, so that none takes the end nodes of another for its own.
  constexpr int32_t kUnused = INT32_MAX / 2;
  for (const int32_t offset : {kUnused, 0}) {
    for (auto i = static_cast<int32_t>(size()); i-- > 0;) RenumberLine(*(*this)[i], offset + i);
  }
}

void RenumberLine(MainLineRecord& line, int32_t index) {
  for (AlgTevLink* link : line.links) link->group = index;
  for (AlgTevNode* node : line.InteriorNodes()) node->column = index;
  for (AlgTevNode* end : {line.FirstNode(), line.LastNode()}) {
    if (end->degree == 1 || line.forkSide != ForkSide::None || line.Owns(end)) end->column = index;
  }
  // Comes last, since Owns above must still compare the ends with the old index.
  line.index = index;
}

void ReverseOrder(MainLineRecord& line) {
  std::ranges::reverse(line.nodes);
  std::ranges::reverse(line.links);
  std::swap(line.startAlong, line.endAlong);
  std::swap(line.startPriority, line.endPriority);
}

}  // namespace tevrin::relative_main_line
