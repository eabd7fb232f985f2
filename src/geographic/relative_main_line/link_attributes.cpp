/*
 * Fills the graph's free links with their ids, type state, vertices and weight, then pairs up
 * links that cross near branching nodes. The reading has to come first: it resets the group that
 * the pairing sets, and the pairing tests the vertices that it fetched. The ids stored in `values`
 * serve both the direct comparison of two links and the keys by which the index sorts a node's
 * links. That index is built when a node is first asked about, so the ids must be final by then.
 */
#include "geographic/relative_main_line/link_attributes.h"

#include <charconv>
#include <cstring>
#include <unordered_map>

#include "containers/envelope_index.h"
#include "containers/hash.h"

namespace tevrin::relative_main_line {
namespace {

// The places in a link's `values`. The class id and the object id together name an object of the real network.
constexpr size_t kLineId = 0;
constexpr size_t kClassId = 1;
constexpr size_t kObjectId = 2;

class LinkReader {
 public:
  explicit LinkReader(const Context& context)
      : settings_(context.settings), reference_(context.algorithm.spatialReference.Get()) {
    // Splits at semicolons: "A; B" gives "A" and "B". Two adjoining semicolons add nothing, but
    // blanks between two add the empty text, which then matches links whose type is empty.
    std::u16string_view rest = settings_.ExcludedTypeValues.View();
    for (size_t end; (end = rest.find(u';')) != rest.npos; rest.remove_prefix(end + 1)) {
      if (end > 0) excludedTypes_.Insert(Trimmed(rest.substr(0, end)), true);
    }
    if (!Trimmed(rest).empty()) excludedTypes_.Insert(Trimmed(rest), true);
  }

  HRESULT Read(AlgTevLink* link) const {
    link->group = kNoLine;
    RETURN_IF_FAILED(ReadIds(link));
    // With the type attribute off or unnamed, the state stays as it was, so no link is excluded or
    // typed here.
    if (settings_.UseTypeAttribute && !settings_.TypeAttributeName.IsEmpty()) RETURN_IF_FAILED(ReadType(link));
    return ReadLength(link);
  }

 private:
  HRESULT ReadIds(AlgTevLink* link) const {
    std::optional<String> id;
    RETURN_IF_FAILED(ReadTrimmedText(link, settings_.LinesAttributeName, id));
    link->values[kLineId] = id && !id->empty() ? Variant(*id) : Variant(kAlgTevNullValue);
    const auto row = Query<IRowBuffer>(link->feature);
    // Unlike the texts, the two object ids come from the link's own row alone, without falling
    // back on the related object.
    RETURN_IF_FAILED(ReadFeatureAttribute(row.Get(), classIdField_, link->values[kClassId], RelatedFallback::Off));
    return ReadFeatureAttribute(row.Get(), objectIdField_, link->values[kObjectId], RelatedFallback::Off);
  }

  HRESULT ReadType(AlgTevLink* link) const {
    std::optional<String> type;
    RETURN_IF_FAILED(ReadTrimmedText(link, settings_.TypeAttributeName, type));
    if (!type) return S_OK;
    // The main line type is tested first, so it wins when the excluded list names it too. The test
    // for empty text keeps a link with an empty type from matching a blank setting.
    if (!type->empty() && *type == Trimmed(settings_.MainLinesTypeValue.View())) {
      link->state = kTyped;
    } else if (excludedTypes_.Contains(*type)) {
      link->state = kExcluded;
    }
    return S_OK;
  }

  HRESULT ReadLength(AlgTevLink* link) const {
    // The vertices come without the end points. An empty list therefore means a straight link, and
    // boxes have to add both ends themselves.
    RETURN_IF_FAILED(link->GetVertices(reference_, EndPoints::Without));
    link->weight = link->Length(true);
    if (settings_.LengthFromGeometry) return S_OK;
    std::optional<String> text;
    RETURN_IF_FAILED(ReadTrimmedText(link, settings_.LengthAttributeName, text));
    // The geometric length stands unless the whole text is a number: "12.5" replaces it, while
    // "12.5 km", an empty text or a null leaves it.
    if (const auto number = ReadNumber(text.value_or(u"")); number && number->isWholeText) link->weight = number->value;
    return S_OK;
  }

