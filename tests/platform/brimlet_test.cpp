#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <semaphore>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "component/bstr.h"
#include "component/small_blocks.h"

#include "component/creation.h"
#include "component/object.h"
#include "support/matchers.h"

namespace tevrin::test {
namespace {

struct ITestBase : Interface<"ITestBase"> {};
struct ITestFirst : Interface<"ITestFirst"> {};
struct ITestMiddle : Interface<"ITestMiddle", ITestBase> {};
struct ITestLast : Interface<"ITestLast", ITestMiddle> {};
struct ITestOther : Interface<"ITestOther", ITestBase> {};
struct ITestAbsent : Interface<"ITestAbsent"> {};

// Two chains share a base.
class TestObject final : public Object<ITestFirst, ITestLast, ITestOther> {};

// What an object answers, found as each listed interface and then its bases are compared in turn, IUnknown included.
template <class I>
void* ModelMatch(I* self, const GUID& iid) {
  if (iid == I::kIid) return self;
  if constexpr (std::is_same_v<I, IUnknown>) {
    return nullptr;
  } else {
    return ModelMatch<typename I::BaseInterface>(self, iid);
  }
}

template <class... Interfaces, class T>
void* ModelFind(T* object, const GUID& iid) {
  void* found = nullptr;
  (void)((found = ModelMatch<Interfaces>(static_cast<Interfaces*>(object), iid)) || ...);
  return found;
}

// IUnknown is compared once, before the chains, in place of at the end of each, and most absent interfaces are turned
// away by a set of bits before any comparison; the answers stay those of the walk, for thousands of absent ones too.
TEST(Object, AnswersEveryInterfaceAsAWalkThroughEachChainWould) {
  const auto object = MakeObject<TestObject>();
  std::vector<GUID> iids = {IUnknown::kIid,    ITestFirst::kIid, ITestBase::kIid,
                            ITestMiddle::kIid, ITestLast::kIid,  ITestAbsent::kIid};
  for (int i = 0; i < 5000; ++i) iids.push_back(GuidFromName("IAbsent" + std::to_string(i)));
  for (const GUID& iid : iids) {
    void* found = nullptr;
    const HRESULT status = object->QueryInterface(iid, &found);
    EXPECT_EQ(found, (ModelFind<ITestFirst, ITestLast, ITestOther>(object.Get(), iid)));
    EXPECT_EQ(status, found ? S_OK : E_NOINTERFACE);
    if (found) object->Release();
  }
  void* fromLast = nullptr;
  ASSERT_EQ(Query<ITestLast>(object)->QueryInterface(IUnknown::kIid, &fromLast), S_OK);
  EXPECT_EQ(fromLast, static_cast<IUnknown*>(static_cast<ITestFirst*>(object.Get())));
  object->Release();
}

// Each creation runs the creator that the class has at that moment, however often classes are entered, replaced and
// taken out among creations of more classes than a thread remembers at once.
TEST(ClassTable, EveryCreationRunsTheCreatorThatTheClassHasNow) {
  constexpr int kClasses = 7;
  std::array<GUID, kClasses> classIds;
  for (int i = 0; i < kClasses; ++i) classIds[i] = GuidFromName("TestClass" + std::to_string(i));
  std::map<int, int> entered;  // class -> tag of its creator
  int ran = 0;
  std::mt19937 random(5);
  for (int step = 0; step < 4000; ++step) {
    const int index = static_cast<int>(random() % kClasses);
    const unsigned action = random() % 8;
    if (action == 0) {
      RegisterClass(classIds[index], {});
      entered.erase(index);
    } else if (action == 1) {
      const int tag = step;
      RegisterClass(classIds[index], [tag, &ran] {
        ran = tag;
        return Query<IUnknown>(MakeObject<TestObject>());
      });
      entered[index] = tag;
    } else {
      ran = -1;
      const auto object = CreateObject<ITestFirst>(classIds[index]);
      const auto found = entered.find(index);
      ASSERT_EQ(object != nullptr, found != entered.end()) << "step " << step;
      EXPECT_EQ(ran, found == entered.end() ? -1 : found->second) << "step " << step;
    }
  }
  for (const GUID& classId : classIds) RegisterClass(classId, {});
}

// Classes entered while other threads create objects: a class entered before a creation began is always found, also
// while the table grows to hold hundreds of classes, and a creation for IUnknown gives the object's identity.
TEST(ClassTable, FindsEveryEnteredClassWhileMoreAreEntered) {
  constexpr int kEarly = 3;
  constexpr int kLate = 400;
  std::vector<GUID> classIds;
  for (int i = 0; i < kEarly + kLate; ++i) classIds.push_back(GuidFromName("GrowingClass" + std::to_string(i)));
  const auto enter = [&](int index) {
    RegisterClass(classIds[index], [] { return Query<IUnknown>(MakeObject<TestObject>()); });
  };
  for (int i = 0; i < kEarly; ++i) enter(i);
  std::atomic<bool> entering = true;
  std::atomic<int> missed = 0;
  std::atomic<int> strangers = 0;
  std::vector<std::thread> creators;
  for (int t = 0; t < 3; ++t) {
    creators.emplace_back([&, t] {
      do {
        const auto object = CreateObject<IUnknown>(classIds[t % kEarly]);
        if (!object) {
          ++missed;
        } else if (Query<IUnknown>(Query<ITestFirst>(object)) != object) {
          ++strangers;
        }
      } while (entering);
    });
  }
  for (int i = kEarly; i < kEarly + kLate; ++i) enter(i);
  entering = false;
  for (std::thread& creator : creators) creator.join();
  EXPECT_EQ(missed, 0);
  EXPECT_EQ(strangers, 0);
  for (const GUID& classId : classIds) EXPECT_TRUE(CreateObject<ITestFirst>(classId));
  for (const GUID& classId : classIds) RegisterClass(classId, {});
  for (const GUID& classId : classIds) EXPECT_FALSE(CreateObject<ITestFirst>(classId));
}

// An object that may have something to start, and that may fail the question whether it has.
class MaybeRunnable final : public Object<IRunnableObject> {
 public:
  MaybeRunnable(HRESULT asked, HRESULT started) : asked_(asked), started_(started) {}

  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (iid != IRunnableObject::kIid || asked_ == S_OK) return Object::QueryInterface(iid, out);
    *out = nullptr;
    return asked_;
  }

