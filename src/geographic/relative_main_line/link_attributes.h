// What the layout reads from the links. Texts are compared letter by letter, without the blanks around them.
#pragma once

#include <unordered_map>

#include "geographic/relative_main_line/stages.h"

namespace tevrin::relative_main_line {

// Gives every attached link its vertices, its ids, its length as its weight, and the state that its type calls for.
HRESULT ReadLinkAttributes(Context& context);

// Puts the links at branching nodes that cross each other, such as those of a scissors crossover, into the group
// kCrossing. A link joins one pair at most.
void MarkCrossingLinks(Context& context);
// The same for any links that have their end nodes, degrees and vertices.
void MarkCrossingLinks(CancelPoller& poller, const LinkList& links, double tolerance);

// Links without a line id all have the same. Links of one object of the real network belong together whatever their
// ids.
enum class Kinship { None, SameLineId, SameObject };
Kinship CompareLinkIds(const AlgTevLink* a, const AlgTevLink* b);

// The links of busy nodes by their ids, so that the links akin to one are found without comparing it with all.
class KinIndex {
 public:
  // Visits in their order the places among the node's links of all that may be akin to the model, and maybe some
  // others, until the visit answers true.
  template <class Visit>
  void ForEachMaybeAkin(const AlgTevNode* node, const AlgTevLink* model, const Visit& visit) {
    ForEachMaybe(node, model, false, visit);
  }
  // The same for the links that may stand for the same object.
  template <class Visit>
  void ForEachMaybeSameObject(const AlgTevNode* node, const AlgTevLink* model, const Visit& visit) {
    ForEachMaybe(node, model, true, visit);
  }

 private:
  // At fewer links a node is asked about all.
  static constexpr int kBusy = 16;

  using Buckets = std::unordered_map<std::u16string, std::vector<int>>;

  template <class Visit>
  void ForEachMaybe(const AlgTevNode* node, const AlgTevLink* model, bool isSameObject, const Visit& visit) {
    if (node->links.size() < kBusy) {
      for (int i = 0; i < node->links.size(); ++i) {
        if (visit(i)) return;
      }
      return;
    }
    GatherLists(node, model, isSameObject);
    // The lists are in order, and a place may stand in several.
    next_.assign(lists_.size(), 0);
    for (int last = -1;;) {
      size_t least = lists_.size();
      for (size_t i = 0; i < lists_.size(); ++i) {
        if (next_[i] < lists_[i]->size() &&
            (least == lists_.size() || (*lists_[i])[next_[i]] < (*lists_[least])[next_[least]])) {
          least = i;
        }
      }
      if (least == lists_.size()) return;
      const int place = (*lists_[least])[next_[least]++];
      if (place != std::exchange(last, place) && visit(place)) return;
    }
  }

  const Buckets& BucketsOf(const AlgTevNode* node);
  // The lists of places that share a key with the model, maybe only one that names an object.
  void GatherLists(const AlgTevNode* node, const AlgTevLink* model, bool isSameObject);

  std::unordered_map<const AlgTevNode*, Buckets> buckets_;
  std::vector<const std::vector<int>*> lists_;
  std::vector<size_t> next_;
};

// An attribute of the link or, failing that, of the object that it stands for. No text when it is null.
HRESULT ReadTrimmedText(const AlgTevLink* link, const BString& attribute, std::optional<String>& text);

std::u16string_view Trimmed(std::u16string_view text);

// The finite number that the text starts with, whatever the locale, and whether nothing but blanks follows it.
struct LeadingNumber {
  double value;
  bool isWholeText;
};
std::optional<LeadingNumber> ReadNumber(std::u16string_view text);

}  // namespace tevrin::relative_main_line