  const Settings& settings_;
  ISpatialReference* const reference_;
  const BString classIdField_{u"UCID"};
  const BString objectIdField_{u"UOID"};
  Hash<String, bool> excludedTypes_;
};

// A candidate for the crossing test. Its place equals its index in the vector, which lets the
// search name a partner by number and look at a pair from its earlier link only.
struct BranchLink {
  AlgTevLink* link;
  WKSEnvelope envelope;
  size_t place;
};

std::vector<BranchLink> LinksAtBranchingNodes(const LinkList& links, double tolerance) {
  std::vector<BranchLink> found;
  for (AlgTevLink* link : links) {
    if (!link->IsWrittenBack() || std::max(link->from->degree, link->to->degree) <= 2) continue;
    WKSEnvelope box = WKSEnvelope::Of(link->vertices);
    box.Include(link->from->position);
    box.Include(link->to->position);
    found.push_back({link, box.Expanded(tolerance), found.size()});
  }
  return found;
}

bool IsStraight(const AlgTevLink* link) { return link->vertices.empty(); }

// The end of a straight link that its fan would gather at.
const AlgTevNode* HubOf(const AlgTevLink* link) {
  // On a tie the from node wins, so a link belongs to just one fan.
  return link->to->degree > link->from->degree ? link->to : link->from;
}

// Finds the links whose boxes meet that of a link. Two straight links that leave one node never cross in the sense of
// the crossing test, which passes over segments that both leave a shared end. So the straight links at a busy node, a
// fan, have an index of their own, which a straight link at that node does not search at all: else at a hub every spoke
// would test every other, since all their boxes hold the hub.
class CrossingSearch {
 public:
  // Keeps pointers into the candidates, so that vector must neither grow nor move while the search
  // is in use.
  CrossingSearch(std::vector<BranchLink>& candidates, double tolerance) {
    std::unordered_map<const AlgTevNode*, std::vector<BranchLink*>> atNode;
    std::vector<BranchLink*> hung;
    for (BranchLink& candidate : candidates) {
      const AlgTevLink* link = candidate.link;
      // A shared end is sure to be passed over only where it lies somewhere.
      const auto canShare = [&](const AlgTevNode* node) {
        return tolerance >= 0 && std::isfinite(node->position.x) && std::isfinite(node->position.y);
      };
      if (IsStraight(link) && canShare(link->from) && canShare(link->to)) {
        auto& fan = atNode[HubOf(link)];
        // Notes a hub once, at its first link. Going through this list instead of the map keeps
        // the order of the fans independent of node addresses.
        if (fan.empty()) hung.push_back(&candidate);
        fan.push_back(&candidate);
      } else {
        others_.push_back(&candidate);
      }
    }
    for (BranchLink* first : hung) {
      const AlgTevNode* hub = HubOf(first->link);
      std::vector<BranchLink*>& fan = atNode[hub];
      // A small fan is not worth an index: 7 spokes make at most 21 pairs among themselves, so
      // they join the others.
      if (fan.size() < kSmallestFan) {
        others_.insert(others_.end(), fan.begin(), fan.end());
      } else {
        fans_.push_back({hub, std::move(fan)});
      }
    }
    WKSEnvelope extent;
    for (const BranchLink* candidate : others_) Unite(extent, candidate->envelope);
    for (Fan& fan : fans_) {
      for (const BranchLink* candidate : fan.links) Unite(fan.envelope, candidate->envelope);
      Unite(extent, fan.envelope);
    }
    othersIndex_.emplace(extent);
    for (BranchLink* candidate : others_) othersIndex_->Add(candidate);
    fanIndex_.emplace(extent);
    for (Fan& fan : fans_) {
      fan.index.emplace(fan.envelope);
      for (BranchLink* candidate : fan.links) fan.index->Add(candidate);
      // The index holds the address of the fan, which is stable because the last fan was added
      // before this loop.
      fanIndex_->Add(&fan);
    }
  }

