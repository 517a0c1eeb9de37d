// TDynArray: growth in 8 KB steps with Count following the block, item moves, the cursor and its
// end, and the blob round trip through the memory stream.
#include "utils/dyn_array.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "utils/assertion.h"
#include "utils/transform_helpers.h"

namespace dyn_array_test {

// An array of chars, so that an order of items reads as a word.
void Fill(TDynArray& a, const std::string& word) {
  // Add gets the address of a loop variable that is reused for the next letter, so the array has
  // to copy the bytes at once.
  for (char c : word) a.Add(&c);
}

// Count equals the number of bytes only for items of size 1. The length is given because the block
// has no closing zero.
std::string Word(const TDynArray& a) { return std::string(static_cast<const char*>(a.Memory()), a.Count()); }

TEST(DynArray, SetItemBeyondTheEndGrowsCount) {
  // The constructor takes the item size in bytes, then the starting count.
  TDynArray a(4, 0);
  const std::int32_t v = 42;
  // Index 5 in an empty array makes six items, 24 bytes, not just one.
  a.Set_Item(5, &v);
  EXPECT_EQ(a.Count(), 6);
  EXPECT_EQ(a.Size(), 24);
  std::int32_t out = 0;
  a.Get_Item(5, &out);
  EXPECT_EQ(out, 42);
  // Reading does not grow the array: index 6 equals Count and is refused.
  EXPECT_THROW(a.Get_Item(6, &out), EAssertionFailed);
}

TEST(DynArray, NegativeIndexesAreRefused) {
  TDynArray a(1, 0);
  Fill(a, "abc");
  char c = 'x';
  EXPECT_THROW(a.Get_Item(-1, &c), EAssertionFailed);
  EXPECT_THROW(a.Set_Item(-1, &c), EAssertionFailed);
  EXPECT_THROW(a.Delete(-1), EAssertionFailed);
  EXPECT_THROW(a.Move(-1, 2), EAssertionFailed);
  EXPECT_THROW(a.CopyToPtr(&c, -1, 1), EAssertionFailed);
  // A refused call must leave the items as they were.
  EXPECT_EQ(Word(a), "abc");
}

// Move takes the item out and puts it back so that it ends at the second index: Move(0, 3) turns
// ABCD into BCDA, while Exchange(0, 3) swaps the two ends and gives DBCA.
TEST(DynArray, InsertDeleteAndMove) {
  struct Case {
    const char* name;
    void (*apply)(TDynArray&);
    const char* expected;
  } cases[] = {
      {"insert at last index",
       [](TDynArray& a) {
         char c = 'X';
         // The new item takes the given index and the old one moves up, so D goes from 3 to 4.
         a.Insert(3, &c);
       },
       "ABCXD"},
      {"insert at 0",
       [](TDynArray& a) {
         char c = 'X';
         a.Insert(0, &c);
       },
       "XABCD"},
      {"insert past end",
       [](TDynArray& a) {
         char c = 'X';
         // An index equal to Count is allowed and appends.
         a.Insert(4, &c);
       },
       "ABCDX"},
      {"delete last", [](TDynArray& a) { a.Delete(3); }, "ABC"},
      {"delete first", [](TDynArray& a) { a.Delete(0); }, "BCD"},
      {"move 2 3", [](TDynArray& a) { a.Move(2, 3); }, "ABDC"},
      {"move 0 3", [](TDynArray& a) { a.Move(0, 3); }, "BCDA"},
      {"move 3 0", [](TDynArray& a) { a.Move(3, 0); }, "DABC"},
      {"move 1 1", [](TDynArray& a) { a.Move(1, 1); }, "ABCD"},
      {"exchange 0 3", [](TDynArray& a) { a.Exchange(0, 3); }, "DBCA"},
      {"reverse", [](TDynArray& a) { a.Reverse(); }, "DCBA"},
  };
  for (const Case& c : cases) {
    TDynArray a(1, 0);
    Fill(a, "ABCD");
    c.apply(a);
    EXPECT_EQ(Word(a), c.expected) << c.name;
    // Item operations keep the stream's byte size in step with Count; loading a blob or writing to
    // the stream need not.
    EXPECT_EQ(a.Size(), a.Count() * a.ItemSize()) << c.name;
  }
}

// With an odd count the middle item stays in place; empty and single-item arrays come back
// unchanged.
TEST(DynArray, ReverseOfShortAndOddLists) {
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"", ""}, {"A", "A"}, {"AB", "BA"}, {"ABC", "CBA"}, {"ABCDE", "EDCBA"}}) {
    TDynArray a(1, 0);
    Fill(a, in);
    a.Reverse();
    EXPECT_EQ(Word(a), out);
  }
}

