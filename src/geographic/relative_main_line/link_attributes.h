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
  // The places among the node's links, in their order, of all that may be akin to the model, and maybe some others.
  // Valid until the next question.
  std::span<const int> MaybeAkin(const AlgTevNode* node, const AlgTevLink* model);

 private:
  using Buckets = std::unordered_map<std::u16string, std::vector<int>>;

  const Buckets& BucketsOf(const AlgTevNode* node);

  std::unordered_map<const AlgTevNode*, Buckets> buckets_;
  std::vector<int> places_;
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