  HRESULT Run() override {
    ++runs;
    return started_;
  }

  int runs = 0;

 private:
  const HRESULT asked_;
  const HRESULT started_;
};

// Starting an object runs it where it answers for IRunnableObject, and gives what the run gives. An object with nothing
// to start, or none, starts at once; an answer that is neither notes a failure, and the object still counts as started.
TEST(ClassTable, AnObjectIsStartedWhereItHasSomethingToStart) {
  const struct {
    HRESULT asked;
    HRESULT started;
    HRESULT expected;
    int runs;
    HRESULT noted;
  } cases[] = {
      {S_OK, S_OK, S_OK, 1, S_OK},
      {S_OK, E_NOTIMPL, E_NOTIMPL, 1, S_OK},
      {E_NOINTERFACE, E_NOTIMPL, S_OK, 0, S_OK},
      {E_INVALIDARG, E_NOTIMPL, S_OK, 0, E_INVALIDARG},
  };
  for (const auto& c : cases) {
    const FailureRecord record;
    const auto object = MakeObject<MaybeRunnable>(c.asked, c.started);
    EXPECT_EQ(OleRun(Query<IUnknown>(object).Get()), c.expected);
    EXPECT_EQ(object->runs, c.runs);
    EXPECT_EQ(record.FirstFailure(), c.noted);
    EXPECT_EQ(object->AddRef(), 2U);
    object->Release();
  }
  const FailureRecord record;
  EXPECT_EQ(OleRun(nullptr), S_OK);
  EXPECT_TRUE(record.IsClean());
}

// Noted answers each status as it came and notes it, in every open record, exactly where the record's own Note does:
// every failure but a missing interface.
TEST(FailureRecord, NotedNotesWhatTheRecordItselfWouldNote) {
  const HRESULT statuses[] = {S_OK, S_FALSE, E_NOINTERFACE, E_INVALIDARG, E_NOTIMPL, E_FAIL, MakeStatus(0x80000000)};
  for (const HRESULT first : statuses) {
    for (const HRESULT second : statuses) {
      const FailureRecord outerByCall;
      const FailureRecord innerByCall;
      EXPECT_EQ(Noted(first), first);
      EXPECT_EQ(Noted(second), second);
      const HRESULT noted[] = {innerByCall.FirstFailure(), outerByCall.FirstFailure()};
      const bool clean = innerByCall.IsClean();
      const FailureRecord byRecord;
      FailureRecord::Note(first);
      FailureRecord::Note(second);
      EXPECT_EQ(noted[0], byRecord.FirstFailure()) << first << " then " << second;
      EXPECT_EQ(noted[1], byRecord.FirstFailure());
      EXPECT_EQ(clean, byRecord.IsClean());
      const auto fails = [](HRESULT status) { return Failed(status) && status != E_NOINTERFACE; };
      EXPECT_EQ(clean, !fails(first) && !fails(second));
    }
  }
}

TEST(Text, SurvivesBothEncodingsAndReplacesWhatIsBroken) {
  EXPECT_EQ(Widen("aé€🚋"), u"aé€🚋");
  EXPECT_EQ(Narrow(u"aé€🚋"), "aé€🚋");
  EXPECT_EQ(Widen("\xC0\xAF|\xE2\x82|\xFF"), u"\uFFFD|\uFFFD|\uFFFD");
  EXPECT_EQ(Narrow(std::u16string{0xD800, u'x'}), "\uFFFDx");
}

// Small blocks share slabs and reuse freed ones. However blocks of every size come and go, each one stays as it was
// written, aligned as the heap aligns, as a block of its own from the heap would.
TEST(SmallBlocks, EveryBlockKeepsWhatWasWrittenWhileOthersComeAndGo) {
  struct Live {
    unsigned char* block;
    size_t bytes;
    unsigned char fill;
  };
  std::mt19937 random(4);
  std::vector<Live> live;
  size_t made = 0;
  size_t kept = 0;
  const auto check = [&](const Live& entry) {
    kept += std::all_of(entry.block, entry.block + entry.bytes, [&](unsigned char byte) { return byte == entry.fill; });
    GiveSmallBlock(entry.block, entry.bytes);
  };
  for (int step = 0; step < 50000; ++step) {
    if (!live.empty() && random() % 5 < 2) {
      const size_t at = random() % live.size();
      check(live[at]);
      live[at] = live.back();
      live.pop_back();
      continue;
    }
    const size_t bytes = random() % (kLargestSmallBlock + 40);
    auto* const block = static_cast<unsigned char*>(TakeSmallBlock(bytes));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__, 0U);
    const auto fill = static_cast<unsigned char>(random());
    std::fill_n(block, bytes, fill);
    live.push_back({block, bytes, fill});
    ++made;
  }
  for (const Live& entry : live) check(entry);
  EXPECT_EQ(kept, made);
}

