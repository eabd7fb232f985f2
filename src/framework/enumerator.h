// The list of algorithm objects that a host can create, and in which a composite keeps its members.
#pragma once

#include "containers/simple_array.h"
#include "framework/unknown.h"
#include "tevrin/algorithm_list.h"

namespace tevrin {

// Holds one reference on each item.
template <class ListInterface, class Item, int PageBits>
class EnumInterface : public Implements<Unknown, ListInterface> {
 public:
  explicit EnumInterface(IUnknown* outer) : Implements<Unknown, ListInterface>(outer) {}

  std::u16string_view GetImplementationName() const override { return u"EnumInterface"; }

  HRESULT NextAlgorithm(Item** item) override {
    RETURN_IF_FAILED(HandOut(nullptr, item));
    return cursor_ < items_.size() ? ItemAt(cursor_++).CopyTo(item) : S_FALSE;
  }

  HRESULT Rewind() override {
    cursor_ = 0;
    return S_OK;
  }

  HRESULT GetAlgorithmCount(int32_t* count) override { return HandOut(items_.size(), count); }

  HRESULT AppendAlgorithm(Item* item) override {
    if (!item) return E_INVALIDARG;
    return Guarded([&] {
      items_.Add(item);
      return S_OK;
    });
  }

  HRESULT RemoveAllAlgorithms() override {
    items_.ReleaseElements();
    return Rewind();
  }

  // Null past the end. For a walk that leaves the shared cursor alone.
  ComPtr<Item> ItemAt(int32_t index) const { return index < items_.size() ? items_[index] : nullptr; }

 private:
  int32_t cursor_ = 0;
  SimpleArray<Item*, PageBits> items_;
};

class EnumTevrinAlgorithm final : public EnumInterface<IEnumTevrinAlgorithm, ITevrinAlgorithm, 4> {
 public:
  static constexpr std::u16string_view kClassName = u"EnumTevrinAlgorithm";

  using EnumInterface::EnumInterface;

  std::u16string_view GetImplementationName() const override { return kClassName; }
  HRESULT GetClassId(GUID* classId) override { return HandOut(CLSID_EnumTevrinAlgorithm, classId); }
};

}  // namespace tevrin
