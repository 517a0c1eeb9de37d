// The in-house containers: growth and shrink by step, first-match lookups, hash buckets of texts,
// the lists' quicksort.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/base/containers/hash_storage.h"
#include "app/core/base/containers/nx_ptr.h"
#include "app/core/base/containers/obj_array.h"
#include "app/core/base/containers/obj_stack.h"
#include "app/core/base/containers/sorted_array.h"

namespace containers_test {

TEST(ObjArray, GrowsByStepAndGivesBackAWholeStepOfSlack) {
  CObjArray<std::string> a(3);
  EXPECT_EQ(a.Capacity(), 0u);
  EXPECT_EQ(a.Add("a"), 0);
  EXPECT_EQ(a.Capacity(), 3u) << "a fresh array allocates one step";
  for (const char* s : {"b", "c", "d"}) a.Add(s);
  EXPECT_EQ(a.Capacity(), 6u);
  a.RemoveAt(0);  // 3 of 6 in use: a whole step of slack goes
  EXPECT_EQ(a.Capacity(), 3u);
  EXPECT_EQ(a.Count(), 3u);
  EXPECT_EQ(a[0], "b");
  EXPECT_EQ(a[2], "d");
  a.RemoveAt(1);  // 2 of 3: less than a step of slack
  EXPECT_EQ(a.Capacity(), 3u);
  EXPECT_EQ(a[1], "d") << "the order of the rest is kept";
  a.RemoveAll();
  EXPECT_EQ(a.Count(), 0u);
  EXPECT_EQ(a.Capacity(), 0u);
}

TEST(ObjArray, RemovingTheOnlyElementKeepsTheBlock) {
  CObjArray<int> a(1);
  a.Add(7);
  a.RemoveAt(0);
  EXPECT_EQ(a.Count(), 0u);
  EXPECT_EQ(a.Capacity(), 1u);
  EXPECT_EQ(a.Add(8), 0);
  EXPECT_EQ(a.Capacity(), 1u);
}

TEST(ObjArray, IndexOfGivesTheFirstOfEqualValues) {
  CObjArray<int> a;
  for (int v : {5, 9, 5, 9}) a.Add(v);
  EXPECT_EQ(a.IndexOf(9), 1);
  EXPECT_EQ(a.IndexOf(5), 0);
  EXPECT_EQ(a.IndexOf(4), -1);
}

TEST(ObjStack, LastInFirstOut) {
  CObjStack<int> s;
  for (int v : {1, 2, 3}) s.Push(v);
  EXPECT_EQ(s.Peek(0), 3);
  EXPECT_EQ(s.Peek(2), 1);
  EXPECT_EQ(s.Pop(), 3);
  EXPECT_EQ(s.Count(), 2u);
  s.RemoveAll();
  EXPECT_EQ(s.Count(), 0u);
}

TEST(HashStorage, TextKeysHashToTheSignedSumOfTheirBytes) {
  struct Case {
    std::string key;
    std::int32_t sum;
  };
  const Case cases[] = {
      {"", 0},
      {"AB", 65 + 66},
      {"\xC0", -64},                               // a byte above 127 adds a negative value
      {"\xD0\x90\xD0\x91", -48 - 112 - 48 - 111},  // "АБ" as UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(_HashHelper<std::string>{}(c.key), static_cast<std::uint32_t>(c.sum)) << c.key;
  CHashStorage<int, std::string> table(101);
  EXPECT_EQ(table.BucketOf("\xC0"), static_cast<std::uint32_t>(-64) % 101u) << "the sum read as unsigned";
}

TEST(HashStorage, KeysOfOneBucketAreToldApartAndTheFirstOfTwinsWins) {
  CHashStorage<int, std::string> table(101);
  table.Add("София", 1);
  table.Add("яифоС", 2);  // the same letters: the same bucket
  table.Add("София", 3);  // a second pair of the key, never reached
  EXPECT_EQ(table.BucketOf("София"), table.BucketOf("яифоС"));
  EXPECT_EQ(*table.Find("София"), 1);
  EXPECT_EQ(*table.Find("яифоС"), 2);
  EXPECT_EQ(table.ItemCount(), 3u);
  EXPECT_EQ(table.Collisions(), 2u);
  EXPECT_EQ(table.Find("Пловдив"), table.EmptyItem());
  EXPECT_EQ(*table.EmptyItem(), 0);
}

TEST(HashStorage, IntegerAndWideKeys) {
  CHashStorage<std::string, long long> table(4093);
  table.Add(0x100000005LL, "high");
  table.Add(5, "low");
  EXPECT_EQ(table.BucketOf(0x100000005LL), table.BucketOf(5)) << "the low 32 bits make the hash";
  EXPECT_EQ(*table.Find(0x100000005LL), "high") << "the whole key is compared";
  EXPECT_EQ(*table.Find(5), "low");
  EXPECT_TRUE(table.Find(6)->empty());
}

// A map of 100 000 properties: by the sum of their bytes their numbers fall into some 300 values,
// a few thousand keys each to walk at every lookup; spread, a bucket holds a few dozen.
TEST(HashStorage, CadastralNumbersSpreadOverTheBuckets) {
  CHashStorage<int, std::string, _SpreadTextHash> spread(4093);
  CHashStorage<int, std::string> summed(4093);
  std::vector<int> spreadLoad(spread.BucketCount()), summedLoad(summed.BucketCount());
  for (int i = 0; i < 100000; ++i) {
    const std::string number = std::to_string(i / 1000 + 1) + "." + std::to_string(i % 1000 + 1);
    ++spreadLoad[spread.BucketOf(number)];
    ++summedLoad[summed.BucketOf(number)];
    spread.Add(number, i);
  }
  EXPECT_LT(*std::max_element(spreadLoad.begin(), spreadLoad.end()), 60);
  EXPECT_GT(*std::max_element(summedLoad.begin(), summedLoad.end()), 1000);
  EXPECT_EQ(*spread.Find("57.321"), 56320);
  EXPECT_EQ(*spread.Find("100.1000"), 99999);
  EXPECT_EQ(spread.Find("101.1"), spread.EmptyItem());
  EXPECT_EQ(spread.ItemCount(), 100000u);
}

struct Entry {
  int key;
  char tag;
  bool operator<(const Entry& other) const { return key < other.key; }
};

TEST(SortedArray, SortsOnlyWhenForced) {
  NxSortedArray<Entry> list;
  list.SetGrowth(1000);
  for (const Entry& e : {Entry{3, 'a'}, Entry{1, 'b'}, Entry{2, 'c'}, Entry{1, 'd'}, Entry{0, 'e'}}) list.Add(e);
  list.Sort(false);
  EXPECT_EQ(list[0].tag, 'a') << "a list counts as sorted until its order key changes";
  list.Sort(true);
  std::string keys;
  for (const Entry& e : list) keys += std::to_string(e.key);
  EXPECT_EQ(keys, "01123");
  list.Reverse();
  EXPECT_EQ(list[0].key, 3);
}

TEST(NxPtr, FreesWhatItHoldsAndNothingForNull) {
  const NxPtr<std::string> none(nullptr);
  EXPECT_EQ(none.get(), nullptr);
  const NxPtr<char[]> text(new char[4]{'a', 'b', 'c', 0});
  EXPECT_STREQ(text.get(), "abc");
}

}  // namespace containers_test