TEST(DynArray, CopiesForwardAndReversed) {
  TDynArray a(1, 0);
  Fill(a, "ABCDE");
  char buffer[4] = {};
  // The arguments after the buffer are the first index and the number of items.
  a.CopyToPtr(buffer, 1, 3);
  EXPECT_EQ(std::string(buffer, 3), "BCD");
  a.ReverseCopyToPtr(buffer, 1, 3);
  EXPECT_EQ(std::string(buffer, 3), "DCB");
  // Items 3 to 5 are asked for, but the last index is 4; copying out does not grow the array as
  // copying in does.
  EXPECT_THROW(a.CopyToPtr(buffer, 3, 3), EAssertionFailed);

  a.CopyFromPtr("xyz", 4, 3);  // grows to start + n
  EXPECT_EQ(Word(a), "ABCDxyz");
  // The source is written backwards over the first three items, and D and the rest stay.
  a.ReverseCopyFromPtr("123", 0, 3);
  EXPECT_EQ(Word(a), "321Dxyz");
}

TEST(DynArray, CursorReachesTheEndAndStopsThere) {
  TDynArray a(1, 0);
  Fill(a, "ABC");
  a.First();
  EXPECT_TRUE(a.BOL());
  EXPECT_EQ(*static_cast<char*>(a.Current()), 'A');
  a.Last();
  EXPECT_EQ(a.CurrentIndex(), 2);
  // Stepping past the last item is allowed once. The cursor is then at the end, where there is no
  // current item and the index reads -1.
  a.Next();
  EXPECT_TRUE(a.EOL());
  EXPECT_EQ(a.CurrentIndex(), -1);
  EXPECT_THROW(a.Next(), EAssertionFailed);
  EXPECT_THROW(a.Current(), EAssertionFailed);
  // From the end, stepping back lands on the last item.
  a.Previous();
  EXPECT_EQ(*static_cast<char*>(a.Current()), 'C');
  // Pos moves the cursor as well as returning the item's address, as the next line shows.
  EXPECT_EQ(*static_cast<char*>(a.Pos(1)), 'B');
  EXPECT_EQ(a.CurrentIndex(), 1);
  a.First();
  EXPECT_THROW(a.Previous(), EAssertionFailed);

  a.Last();
  a.Set_Count(1);  // a cursor beyond the new end moves to the end
  EXPECT_TRUE(a.EOL());
  TDynArray empty(1, 0);
  EXPECT_THROW(empty.Last(), EAssertionFailed);
  EXPECT_THROW(empty.LastPtr(), EAssertionFailed);
}

TEST(DynArray, GrowsInEightKilobyteStepsKeepingItems) {
  TDynArray a(4, 0);
  std::vector<std::int32_t> expected;
  for (std::int32_t i = 0; i < 3000; ++i) {
    // Neighbouring values differ, so an item lost or shifted when the block grows would show in
    // the comparison below.
    const std::int32_t v = i * 7 - 11;
    a.Add(&v);
    expected.push_back(v);
  }
  EXPECT_EQ(a.Count(), 3000);
  EXPECT_EQ(a.Capacity(), 16384);  // 12000 bytes rounded up to 8192 steps
  EXPECT_EQ(std::memcmp(a.Memory(), expected.data(), 12000), 0);
  // Emptying the array also gives up the whole block.
  a.Set_Count(0);
  EXPECT_EQ(a.Capacity(), 0);
}

// Ten bytes hold two whole items of four. The two bytes left over remain in Size but are not
// counted as an item.
TEST(DynArray, LoadingABlobSetsCountFromItsSize) {
  TDynArray a(4, 0);
  const char bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  a.LoadFromBuffer(bytes, 10);
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(a.Size(), 10);
  EXPECT_EQ(a.Position(), 0);
}

