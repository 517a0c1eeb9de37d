// The cache manager: keys, deletions, window walks with and without intersection, the accept
// callback, and the cache file written, read back, and refused whole when short or damaged.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "layerstore/cache_manager.h"
#include "utils/atomic_save.h"
#include "utils/exception.h"

namespace cache_manager_test {

// Exercises the cache manager through its result codes, then the skip list on its own. Unit builds
// an object's window and key, Add stores it, and Walk gathers the keys that a window search
// returns, so most tests fill a manager, change it and compare the walks. The file tests save a
// manager and load it into another, or damage the saved bytes one place at a time. Each test
// builds its own managers, and the file names carry the process id, so tests share no state.
TCacheUnitInfo Unit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::uint64_t key) {
  TCacheUnitInfo u{x0, y0, x1, y1, key, {}};
  std::memcpy(u.User, "userdata", 8);
  return u;
}

// The unit is a copy and the data is often a temporary string, and both end with the call or soon
// after it. Tests that read an object back later therefore also show that the manager keeps copies
// of its own. Empty data is passed as null with size 0.
int Add(CCacheManager& m, TCacheUnitInfo u, const std::string& data = "", bool original = false) {
  return m.Add(&u, data.empty() ? nullptr : const_cast<char*>(data.data()), data.size(), original);
}

// Runs a walk to NoMore and returns the keys as a set, so callers compare results without regard
// to order. A refused object is stepped over, and a code other than Ok or NotAccepted fails the
// test.
std::set<std::uint64_t> Walk(CCacheManager& m, TQuadWindow w, bool intersect) {
  std::set<std::uint64_t> keys;
  TCacheUnitInfo* info;
  void* data;
  unsigned long size;
  for (int rc = m.GetFirstObject(&w, intersect, &info, &data, &size); rc != cache_result::NoMore;
       rc = m.GetNextObject(&info, &data, &size)) {
    EXPECT_TRUE(rc == cache_result::Ok || rc == cache_result::NotAccepted) << rc;
    if (rc == cache_result::Ok) keys.insert(info->Key);
  }
  return keys;
}

// The process id keeps test runs that go on at the same time from writing to the same file.
std::string TempFile(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("cache-manager-") + std::to_string(::getpid()) + "-" + name))
      .string();
}

TEST(CacheManager, KeysAreWholeSixtyFourBitValues) {
  CCacheManager m;
  ASSERT_EQ(Add(m, Unit(0, 0, 1, 1, 7), "first"), cache_result::Ok);
  // The same key with another window is still a duplicate: the key alone identifies an object.
  EXPECT_EQ(Add(m, Unit(5, 5, 6, 6, 7), "second"), cache_result::Exists);
  // Keys that differ only above bit 31 are different objects.
  EXPECT_EQ(Add(m, Unit(5, 5, 6, 6, 7 + (1ULL << 32)), "third"), cache_result::Ok);
  TCacheUnitInfo* info;
  void* data;
  unsigned long size;
  // The refused second Add must have changed neither the data nor the window, so "first" and an
  // XMin of 0 are still there.
  ASSERT_EQ(m.Get(7, &info, &data, &size), cache_result::Ok);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "first");
  EXPECT_EQ(info->XMin, 0);
  ASSERT_EQ(m.Get(7 + (1ULL << 32), &info, &data, &size), cache_result::Ok);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "third");
  EXPECT_EQ(m.GetCount(), 2);
  EXPECT_EQ(m.Get(8, &info, &data, &size), cache_result::KeyNotFound);
}

