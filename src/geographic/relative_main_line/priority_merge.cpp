// Joins lines of different ids where the priority attribute says that one continues the other.
#include "geographic/relative_main_line/link_attributes.h"

namespace tevrin::relative_main_line {
namespace {

// Moves the other line onto the end of this one, where it must start.
void AppendLine(MainLineRecord& line, MainLineRecord& other) {
  // Both lines hold the shared node, so the second copy is left out; nodes stay one more than
  // links.
  line.nodes.insert(line.nodes.end(), other.nodes.begin() + 1, other.nodes.end());
  line.links.insert(line.links.end(), other.links.begin(), other.links.end());
  line.endPriority = other.endPriority;
  line.typedMainLine |= other.typedMainLine;
  // The root's mark has to move along, because ChooseReferenceAndOrder finds the root's line by
  // it.
  if (other.mark == LineMark::HoldsRoot || (other.mark == LineMark::Excluded && !other.typedMainLine)) {
    line.mark = other.mark;
  }
  // Must precede the reset below, which wipes the index that Owns compares. Otherwise the node
  // would still name the emptied line as its owner.
  if (other.Owns(other.LastNode())) other.LastNode()->column = line.index;
  RenumberLine(line, line.index);
  // The emptied record stays in the list, so the other lines keep their indices and a running loop
  // is not disturbed. ChooseReferenceAndOrder erases it later.
  other = {.nodes = {}, .links = {}, .mark = LineMark::Joined, .geometry = {}};
}

// Refuses a join after which the line would meet itself.
bool MergeAtNode(MainLineRecord& line, MainLineRecord& other, const AlgTevNode* node) {
  const AlgTevNode* farEnd = line.OtherEnd(node);
  const AlgTevNode* otherFarEnd = other.OtherEnd(node);
  if (farEnd == otherFarEnd || line.Owns(otherFarEnd) || other.Owns(farEnd)) return false;

  const bool atStart = line.LastNode() != node;
  if (atStart) ReverseOrder(line);
  if (other.FirstNode() != node) ReverseOrder(other);
  AppendLine(line, other);
  if (atStart) ReverseOrder(line);
  return true;
}

class PriorityMerge {
 public:
  PriorityMerge(Context& context, Joining joining) : context_(context), joining_(joining) {}

  HRESULT ReadPriorities(std::u16string_view priority) {
    for (const auto& line : context_.algorithm.WhileRunning(context_.lines)) {
      if (!TakesPart(*line)) continue;
      std::optional<String> atStart;
      std::optional<String> atEnd;
      RETURN_IF_FAILED(ReadTrimmedText(line->links.front(), context_.settings.PriorityAttributeName, atStart));
      RETURN_IF_FAILED(ReadTrimmedText(line->links.back(), context_.settings.PriorityAttributeName, atEnd));
      // A missing attribute equals no priority and gives false. A line of one link reads the same
      // link twice, so both its flags agree.
      line->startPriority = atStart == priority;
      line->endPriority = atEnd == priority;
    }
    return S_OK;
  }

  // Tries that end of every line, and answers whether any was joined.
  bool JoinAt(CurveEnd end) {
    bool joined = false;
    for (const auto& line : context_.algorithm.WhileRunning(context_.lines)) {
      // TakesPart has to be asked first: a joined line has no nodes, and FirstNode or LastNode
      // would read from an empty vector.
      if (!TakesPart(*line) || !(end == CurveEnd::Start ? line->startPriority : line->endPriority)) continue;
      const AlgTevNode* node = end == CurveEnd::Start ? line->FirstNode() : line->LastNode();
      if (MainLineRecord* other = OnlyPartner(*line, node)) joined |= MergeAtNode(*line, *other, node);
    }
    return joined;
  }

 private:
  bool TakesPart(const MainLineRecord& line) const {
    return joining_ == Joining::AllLines ? line.mark != LineMark::Joined : line.mark == LineMark::Excluded;
  }

  // Null also when there are two candidates: if three lines with priority meet at a node, each
  // sees two others and none is joined.
  MainLineRecord* OnlyPartner(const MainLineRecord& line, const AlgTevNode* node) const {
    MainLineRecord* partner = nullptr;
    for (const AlgTevLink* link : node->links) {
      MainLineRecord* other = context_.lines.OwnerOf(link);
      // A line that reaches the node with two links is met twice, and must not count as its own
      // rival.
      if (!other || other == &line || other == partner || !TakesPart(*other)) continue;
      if ((other->FirstNode() == node && other->startPriority) || (other->LastNode() == node && other->endPriority)) {
        if (partner) return nullptr;
        partner = other;
      }
    }
    return partner;
  }

  Context& context_;
  const Joining joining_;
};

}  // namespace

HRESULT MergeByPriority(Context& context, Joining joining) {
  const std::u16string_view priority = Trimmed(context.settings.PriorityValue.View());
  if (context.settings.PriorityAttributeName.IsEmpty() || priority.empty() || priority == kAlgTevNullValue) return S_OK;
  PriorityMerge merge(context, joining);
  RETURN_IF_FAILED(merge.ReadPriorities(priority));
  // A joined line takes over the far flag of its partner, so it may find another partner in the
  // next round. Each join empties one line for good, so the rounds come to an end.
  for (bool joined = true; joined;) {
    joined = merge.JoinAt(CurveEnd::Start);
    joined |= merge.JoinAt(CurveEnd::End);
  }
  return S_OK;
}

}  // namespace tevrin::relative_main_line