TEST(DynArray, BlobRoundTripOfPoints) {
  TDynArray points(sizeof(TUPoint), 0);
  for (int i = 0; i < 5000; ++i) {
    // Multiples of 0.125 are exact in binary at this size, so the loaded values can be compared
    // without a tolerance.
    const TUPoint p{4700000.0 + i * 0.125, 8500000.0 - i};
    points.Add(&p);
  }
  // The blob is cut by Size, which is in bytes, not by Count.
  const std::string blob(static_cast<const char*>(points.Memory()), points.Size());
  TDynArray loaded(sizeof(TUPoint), 0);
  loaded.LoadFromBuffer(blob.data(), static_cast<std::int64_t>(blob.size()));
  ASSERT_EQ(loaded.Count(), 5000);
  for (int i : {0, 1, 2500, 4999}) {
    TUPoint p{};
    loaded.Get_Item(i, &p);
    EXPECT_EQ(p.x, 4700000.0 + i * 0.125);
    EXPECT_EQ(p.y, 8500000.0 - i);
  }
}

TEST(DynArray, StreamWritesChangeCountOnlyWhenTheBlockGrows) {
  TDynArray a(4, 1);
  ASSERT_EQ(a.Capacity(), 8192);
  const std::int32_t v = 5;
  // The end is at byte 4, after the one item, so the write brings Size to 8.
  a.Seek(0, TMemoryStream::Origin::End);
  a.Write(&v, 4);  // inside the capacity: the stream grows, Count does not
  EXPECT_EQ(a.Size(), 8);
  EXPECT_EQ(a.Count(), 1);
  std::vector<char> big(9000, 'x');
  a.Seek(0, TMemoryStream::Origin::Begin);
  a.Write(big.data(), 9000);  // past the capacity: Count follows the requested capacity
  // The count comes from the 9000 bytes asked for, giving 2250, not from the rounded capacity of
  // 16384, which would give 4096.
  EXPECT_EQ(a.Count(), 9000 / 4);
  EXPECT_EQ(a.Capacity(), 16384);
}

// In a process whose blocks may be at most 1 GB, asks for 3.2 GB; exits 0 when the array is unchanged.
[[noreturn]] void GrowBeyondTheAddressSpace() {
#if !defined(__SANITIZE_ADDRESS__)
  rlimit limit{};
  // The limit holds for the whole process and cannot be raised again by an ordinary user, so this
  // function belongs in a child process.
  limit.rlim_cur = limit.rlim_max = 1L << 30;
  setrlimit(RLIMIT_AS, &limit);
#endif
  TDynArray a(16, 10);
  try {
    // 200 million items of 16 bytes are 3.2 GB, over the 1 GB limit.
    a.Set_Count(200000000);
  } catch (const Exception&) {
    // Ten items of 16 bytes are 160. Exit code 2 means the failure changed the array; 3, below,
    // means that no exception came.
    _exit(a.Count() == 10 && a.Size() == 160 ? 0 : 2);
  }
  _exit(3);
}

TEST(DynArrayDeathTest, FailedGrowthLeavesTheArrayAsItWas) {
  // This style starts the test program anew for the child instead of only forking it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
  // The address sanitizer takes the address space for its shadow at start and dies when a lowered
  // limit denies it more; its allocator refuses the big block instead, in the child it starts anew.
  const char* inherited = std::getenv("ASAN_OPTIONS");
  // The text is copied before setenv, which may invalidate the pointer from getenv.
  const std::string options = inherited ? inherited : "";
  // The additions come after the inherited options, so those stay in force for the child.
  setenv("ASAN_OPTIONS", (options + ":allocator_may_return_null=1:max_allocation_size_mb=1024").c_str(), 1);
#endif
  EXPECT_EXIT(GrowBeyondTheAddressSpace(), ::testing::ExitedWithCode(0), "");
#if defined(__SANITIZE_ADDRESS__)
  // The child has finished by now; the variable goes back to its former state, including not being
  // set at all.
  if (inherited)
    setenv("ASAN_OPTIONS", options.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
#endif
}

TEST(DynArray, ConstructorChecksItemSize) {
  EXPECT_THROW(TDynArray(0, 0), EAssertionFailed);
  // A size of 3 shows that items are packed without padding: four take 12 bytes.
  TDynArray a(3, 4);
  EXPECT_EQ(a.Count(), 4);
  EXPECT_EQ(a.Size(), 12);
  EXPECT_THROW(a.Set_Count(-1), EAssertionFailed);
}

}  // namespace dyn_array_test