TEST(CacheManager, DeletionsAndFlags) {
  CCacheManager m;
  // With flags 0, Is asks only whether the key is present.
  EXPECT_FALSE(m.Is(1, 0));
  // An empty manager answers Empty, while a key missing from a filled one gives KeyNotFound, as
  // the second PhysDelete of 2 below shows.
  EXPECT_EQ(m.PhysDelete(1), cache_result::Empty);
  ASSERT_EQ(Add(m, Unit(0, 0, 2, 2, 1), "o", true), cache_result::Ok);
  ASSERT_EQ(Add(m, Unit(10, 0, 12, 2, 2), "n"), cache_result::Ok);
  // An object added as original can't be removed physically. LogDelete hides it from walks
  // instead, and UnDelete brings it back, so the walks give {2} and then {1, 2}.
  EXPECT_EQ(m.PhysDelete(1), cache_result::Original);
  EXPECT_TRUE(m.Is(1, cache_flag::Original));
  EXPECT_EQ(m.LogDelete(1), cache_result::Ok);
  EXPECT_EQ(m.LogDelete(1), cache_result::AlreadyDeleted);
  EXPECT_EQ(Walk(m, {0, 0, 20, 20}, false), (std::set<std::uint64_t>{2}));
  EXPECT_EQ(m.UnDelete(1), cache_result::Ok);
  EXPECT_EQ(m.UnDelete(1), cache_result::NotDeleted);
  EXPECT_EQ(Walk(m, {0, 0, 20, 20}, false), (std::set<std::uint64_t>{1, 2}));
  EXPECT_EQ(m.PhysDelete(2), cache_result::Ok);
  EXPECT_EQ(m.PhysDelete(2), cache_result::KeyNotFound);
  // Only object 1 is left. Object 2 reached x = 12, so an extent still counting it would end at 12
  // and not at 2.
  EXPECT_EQ(m.GetCount(), 1);
  TQuadWindow extent;
  ASSERT_EQ(m.GetExtent(&extent), cache_result::Ok);
  EXPECT_EQ(extent.XMax, 2);  // the removed object no longer counts
}

TEST(CacheManager, UpdateMovesTheWindowAndReplacesData) {
  CCacheManager m;
  ASSERT_EQ(Add(m, Unit(0, 0, 1, 1, 5), "old", true), cache_result::Ok);
  // The key 5 picks the object to update, and the window is the new one it gets.
  TCacheUnitInfo moved = Unit(100, 100, 101, 101, 5);
  ASSERT_EQ(m.Update(&moved, nullptr, 0), cache_result::Ok);
  // The object must leave its old place in the window order as well as appear in the new one, so
  // both places are searched.
  EXPECT_TRUE(Walk(m, {0, 0, 10, 10}, true).empty());
  EXPECT_EQ(Walk(m, {90, 90, 110, 110}, true), (std::set<std::uint64_t>{5}));
  // New data of an original object is taken, not silently dropped.
  std::string data = "new data";
  ASSERT_EQ(m.Update(&moved, data.data(), data.size()), cache_result::Ok);
  TCacheUnitInfo* info;
  void* got;
  unsigned long size;
  ASSERT_EQ(m.Get(5, &info, &got, &size), cache_result::Ok);
  EXPECT_EQ(std::string(static_cast<char*>(got), size), "new data");
  EXPECT_TRUE(m.Is(5, cache_flag::Original | cache_flag::Changed));
  // Update does not add: a key that is not present is reported and not inserted.
  TCacheUnitInfo unknown = Unit(0, 0, 1, 1, 6);
  EXPECT_EQ(m.Update(&unknown, nullptr, 0), cache_result::KeyNotFound);
}