  // Every link whose box meets the candidate's, but those that cannot cross it; in no particular order.
  template <class Visit>
  void ForEachMaybeCrossing(const BranchLink& candidate, const Visit& visit) const {
    const auto visitAll = [&](BranchLink* other) {
      visit(other);
      return false;
    };
    othersIndex_->AnyMeeting(candidate.envelope, visitAll);
    const AlgTevLink* link = candidate.link;
    fanIndex_->AnyMeeting(candidate.envelope, [&](Fan* fan) {
      // A straight link may touch two fans: one between hubs of degree 10 and 12 is stored with
      // the second, yet skips both. A bent link at the hub still searches the fan, since it can
      // cross a spoke.
      const bool isAtHub = fan->hub == link->from || fan->hub == link->to;
      if (!(isAtHub && IsStraight(link))) fan->index->AnyMeeting(candidate.envelope, visitAll);
      return false;
    });
  }

 private:
  static constexpr size_t kSmallestFan = 8;

  struct Fan {
    const AlgTevNode* hub;
    std::vector<BranchLink*> links;
    WKSEnvelope envelope = {};
    std::optional<EnvelopeIndex<BranchLink>> index = {};
  };

  static void Unite(WKSEnvelope& extent, const WKSEnvelope& box) {
    // A box with an infinite or undefined side would spoil the extent for all the others. It is
    // left out of the extent only and still goes into the index.
    if (std::isfinite(box.Width() + box.Height())) extent.Unite(box);
  }

