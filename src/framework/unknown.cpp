/*
 * Counts references and live objects, answers the last interface queries and deletes an object
 * when its count reaches 0. Implements tries its own interfaces first and comes here for the rest.
 * Two of those are served by tear-offs, made on request, which pass their work back to the owner.
 */
#include "framework/unknown.h"

#include "component/object.h"
#include "component/registry.h"

namespace tevrin {
namespace {

// A small object of its own that stands for one interface of its owner, and keeps the owner alive.
template <class I>
class TearOff : public Object<I> {
 public:
  // The counted reference is to the non-delegating unknown, so an aggregated owner is held itself,
  // not through its outer object.
  explicit TearOff(Unknown& owner) : owner_(owner), reference_(owner.NonDelegatingUnknown()) {}

  HRESULT QueryInterface(const GUID& iid, void** out) override { return owner_.InternalQueryInterface(iid, out); }

 protected:
  Unknown& owner_;

 private:
  ComPtr<IUnknown> reference_;
};

class ClassIDImpl final : public TearOff<IClassID> {
 public:
  using TearOff::TearOff;

  HRESULT GetClassId(GUID* classId) override { return owner_.GetClassId(classId); }

  HRESULT GetProgId(BSTR* progId) override {
    if (!progId) return E_POINTER;
    GUID classId;
    if (Failed(GetClassId(&classId))) return E_FAIL;
    return Guarded([&] {
      std::u16string text;
      RETURN_IF_FAILED(ProgIDFromCLSID(classId, text));
      return HandOutText(text, progId);
    });
  }
};

// Says yes for every interface; SupportsErrorInfo has already decided whether this object is
// handed out at all.
class ErrorInfoImpl final : public TearOff<ISupportErrorInfo> {
 public:
  using TearOff::TearOff;

  HRESULT InterfaceSupportsErrorInfo(const GUID& /*iid*/) override { return S_OK; }
};

template <class I, class Implementation>
HRESULT HandOutTearOff(Unknown& owner, void** out) {
  // Detach gives the caller the one reference. The cast must come before the pointer turns into
  // void*, which keeps no type to adjust by.
  return Guarded([&] { return HandOut(static_cast<I*>(MakeObject<Implementation>(owner).Detach()), out); });
}

}  // namespace

std::atomic<int32_t>& ModuleObjectCount() {
  static std::atomic<int32_t> count = 0;
  return count;
}

// nonDelegating_ is declared after outerUnknown, so only its address may be used here.
Unknown::Unknown(IUnknown* outer) : outerUnknown(outer ? outer : &nonDelegating_) { ++ModuleObjectCount(); }

Unknown::~Unknown() { --ModuleObjectCount(); }

HRESULT Unknown::InternalQueryInterface(const GUID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IUnknown::kIid) {
    InternalAddRef();
    return HandOut(NonDelegatingUnknown(), out);
  }
  if (iid == ISupportErrorInfo::kIid && SupportsErrorInfo(iid)) {
    return HandOutTearOff<ISupportErrorInfo, ErrorInfoImpl>(*this, out);
  }
  return iid == IClassID::kIid ? HandOutTearOff<IClassID, ClassIDImpl>(*this, out) : E_NOINTERFACE;
}

uint32_t Unknown::InternalRelease() {
  // The result of the atomic decrement is kept, so of several threads that release at once just
  // one sees 0.
  const uint32_t remaining = --refCount_;
  if (remaining == 0) {
    // A destructor may lend the object out once more, as when it disconnects a sink; that must not delete it again.
    refCount_ = 1;
    // Called before the destructor, while a virtual call still reaches the derived class.
    OnFinalRelease();
    DeleteThis(kFreeMemory);
  }
  // The object may be gone by now, so only the local is read.
  return remaining;
}

void Unknown::DeleteThis(uint32_t flags) {
  if (flags & kFreeMemory) {
    delete this;
  } else {
    // Destroys the object but leaves its memory to the caller.
    this->~Unknown();
  }
}

}  // namespace tevrin