TEST(CacheManager, WindowWalks) {
  CCacheManager m;
  // A wide object left of the window, one inside, one sharing the window's lower-left corner,
  // one touching its top edge and one far away.
  ASSERT_EQ(Add(m, Unit(-50, 10, 12, 12, 1)), cache_result::Ok);
  ASSERT_EQ(Add(m, Unit(20, 20, 25, 25, 2)), cache_result::Ok);
  ASSERT_EQ(Add(m, Unit(10, 10, 11, 11, 3)), cache_result::Ok);
  ASSERT_EQ(Add(m, Unit(30, 40, 31, 45, 4)), cache_result::Ok);
  ASSERT_EQ(Add(m, Unit(500, 500, 501, 501, 5)), cache_result::Ok);
  // With intersect set, touching is enough: object 1 reaches x = 12 inside the first window, and
  // object 4 starts at its top edge, y = 40. Without it the whole object must lie inside, which
  // drops 1 (from x = -50) and 4 (up to y = 45). The third window starts at x = 13, just past
  // object 1, and finds nothing. The last one meets object 5 in the single point (501, 501).
  struct Case {
    TQuadWindow w;
    bool intersect;
    std::set<std::uint64_t> keys;
  } cases[] = {
      {{10, 10, 40, 40}, true, {1, 2, 3, 4}},
      {{10, 10, 40, 40}, false, {2, 3}},
      {{13, 0, 19, 9}, true, {}},
      {{-100, -100, 1000, 1000}, false, {1, 2, 3, 4, 5}},
      {{501, 501, 600, 600}, true, {5}},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(m, c.w, c.intersect), c.keys) << c.w.XMin;

  // Two cursors walk independently.
  CCacheFind a(&m), b(&m);
  TCacheUnitInfo* info;
  void* data;
  unsigned long size;
  // Only objects 2 and 3 lie wholly in this window, so each cursor has two objects to give before
  // NoMore.
  TQuadWindow w{10, 10, 40, 40};
  ASSERT_EQ(a.GetFirstObject(&w, false, &info, &data, &size), cache_result::Ok);
  const std::uint64_t firstA = info->Key;
  // Starting b while a is in the middle of its walk must give b the same first object, and a must
  // then go on to the other one.
  ASSERT_EQ(b.GetFirstObject(&w, false, &info, &data, &size), cache_result::Ok);
  EXPECT_EQ(info->Key, firstA);
  ASSERT_EQ(a.GetNextObject(&info, &data, &size), cache_result::Ok);
  EXPECT_NE(info->Key, firstA);
  EXPECT_EQ(a.GetNextObject(&info, &data, &size), cache_result::NoMore);
  // A cursor without a manager is refused when it is made, not at its first search.
  EXPECT_THROW(CCacheFind(nullptr), Exception);
}

TEST(CacheManager, AcceptCallbackRefusesOneAndTheWalkGoesOn) {
  // The callback refuses key 2 alone. The three objects are single points at x = 1, 2 and 3, all
  // inside the window searched below.
  CCacheManager m([](TCacheUnitInfo* u, void*) { return u->Key != 2; });
  for (std::uint64_t k = 1; k <= 3; ++k)
    ASSERT_EQ(Add(m, Unit(static_cast<int>(k), 0, static_cast<int>(k), 0, k)), cache_result::Ok);
  TCacheUnitInfo* info;
  void* data;
  unsigned long size;
  TQuadWindow w{0, 0, 10, 10};
  ASSERT_EQ(m.GetFirstObject(&w, false, &info, &data, &size), cache_result::Ok);
  EXPECT_EQ(info->Key, 1u);
  // The refused object takes up a step of its own and isn't skipped silently. A caller that
  // stopped at the first code other than Ok would miss object 3, so a walk must go on until
  // NoMore.
  EXPECT_EQ(m.GetNextObject(&info, &data, &size), cache_result::NotAccepted);
  ASSERT_EQ(m.GetNextObject(&info, &data, &size), cache_result::Ok);
  EXPECT_EQ(info->Key, 3u);
  EXPECT_EQ(m.GetNextObject(&info, &data, &size), cache_result::NoMore);
}

