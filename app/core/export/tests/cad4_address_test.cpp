// The address list and the key lists of the CAD4 table pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/export/cad4_address_data.h"
#include "app/core/export/cad4_table_keys.h"

namespace cad4_address_test {

struct Address {
  std::int32_t post, street;
  std::string number, block, entrance;
};

TEST(Cad4AddressList, EachDistinctAddressGetsTheNextCodeAndARepeatedOneItsFirstCode) {
  struct Case {
    Address address;
    std::int32_t code;
  };
  const std::vector<Case> cases = {
      {{1000, 101, "5", "Б", "А"}, 1},
      {{1000, 101, "5", "Б", "А"}, 1},        // the same address
      {{1000, 101, "5", "Б", "Б"}, 2},        // another entrance
      {{1000, 101, "5", "б", "А"}, 3},        // letter case counts
      {{1000, 0, "5", "Б", "А"}, 4},          // no street
      {{2147483647, 101, "5", "Б", "А"}, 5},  // no post code
      {{1000, 101, "", "", ""}, 6},
      {{1000, 101, "5", "Б", "Б"}, 2},
      {{1000, 101, "", "", ""}, 6},
      // Texts that would run together are still told apart.
      {{1000, 101, "5Б", "", "А"}, 7},
      {{1000, 101, "5", "БА", ""}, 8},
  };
  CExportAddressList list;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Address& a = cases[i].address;
    EXPECT_EQ(cases[i].code, list.CodeOf(a.post, a.street, a.number, a.block, a.entrance)) << "case " << i;
  }
  ASSERT_EQ(8u, list.Entries().size());
  for (std::size_t i = 0; i < list.Entries().size(); ++i) {
    const CExportAddressData& entry = list.Entries()[i];
    EXPECT_EQ(static_cast<std::int32_t>(i) + 1, entry.code);
    EXPECT_TRUE(entry.subNumber.empty());
    EXPECT_EQ(0, entry.reserved);
    EXPECT_EQ(0.0, entry.beginDate);
    EXPECT_EQ(0.0, entry.endDate);
  }
  EXPECT_EQ("БА", list.Entries()[7].block);
}

TEST(Cad4AddressList, ManyAddressesKeepTheirCodes) {
  CExportAddressList list;
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(i + 1, list.CodeOf(1000, i % 7, std::to_string(i), "", ""));
  for (int i = 19999; i >= 0; --i) ASSERT_EQ(i + 1, list.CodeOf(1000, i % 7, std::to_string(i), "", ""));
  EXPECT_EQ(20000u, list.Entries().size());
}

TEST(Cad4TableKeys, APairIsFoundOnlyUnderItsOwnLayer) {
  CAD4TableKeys keys;
  for (const CAD4ExportTableValue v : {CAD4ExportTableValue{2, 5}, {0, 7}, {0, 5}, {2, 5}}) keys.Add(v);
  keys.Sort();
  struct Case {
    CAD4ExportTableValue key;
    bool found;
  };
  for (const Case& c :
       {Case{{0, 5}, true}, {{2, 5}, true}, {{0, 7}, true}, {{2, 7}, false}, {{18, 5}, false}, {{0, 6}, false}})
    EXPECT_EQ(c.found, keys.Contains(c.key)) << c.key.LID << "," << c.key.ID;
  EXPECT_EQ(4u, keys.Keys().size()) << "duplicates are kept";
}

TEST(Cad4WrittenTexts, TextsAreComparedByteForByte) {
  CAD4WrittenTexts written(100);
  written.insert("ab12");
  written.insert("7001011234");
  EXPECT_TRUE(written.count("ab12"));
  EXPECT_FALSE(written.count("AB12")) << "letter case counts";
  EXPECT_FALSE(written.count("ba12")) << "the same bytes in another order are another text";
  EXPECT_FALSE(written.count("7001011243"));
  EXPECT_FALSE(written.count("")) << "the empty text is a text of its own";
}

}  // namespace cad4_address_test
