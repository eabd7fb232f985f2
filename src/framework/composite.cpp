#include "framework/composite.h"

#include "component/creation.h"
#include "tevrinlib/shapes.h"

namespace tevrin {
namespace {

BString MemberName(int32_t index) { return BString(Widen("ALGO_" + std::to_string(index + 1))); }

// Null for any other value.
ComPtr<ITevrinAlgorithm> HeldAlgorithm(const Variant& value) {
  const auto holder = value.vt == VT_UNKNOWN ? Query<IObjectHolder>(value.punkVal) : nullptr;
  return Query<ITevrinAlgorithm>(Fetch(holder, &IObjectHolder::GetHeldObject));
}

}  // namespace

// The items are taken before the old members go, for the source may be this composite's own list.
HRESULT TevrinAlgoComposite::PutAlgorithms(IEnumTevrinAlgorithm* source) {
  if (!source) return E_INVALIDARG;
  return Guarded([&] {
    Algorithms items;
    source->Rewind();
    for (ComPtr<ITevrinAlgorithm> item; source->NextAlgorithm(item.Put()) == S_OK && item;) items.push_back(item);
    return ReplaceMembers(items);
  });
}

HRESULT TevrinAlgoComposite::ReplaceMembers(const Algorithms& algorithms) {
  members_->RemoveAllAlgorithms();
  for (const auto& algorithm : algorithms) RETURN_IF_FAILED(members_->AppendAlgorithm(algorithm.Get()));
  return S_OK;
}

HRESULT TevrinAlgoComposite::AskMembers(HRESULT (ITevrinAlgorithm::*getFlag)(VARIANT_BOOL*), VARIANT_BOOL* flag) {
  RETURN_IF_FAILED(HandOut(false, flag));
  if (std::exchange(isAskingMembers_, true)) return E_FAIL;
  const HRESULT status = Guarded([&] {
    for (int32_t i = 0; const auto member = members_->ItemAt(i); ++i) {
      RETURN_IF_FAILED(((*member).*getFlag)(flag));
      if (IsTrue(*flag)) break;
    }
    return S_OK;
  });
  isAskingMembers_ = false;
  return status;
}

HRESULT TevrinAlgoComposite::GetParameterSet(INamedValueSet** out) {
  RETURN_IF_FAILED(HandOut(nullptr, out));
  return Guarded([&] {
    const auto set = CreateObject<INamedValueSet>(NamedValueSetObject);
    if (!set) return E_FAIL;
    for (int32_t i = 0; const auto member = members_->ItemAt(i); ++i) {
      const auto holder = CreateObject<IObjectHolder>(ObjectHolderObject);
      if (!holder || Failed(holder->PutHeldObject(member.Get())) ||
          Failed(set->SetValue(MemberName(i).Get(), Variant(holder.Get())))) {
        return E_FAIL;
      }
    }
    return set.CopyTo(out);
  });
}

// The first number that the set lacks ends the list, and no set empties it.
HRESULT TevrinAlgoComposite::PutParameterSet(INamedValueSet* set) {
  return Guarded([&] {
    Algorithms held;
    Variant value;
    for (int32_t i = 0; set && Succeeded(set->GetValue(MemberName(i).Get(), value.Put())); ++i) {
      if (auto algorithm = HeldAlgorithm(value)) held.push_back(std::move(algorithm));
    }
    return ReplaceMembers(held);
  });
}

// The result is that of the last member that ran. A member's veto does not stop the chain.
HRESULT TevrinAlgoComposite::Execute() {
  extentBefore = MakeExtent({}, nullptr);
  extentAfter = MakeExtent({}, nullptr);
  HRESULT status = S_OK;
  for (int32_t i = 0; Succeeded(status); ++i) {
    const auto member = members_->ItemAt(i);
    if (!member || !Poll()) break;
    status = member->RunLayout(layer.Get(), cancelSignal.Get());
  }
  return status;
}

}  // namespace tevrin