// Threads that run one after another reuse the slabs of those before them, so that the number of slabs stops growing
// after the first thread or two. A few blocks of each thread stay taken until the main thread gives them back, and
// keep what was written in them.
TEST(SmallBlocks, ThreadsThatFollowOneAnotherReuseTheSameSlabs) {
  struct Live {
    unsigned char* block;
    size_t bytes;
    unsigned char fill;
  };
  const auto churn = [](std::vector<Live>& keep) {
    std::mt19937 random(7);
    std::vector<Live> live;
    for (int step = 0; step < 6000; ++step) {
      if (!live.empty() && random() % 3 == 0) {
        const size_t at = random() % live.size();
        GiveSmallBlock(live[at].block, live[at].bytes);
        live[at] = live.back();
        live.pop_back();
        continue;
      }
      const size_t bytes = 1 + random() % kLargestSmallBlock;
      auto* const block = static_cast<unsigned char*>(TakeSmallBlock(bytes));
      if (!block) return;
      const auto fill = static_cast<unsigned char>(random());
      std::fill_n(block, bytes, fill);
      live.push_back({block, bytes, fill});
    }
    for (size_t at = 0; at < live.size(); ++at) {
      if (at % 400 == 0) {
        keep.push_back(live[at]);
      } else {
        GiveSmallBlock(live[at].block, live[at].bytes);
      }
    }
  };
  std::vector<Live> kept;
  std::vector<size_t> slabs;
  for (int thread = 0; thread < 20; ++thread) {
    std::jthread(churn, std::ref(kept)).join();
    slabs.push_back(SmallBlockSlabCount());
  }
  // The blocks that stay taken need less than one slab of their own over all threads.
  ASSERT_LT(kept.size() * kLargestSmallBlock, size_t{64} << 10U);
  EXPECT_LE(slabs.back(), slabs[1] + 1) << ::testing::PrintToString(slabs);
  size_t intact = 0;
  for (const Live& entry : kept) {
    intact +=
        std::all_of(entry.block, entry.block + entry.bytes, [&](unsigned char byte) { return byte == entry.fill; });
    GiveSmallBlock(entry.block, entry.bytes);
  }
  EXPECT_EQ(intact, kept.size());
}

