// What the layout reads from the links. Texts are compared letter by letter, without the blanks around them.
#pragma once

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
