#include "component/creation.h"

#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace tevrin {
namespace {

// One entry for each class identifier that was ever entered, holding the creator that the class has now, or null
// after it was taken out. An entry is never moved nor freed while the table lives, so a creation reads it without the
// lock while another thread enters, replaces or takes out a class.
struct ClassEntry {
  explicit ClassEntry(const GUID& id) : classId(id) {}

  const GUID classId;
  std::atomic<const ClassCreator*> create = nullptr;
};

// The entries by identifier, by open addressing: an identifier lies in the first filled slot at or after the one that
// its hash picks, and at most half the slots are filled. A slot, once filled, never changes. When the index is full, a
// larger one takes its place, and the old one is kept for a creation that may still be reading it.
class ClassIndex {
 public:
  explicit ClassIndex(int sizeBits) : shift_(64 - sizeBits), slots_(size_t{1} << sizeBits) {}

  // Null for an identifier that was never entered.
  ClassEntry* Find(const GUID& classId) const {
    for (size_t at = SlotOf(classId);; at = (at + 1) & Mask()) {
      ClassEntry* const entry = slots_[at].load(std::memory_order_acquire);
      if (!entry || entry->classId == classId) return entry;
    }
  }

  bool HasRoomForOneMore() const { return 2 * (used_ + 1) <= slots_.size(); }

  // Under the table's lock, for an entry that is not in the index yet and where there is room.
  void Add(ClassEntry* entry) {
    size_t at = SlotOf(entry->classId);
    while (slots_[at].load(std::memory_order_relaxed)) at = (at + 1) & Mask();
    slots_[at].store(entry, std::memory_order_release);
    ++used_;
  }

  int SizeBits() const { return 64 - shift_; }

 private:
  size_t Mask() const { return slots_.size() - 1; }

  size_t SlotOf(const GUID& classId) const {
    std::array<uint64_t, 2> words{};
    std::memcpy(words.data(), &classId, sizeof classId);
    return static_cast<size_t>(((words[0] ^ std::rotl(words[1], 29)) * 0x9E3779B97F4A7C15) >> shift_);
  }

  int shift_;
  std::vector<std::atomic<ClassEntry*>> slots_;
  size_t used_ = 0;
};

class ClassTable {
 public:
  static ClassTable& Instance() {
    static ClassTable table;
    return table;
  }

  ClassCreator Exchange(const GUID& classId, ClassCreator creator) {
    auto kept = creator ? std::make_unique<const ClassCreator>(std::move(creator)) : nullptr;
    const std::scoped_lock lock(mutex_);
    ClassEntry* entry = index_.load(std::memory_order_relaxed)->Find(classId);
    if (!entry) entry = Enter(classId);
    const ClassCreator* former = entry->create.exchange(kept.get(), std::memory_order_acq_rel);
    if (kept) creators_.push_back(std::move(kept));
    return former ? *former : nullptr;
  }

  // A creator runs outside the lock and may itself create objects. It is never freed while the table lives, so that a
  // creation that found it just before the class was entered anew can still run it.
  const ClassCreator* Find(const GUID& classId) const {
    const ClassEntry* entry = index_.load(std::memory_order_acquire)->Find(classId);
    return entry ? entry->create.load(std::memory_order_acquire) : nullptr;
  }

 private:
  static constexpr int kLeastSizeBits = 6;

  ClassTable() { index_.store(NewIndex(kLeastSizeBits), std::memory_order_release); }

  // Under the lock.
  ClassEntry* Enter(const GUID& classId) {
    ClassEntry* entry = entries_.emplace_back(std::make_unique<ClassEntry>(classId)).get();
    ClassIndex* index = index_.load(std::memory_order_relaxed);
    if (!index->HasRoomForOneMore()) {
      index = NewIndex(index->SizeBits() + 1);
      for (const auto& entered : entries_) {
        if (entered.get() != entry) index->Add(entered.get());
      }
    }
    index->Add(entry);
    index_.store(index, std::memory_order_release);
    return entry;
  }

  ClassIndex* NewIndex(int sizeBits) { return indexes_.emplace_back(std::make_unique<ClassIndex>(sizeBits)).get(); }

  std::mutex mutex_;
  std::vector<std::unique_ptr<ClassEntry>> entries_;
  std::vector<std::unique_ptr<ClassIndex>> indexes_;
  std::vector<std::unique_ptr<const ClassCreator>> creators_;
  std::atomic<ClassIndex*> index_ = nullptr;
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
    const ClassCreator* create = ClassTable::Instance().Find(classId);
    if (!create) return REGDB_E_CLASSNOTREG;
    ComPtr<IUnknown> object = (*create)();
    if (!object) return E_FAIL;
    // A creator answers the object's own IUnknown, which is what a query for IUnknown would give.
    if (iid == IUnknown::kIid) {
      *out = object.Detach();
      return S_OK;
    }
    return object->QueryInterface(iid, out);
  });
}

}  // namespace tevrin
