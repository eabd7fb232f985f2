#include "component/creation.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace tevrin {
namespace {

struct HashOfId {
  size_t operator()(const GUID& id) const {
    std::array<uint64_t, 2> words{};
    std::memcpy(words.data(), &id, sizeof id);
    return words[0] ^ (words[1] * 0x9E3779B97F4A7C15);
  }
};

class ClassTable {
 public:
  static ClassTable& Instance() {
    static ClassTable table;
    return table;
  }

  ClassCreator Exchange(const GUID& classId, ClassCreator creator) {
    auto entry = creator ? std::make_shared<const ClassCreator>(std::move(creator)) : nullptr;
    const std::scoped_lock lock(mutex_);
    std::shared_ptr<const ClassCreator>& held = creators_[classId];
    ClassCreator former = held ? *held : nullptr;
    held = std::move(entry);
    return former;
  }

  // Shared, so that a creator runs outside the lock and may itself create objects, and is not copied for every object.
  std::shared_ptr<const ClassCreator> Find(const GUID& classId) {
    const std::scoped_lock lock(mutex_);
    const auto entry = creators_.find(classId);
    return entry == creators_.end() ? nullptr : entry->second;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<GUID, std::shared_ptr<const ClassCreator>, HashOfId> creators_;
};

}  // namespace

ClassCreator RegisterClass(const GUID& classId, ClassCreator creator) {
  return ClassTable::Instance().Exchange(classId, std::move(creator));
}

HRESULT BmCreateInstance(const GUID& classId, IUnknown* outer, uint32_t /*context*/, const GUID& iid,
                         void** out) noexcept {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  return Guarded([&] {
    const auto create = ClassTable::Instance().Find(classId);
    if (!create) return REGDB_E_CLASSNOTREG;
    const ComPtr<IUnknown> object = (*create)();
    return object ? object->QueryInterface(iid, out) : E_FAIL;
  });
}

HRESULT OleRun(IUnknown* object) {
  const auto runnable = Query<IRunnableObject>(object);
  return runnable ? runnable->Run() : S_OK;
}

}  // namespace tevrin