// Blocks that one thread takes and others free come back into use: from a thread that frees them and ends without
// ever taking one, and from a thread that frees them and stays, beyond the few that it may keep.
TEST(SmallBlocks, BlocksFreedOnAThreadThatTakesNoneComeBackIntoUse) {
  constexpr size_t kBytes = 48;
  constexpr size_t kBlocks = 20'000;  // several slabs' worth
  const auto takeAll = [] {
    std::vector<void*> blocks(kBlocks);
    for (void*& block : blocks) block = TakeSmallBlock(kBytes);
    return blocks;
  };
  const auto freeAll = [](const std::vector<void*>& blocks) {
    for (void* block : blocks) GiveSmallBlock(block, kBytes);
  };
  std::vector<void*> blocks;
  std::jthread([&] { blocks = takeAll(); }).join();
  std::jthread(freeAll, std::cref(blocks)).join();
  const size_t afterEnd = SmallBlockSlabCount();
  std::jthread([&] { blocks = takeAll(); }).join();
  EXPECT_EQ(SmallBlockSlabCount(), afterEnd);

  std::jthread(freeAll, std::cref(blocks)).join();
  std::jthread([&] { blocks = takeAll(); }).join();
  const size_t beforeStay = SmallBlockSlabCount();
  std::binary_semaphore freed(0);
  std::binary_semaphore done(0);
  std::jthread staying([&] {
    freeAll(blocks);
    freed.release();
    done.acquire();
  });
  freed.acquire();
  std::jthread([&] { blocks = takeAll(); }).join();
  // The staying thread keeps at most a slab or two of them.
  EXPECT_LE(SmallBlockSlabCount(), beforeStay + 2);
  done.release();
  staying.join();
  std::jthread(freeAll, std::cref(blocks)).join();
}

// A thread that frees many more blocks than a shelf holds, and takes as many again, round after round, gets distinct
// blocks that it had before, without new slabs.
TEST(SmallBlocks, BlocksFreedBeyondAShelfComeBackEachOnce) {
  std::jthread([] {
    constexpr size_t kBytes = 200;
    constexpr size_t kBlocks = 9'000;
    std::vector<void*> blocks(kBlocks);
    for (void*& block : blocks) block = TakeSmallBlock(kBytes);
    ASSERT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), kBlocks);
    const size_t slabs = SmallBlockSlabCount();
    for (int round = 0; round < 3; ++round) {
      for (void* block : blocks) GiveSmallBlock(block, kBytes);
      for (void*& block : blocks) block = TakeSmallBlock(kBytes);
      EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), kBlocks);
    }
    EXPECT_EQ(SmallBlockSlabCount(), slabs);
    for (void* block : blocks) GiveSmallBlock(block, kBytes);
  }).join();
}