TEST(CacheManager, FileRoundTripDropsNewDeletedObjects) {
  const std::string path = TempFile("roundtrip");
  CCacheManager m;
  ASSERT_EQ(Add(m, Unit(0, 0, 1, 1, 1), "kept", true), cache_result::Ok);
  // Object 2 is not original, so once it is deleted logically the save has no reason to keep it.
  // Object 3 goes through the file without data.
  ASSERT_EQ(Add(m, Unit(2, 2, 3, 3, 2), "gone"), cache_result::Ok);
  ASSERT_EQ(Add(m, Unit(4, 4, 5, 5, 3)), cache_result::Ok);
  ASSERT_EQ(m.LogDelete(2), cache_result::Ok);
  ASSERT_EQ(m.SaveToFile(path.c_str(), false), cache_result::Ok);

  CCacheManager loaded;
  ASSERT_EQ(loaded.LoadFromFile(path.c_str()), cache_result::Ok);
  // Objects 1 and 3 come back, and only 1 is still marked original.
  EXPECT_EQ(loaded.GetCount(), 2);
  EXPECT_FALSE(loaded.Is(2, 0));
  EXPECT_TRUE(loaded.Is(1, cache_flag::Original));
  EXPECT_FALSE(loaded.Is(3, cache_flag::Original));
  TCacheUnitInfo* info;
  void* data;
  unsigned long size;
  ASSERT_EQ(loaded.Get(1, &info, &data, &size), cache_result::Ok);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "kept");
  // The 8 user bytes have no end mark, so they are compared as raw memory.
  EXPECT_EQ(std::memcmp(info->User, "userdata", 8), 0);
  EXPECT_EQ(Walk(loaded, {0, 0, 10, 10}, false), (std::set<std::uint64_t>{1, 3}));
  std::filesystem::remove(path);

  // A save that cannot replace its target (a folder in its place) fails and leaves nothing beside.
  const std::filesystem::path blocked = TempFile("blocked");
  // The inner folder makes the target a folder with content, and its survival shows that the
  // failed save left the target alone.
  std::filesystem::create_directories(blocked / "inside");
  EXPECT_EQ(m.SaveToFile(blocked.c_str(), true), cache_result::WriteError);
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
  EXPECT_TRUE(atomic_save::TempsOf(blocked).empty());
  std::filesystem::remove_all(blocked);
}