  std::vector<BranchLink*> others_;
  std::vector<Fan> fans_;
  std::optional<EnvelopeIndex<BranchLink>> othersIndex_;
  std::optional<EnvelopeIndex<Fan>> fanIndex_;
};

}  // namespace

HRESULT ReadLinkAttributes(Context& context) {
  const LinkReader reader(context);
  for (AlgTevLink* link : context.algorithm.WhileRunning(context.graph.links)) {
    if (IsFree(link)) RETURN_IF_FAILED(reader.Read(link));
  }
  return S_OK;
}

void MarkCrossingLinks(Context& context) {
  MarkCrossingLinks(context.algorithm, context.graph.links, context.algorithm.tolerance);
}

// Pairs greedily in candidate order. If link 0 crosses 2 and 5, it takes 2, and 5 stays free to
// pair with a later link.
void MarkCrossingLinks(CancelPoller& poller, const LinkList& links, double tolerance) {
  std::vector<BranchLink> candidates = LinksAtBranchingNodes(links, tolerance);
  const CrossingSearch search(candidates, tolerance);
  for (const BranchLink& candidate : poller.WhileRunning(candidates)) {
    if (candidate.link->group == kCrossing) continue;
    // Its partner is the first of the later links that it crosses.
    size_t partner = candidates.size();
    search.ForEachMaybeCrossing(candidate, [&](const BranchLink* other) {
      // The search has no order, so the lowest place found so far is kept: after 5, a hit at 2
      // replaces it, and 7 is dropped before the costlier geometric test.
      if (other->place > candidate.place && other->place < partner && other->link->group != kCrossing &&
          candidate.link->SimplyIntersect(*other->link, tolerance)) {
        partner = other->place;
      }
    });
    if (partner < candidates.size()) candidate.link->group = candidates[partner].link->group = kCrossing;
  }
}

// The object is compared before the line id, so two links of one object count as such even when
// their line ids differ. Both class and object id must agree, as object 7 of one class is not
// object 7 of another.
Kinship CompareLinkIds(const AlgTevLink* a, const AlgTevLink* b) {
  const auto agree = [&](size_t place) { return a->values[place] == b->values[place]; };
  if (agree(kClassId) && agree(kObjectId)) return Kinship::SameObject;
  return agree(kLineId) ? Kinship::SameLineId : Kinship::None;
}

namespace {

// Copies the raw bytes into UTF-16 units, four for a double. The size of the value must be even,
// or the copy would overrun the string.
template <class Value>
std::u16string Bits(const Value& value) {
  std::u16string bits(sizeof(Value) / sizeof(char16_t), u'\0');
  std::memcpy(bits.data(), &value, sizeof(Value));
  return bits;
}

// Values that are equal have a key in common. A number that is no number equals none; -0 equals 0 and, plus 0, is 0.
template <class Take>
void ForEachKeyOf(const Variant& value, const Take& take) {
  if (value.vt == VT_BSTR) take(u"t" + *value.ToText());
  if (value.vt == VT_UNKNOWN) take(u"u" + Bits(value.punkVal));
  if (const auto number = value.ToNumber(); number && !std::isnan(*number)) take(u"n" + Bits(*number + 0.0));
}

constexpr std::u16string_view kObjectKey = u"o";

// A key for the line id, and one for each way of naming the object.
template <class Take>
void ForEachKey(const AlgTevLink* link, const Take& take) {
  ForEachKeyOf(link->values[kLineId], [&](const std::u16string& key) { take(u"l" + key); });
  ForEachKeyOf(link->values[kClassId], [&](const std::u16string& classKey) {
    ForEachKeyOf(link->values[kObjectId], [&](const std::u16string& objectKey) {
      // The length of the class key marks where it ends. Without it, class "a" with object "btc"
      // and class "atb" with object "c" would both give "tatbtc".
      take(std::u16string(kObjectKey) + Bits(classKey.size()) + classKey + objectKey);
    });
  });
}

}  // namespace

// Refills the lists shared by all searches of this index, so a visit must not start another search
// on it.
void KinIndex::GatherLists(const AlgTevNode* node, const AlgTevLink* model, bool isSameObject) {
  lists_.clear();
  const Buckets& buckets = BucketsOf(node);
  ForEachKey(model, [&](const std::u16string& key) {
    if (isSameObject && !key.starts_with(kObjectKey)) return;
    if (const auto bucket = buckets.find(key); bucket != buckets.end()) lists_.push_back(&bucket->second);
  });
}

// Sorts a node's links once and keeps the result. Only ids go into the keys, so links may change
// state or group meanwhile, and callers test for free links themselves.
const KinIndex::Buckets& KinIndex::BucketsOf(const AlgTevNode* node) {
  auto [found, isNew] = buckets_.try_emplace(node);
  if (isNew) {
    for (int i = 0; i < node->links.size(); ++i) {
      // Places are added in rising order, which the merging of the lists relies on.
      ForEachKey(node->links[i], [&, i](const std::u16string& key) { found->second[key].push_back(i); });
    }
  }
  return found->second;
}

HRESULT ReadTrimmedText(const AlgTevLink* link, const BString& attribute, std::optional<String>& text) {
  Variant value;
  RETURN_IF_FAILED(ReadFeatureAttribute(Query<IRowBuffer>(link->feature).Get(), attribute, value, RelatedFallback::On));
  text = value.ToText();
  // Builds the new string before assigning it, because the trimmed view points into the old one.
  if (text) text = String(Trimmed(*text));
  return S_OK;
}

// The result is a view into the argument and must not outlive it. For "  ab " the first letter is
// at 2 and the last at 3, so the length is 3 + 1 - 2 = 2.
std::u16string_view Trimmed(std::u16string_view text) {
  constexpr std::u16string_view kBlanks = u" \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kBlanks);
  return first == text.npos ? std::u16string_view() : text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

std::optional<LeadingNumber> ReadNumber(std::u16string_view text) {
  const std::string digits = Narrow(Trimmed(text));
  const char* end = digits.data() + digits.size();
  double value = 0;
  // from_chars takes no leading plus, so one is skipped. "+12.5 km" gives 12.5 with text left
  // over. It does accept "inf" and "nan", which the check for finite values turns away.
  const auto [stop, error] = std::from_chars(digits.data() + (digits.starts_with('+') ? 1 : 0), end, value);
  if (error != std::errc() || !std::isfinite(value)) return {};
  return LeadingNumber{value, stop == end};
}

}  // namespace tevrin::relative_main_line