// Short texts share slabs and reuse freed blocks. However texts of every length come and go, in any order and on
// several threads, each one keeps what it was given, as a block of its own from the heap would.
TEST(Text, EveryTextKeepsItsOwnUnitsWhileOthersComeAndGo) {
  const auto churn = [](unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::pair<BSTR, std::u16string>> live;
    size_t made = 0;
    size_t kept = 0;
    for (int step = 0; step < 20000; ++step) {
      if (!live.empty() && random() % 5 < 2) {
        const size_t at = random() % live.size();
        kept += TextOf(live[at].first) == live[at].second;
        SysFreeString(live[at].first);
        live[at] = live.back();
        live.pop_back();
        continue;
      }
      std::u16string text(random() % 90, u' ');
      for (char16_t& unit : text) unit = static_cast<char16_t>(random());
      const BSTR copy = SysAllocString(text);
      if (!copy) return false;
      live.emplace_back(copy, std::move(text));
      ++made;
    }
    for (const auto& [copy, text] : live) {
      kept += TextOf(copy) == text && copy[text.size()] == u'\0';
      SysFreeString(copy);
    }
    return kept == made;
  };
  std::array<bool, 3> kept{};
  {
    std::jthread second([&] { kept[1] = churn(2); });
    std::jthread third([&] { kept[2] = churn(3); });
    kept[0] = churn(1);
  }
  EXPECT_THAT(kept, ::testing::Each(true));
  SysFreeString(nullptr);
  EXPECT_EQ(TextOf(nullptr), u"");
}

TEST(Variant, AMissingValueEqualsNothing) {
  EXPECT_NE(Variant::Null(), Variant::Null());
  EXPECT_NE(Variant(), Variant());
  EXPECT_EQ(Variant(2), Variant(2.0));
  EXPECT_NE(Variant(2), Variant(u"2"));
}

TEST(Point, SimplifyingALineKeepsWhatLiesBeyondTheOffset) {
  Points line = {{0, 0}, {2, 0.4}, {4, 0}, {5, 3}, {6, 0}, {8, -0.4}, {10, 0}};
  EXPECT_EQ(WKSPoint::DouglasPoiker(7, line.data(), 0.5), 5);
  line.resize(WKSPoint::MoveNonEmptyPoints(7, line.data()));
  EXPECT_THAT(line, ArePoints({{0, 0}, {4, 0}, {5, 3}, {6, 0}, {10, 0}}));
}

// Bit for bit, for lists with empty points, zeros of either sign, infinities and points anywhere, from an empty box
// and into one that holds points already.
TEST(Envelope, OfALineIsWhatIncludingEachPointInTurnMakes) {
  std::mt19937 engine(23);
  const double special[] = {0.0,
                            -0.0,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest()};
  const auto coordinate = [&] {
    return engine() % 4 == 0 ? special[engine() % std::size(special)]
                             : std::uniform_real_distribution<double>(-10, 10)(engine);
  };
  for (int trial = 0; trial < 2'000; ++trial) {
    Points points(engine() % 7);
    for (WKSPoint& point : points) point = {coordinate(), coordinate()};
    WKSEnvelope expected;
    for (const WKSPoint point : points) expected.Include(point);
    const WKSEnvelope found = WKSEnvelope::Of(points);
    EXPECT_EQ(std::memcmp(&found, &expected, sizeof found), 0) << trial;

    // United into a box that holds points already, it widens that box as including the points in turn would.
    WKSEnvelope start;
    for (int i = static_cast<int>(engine() % 3); i > 0; --i) start.Include({coordinate(), coordinate()});
    WKSEnvelope widened = start;
    for (const WKSPoint point : points) widened.Include(point);
    WKSEnvelope united = start;
    united.Unite(found);
    EXPECT_EQ(std::memcmp(&united, &widened, sizeof united), 0) << trial;
  }
}

}  // namespace
}  // namespace tevrin::test
