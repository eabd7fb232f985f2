#include "component/creation.h"

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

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
    auto entry = creator ? std::make_unique<const ClassCreator>(std::move(creator)) : nullptr;
    const std::scoped_lock lock(mutex_);
    const ClassCreator*& held = creators_[classId];
    ClassCreator former = held ? *held : nullptr;
    held = entry.get();
    if (entry) kept_.push_back(std::move(entry));
    changes_.fetch_add(1, std::memory_order_release);
    return former;
  }

  // A creator runs outside the lock and may itself create objects. It is never freed while the table lives, so that a
  // creation that found it just before the class was entered anew can still run it.
  const ClassCreator* Find(const GUID& classId) {
    const std::scoped_lock lock(mutex_);
    const auto entry = creators_.find(classId);
    return entry == creators_.end() ? nullptr : entry->second;
  }

  // Counts the changes to the table, so that a creator remembered since the last one is still the class's own.
  uint64_t Changes() const { return changes_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  std::unordered_map<GUID, const ClassCreator*, HashOfId> creators_;
  std::vector<std::unique_ptr<const ClassCreator>> kept_;
  std::atomic<uint64_t> changes_ = 0;
};

// A run creates many objects of a few classes, the geometry above all. Each thread remembers the creators of the last
// few classes that it created, which spares it the lock and the look-up until the table changes.
class RecentClasses {
 public:
  const ClassCreator* Find(ClassTable& table, const GUID& classId) {
    const uint64_t changes = table.Changes();
    if (changes != changes_) {
      entries_ = {};
      changes_ = changes;
    }
    for (const Entry& entry : entries_) {
      if (entry.create && entry.classId == classId) return entry.create;
    }
    const ClassCreator* create = table.Find(classId);
    // A class taken out is not remembered, so that entering it again is seen through the count of changes alone.
    if (create) entries_[next_++ % entries_.size()] = {classId, create};
    return create;
  }

 private:
  struct Entry {
    GUID classId;
    const ClassCreator* create = nullptr;
  };

  std::array<Entry, 4> entries_{};
  size_t next_ = 0;
  uint64_t changes_ = 0;
};

// Plain data, so that the thread reaches it without a guarded set-up.
constinit thread_local RecentClasses recentClasses;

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
    const ClassCreator* create = recentClasses.Find(ClassTable::Instance(), classId);
    if (!create) return REGDB_E_CLASSNOTREG;
    const ComPtr<IUnknown> object = (*create)();
    return object ? object->QueryInterface(iid, out) : E_FAIL;
  });
}

HRESULT OleRun(IUnknown* object) {
  if (!object) return S_OK;
  void* answer = nullptr;
  // Nearly every object has nothing to start, and says so with a status that is no failure and needs no note.
  const HRESULT status = object->QueryInterface(IRunnableObject::kIid, &answer);
  if (status == E_NOINTERFACE || Failed(Noted(status)) || !answer) return S_OK;
  return ComPtr<IRunnableObject>::Adopt(static_cast<IRunnableObject*>(answer))->Run();
}

}  // namespace tevrin