TEST(CacheManager, ShortOrDamagedFilesAreRefusedWhole) {
  const std::string path = TempFile("damaged");
  CCacheManager source;
  ASSERT_EQ(Add(source, Unit(0, 0, 1, 1, 1), "abcdef"), cache_result::Ok);
  ASSERT_EQ(Add(source, Unit(2, 2, 3, 3, 2), "ghij"), cache_result::Ok);
  ASSERT_EQ(source.SaveToFile(path.c_str(), true), cache_result::Ok);
  std::string good;
  {
    std::ifstream in(path, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Works on a copy of the good bytes, so each case has just one damaged place.
  auto patched = [&](std::size_t at, std::uint32_t value) {
    std::string s = good;
    std::memcpy(s.data() + at, &value, 4);
    return s;
  };
  std::string duplicate = good;  // the second record gets the first one's key
  // The file starts with a 4-byte count, and each record has 40 bytes before its data, with the
  // key at 16. The first record holds the 6 bytes "abcdef", so the second starts at 4 + 40 + 6 =
  // 50 and its key is at 66, while the first key is at 20.
  std::memcpy(duplicate.data() + 4 + 40 + 6 + 16, good.data() + 4 + 16, 8);
  // Within a record the flags are at 32 and the data size at 36, hence the offsets after the
  // 4-byte count. The cut case takes 3 of the 4 bytes of "ghij", so the last record's data ends
  // early.
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  } cases[] = {
      {"empty", "", cache_result::ReadError},
      {"cut in a record", good.substr(0, good.size() - 3), cache_result::ReadError},
      {"huge count", patched(0, 0x7FFFFFFF), cache_result::ReadError},
      {"negative count", patched(0, 0xFFFFFFFF), cache_result::ReadError},
      {"data size past the end", patched(4 + 36, 0xFFFFFF00u), cache_result::ReadError},
      {"bad flags", patched(4 + 32, 0x100), cache_result::ReadError},
      {"trailing bytes", good + "x", cache_result::ReadError},
      {"duplicate key", duplicate, cache_result::Exists},
  };
  for (const Case& c : cases) {
    {
      // The inner block closes the stream, so the bytes are written out before LoadFromFile opens
      // the file.
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    CCacheManager m;
    // Key 99 is in none of the files. Finding it alone afterwards shows that a failed load neither
    // cleared the manager nor left some of the file's records in it, even when the fault comes in
    // the second record.
    ASSERT_EQ(Add(m, Unit(9, 9, 9, 9, 99), "before"), cache_result::Ok);
    EXPECT_EQ(m.LoadFromFile(path.c_str()), c.code) << c.name;
    // The store keeps what it held.
    EXPECT_EQ(m.GetCount(), 1) << c.name;
    EXPECT_TRUE(m.Is(99, 0)) << c.name;
  }
  CCacheManager m;
  // A missing file has a code of its own, apart from ReadError for one that is there but damaged.
  EXPECT_EQ(m.LoadFromFile((path + ".missing").c_str()), cache_result::FileNotFound);
  // The manager is still empty after the failed load, and an empty one is not saved.
  EXPECT_EQ(m.SaveToFile(path.c_str(), true), cache_result::Empty);
  EXPECT_THROW(CCacheManager::Throw(cache_result::ReadError), Exception);
  EXPECT_NO_THROW(CCacheManager::Throw(cache_result::Ok));
  std::filesystem::remove(path);
}

TEST(SkipList, LevelsStayBoundedAndVary) {
  CSkipList list;
  // The keys are small integers stored in the pointers themselves, so the comparison must not
  // dereference them.
  list.Create([](void* a, void* b) {
    const auto x = reinterpret_cast<std::intptr_t>(a), y = reinterpret_cast<std::intptr_t>(b);
    return x < y ? -1 : (x == y ? 0 : 1);
  });
  std::set<int> levels;
  for (std::intptr_t k = 1; k <= 5002; ++k) {
    TSkipList* node = nullptr;
    // 7 and 5003 have no common factor, so k * 7 % 5003 gives each number from 1 to 5002 once, in
    // mixed order: k = 1 gives 7 and k = 715 gives 2. No Add meets a duplicate, and no key is 0,
    // which SetFilter would take as null.
    ASSERT_TRUE(list.Add(reinterpret_cast<void*>(k * 7 % 5003), nullptr, &node));
    levels.insert(node->Level);
  }
  EXPECT_LE(list.Get_Level(), CSkipList::kMaxLevel);
  // The generator is seeded from the clock, so exact levels can't be expected. About half the
  // nodes stay at level 0 and a quarter at level 1, so 5002 of them all but surely show more than
  // three levels.
  EXPECT_GT(levels.size(), 3u);
  // In order after random inserts, and deletes keep the order.
  for (std::intptr_t k = 2; k <= 5002; k += 2) ASSERT_TRUE(list.Delete(reinterpret_cast<void*>(k)));
  void* value;
  TSkipList* cursor = nullptr;
  // Key 1 is odd and so was not deleted. As the smallest key it starts the walk at the first node.
  ASSERT_TRUE(list.SetFilter(reinterpret_cast<void*>(1), &cursor));
  std::intptr_t last = 0;
  int n = 0;
  for (TSkipList* at = cursor; at; at = cursor) {
    const auto key = reinterpret_cast<std::intptr_t>(at->Key);
    EXPECT_GT(key, last);
    EXPECT_EQ(key % 2, 1);
    last = key;
    ++n;
    // Next sets the cursor to null after the last node, which ends the loop. The node's key is
    // read before this call because the cursor moves on.
    list.Next(&value, &cursor);
  }
  // Half of the 5002 keys were even and are gone, which leaves 2501.
  EXPECT_EQ(n, 2501);
}

}  // namespace cache_manager_test
