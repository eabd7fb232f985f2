// Collections of diagram features. They hold one reference on each feature and are walked in gathering order.
#pragma once

#include <type_traits>
#include <unordered_set>

#include "component/com_ptr.h"
#include "containers/base_array.h"
#include "interfaces/features.h"

namespace tevrin {

// Never holds null.
template <class Feature>
class FeatureList {
 public:
  FeatureList() = default;
  FeatureList(FeatureList&&) noexcept = default;
  FeatureList& operator=(FeatureList&&) = delete;
  ~FeatureList() { Clear(); }

  void Add(Feature* feature) {
    if (!feature) return;
    features_.push_back(feature);
    feature->AddRef();
  }

  // Keeps the reference that the pointer held.
  void Adopt(ComPtr<Feature> feature) {
    if (!feature) return;
    features_.push_back(feature.Get());
    (void)feature.Detach();
  }

  void Clear() {
    for (Feature* feature : features_) feature->Release();
    features_.clear();
  }

  // Adds the features of another list after these, together with the references it holds on them, and leaves it
  // empty.
  template <class Other>
  void TakeOver(FeatureList<Other>& other) {
    features_.reserve(size() + other.size());
    for (Feature* feature : other.features_) features_.push_back(feature);
    other.features_.clear();
  }

  int size() const { return features_.size(); }
  bool empty() const { return features_.empty(); }
  Feature* operator[](int index) const { return features_[index]; }
  Feature* const* begin() const { return features_.begin(); }
  Feature* const* end() const { return features_.end(); }

 private:
  template <class>
  friend class FeatureList;

  BaseArray<Feature*> features_;
};

using NodeFeatures = FeatureList<ITevrinInMemoryFeatureNode>;
using LinkFeatures = FeatureList<ITevrinInMemoryFeatureLink>;
using OtherFeatures = FeatureList<ITevrinInMemoryFeature>;

template <class Feature>
class FeatureSet {
 public:
  // Answers whether the feature is new to the set.
  bool Add(Feature* feature) {
    if (!feature || Contains(feature)) return false;
    list_.Add(feature);
    members_.insert(feature);
    return true;
  }

  bool Contains(Feature* feature) const { return members_.contains(feature); }
  const FeatureList<Feature>& List() const { return list_; }

  int size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  Feature* operator[](int index) const { return list_[index]; }
  Feature* const* begin() const { return list_.begin(); }
  Feature* const* end() const { return list_.end(); }

 private:
  FeatureList<Feature> list_;
  // Only asked about one feature at a time; the list keeps the order.
  std::unordered_set<Feature*> members_;
};

using LinkSet = FeatureSet<ITevrinInMemoryFeatureLink>;

// Every feature that is gathered is asked this, so it is compiled where it is asked.
[[gnu::always_inline]] inline bool IsDisplayed(ITevrinInMemoryFeature* feature) {
  VARIANT_BOOL displayed = VARIANT_FALSE;
  return feature && Succeeded(Noted(feature->GetIsDisplayed(&displayed))) && IsTrue(displayed);
}

// Visits, from the start of the cursor, each feature that answers Feature, and hands it over together with the
// reference that the walk holds on it. A cursor that fails half way is a failure: the features seen so far must not
// pass for all of them.
template <class Feature, class Visit>
HRESULT ForEachHeldFeature(ITevrinFeatureCursor* cursor, Visit&& visit) {
  if (!cursor) return E_FAIL;
  RETURN_IF_FAILED(cursor->Reset());
  for (;;) {
    ComPtr<ITevrinInMemoryFeature> next;
    const HRESULT status = cursor->Next(next.Put());
    if (status != S_OK || !next) return Failed(status) ? status : S_OK;
    // What the cursor hands out is a feature already.
    if constexpr (std::is_same_v<Feature, ITevrinInMemoryFeature>) {
      visit(std::move(next));
    } else if (auto feature = Query<Feature>(next.Get())) {
      visit(std::move(feature));
    }
  }
}

// The same, for a visit that takes no reference of its own.
template <class Feature, class Visit>
HRESULT ForEachFeature(ITevrinFeatureCursor* cursor, Visit&& visit) {
  return ForEachHeldFeature<Feature>(cursor, [&](ComPtr<Feature> feature) { visit(feature.Get()); });
}

// Visits the displayed links on one side of a node.
template <class Visit>
HRESULT ForEachDisplayedLink(ITevrinInMemoryFeatureNode* node, LinkSide side, Visit&& visit) {
  ComPtr<ITevrinFeatureCursor> cursor;
  RETURN_IF_FAILED(node->OpenLinkCursor(side, cursor.Put()));
  return ForEachFeature<ITevrinInMemoryFeatureLink>(cursor.Get(), [&](ITevrinInMemoryFeatureLink* link) {
    if (IsDisplayed(link)) visit(link);
  });
}

inline ComPtr<ITevrinInMemoryFeatureNode> FromNodeOf(ITevrinInMemoryFeatureLink* link) {
  return Fetch(link, &ITevrinInMemoryFeatureLink::GetFromNode);
}

inline ComPtr<ITevrinInMemoryFeatureNode> ToNodeOf(ITevrinInMemoryFeatureLink* link) {
  return Fetch(link, &ITevrinInMemoryFeatureLink::GetToNode);
}

}  // namespace tevrin
