// The layer-kind table: rows by LID, folders with leading zeros, the defaults of a new layer.
#include "app/core/document/layer_kind_table.h"

#include <gtest/gtest.h>

#include <string>

namespace layer_kind_table_test {

TEST(LayerKindTable, RowsStandAtTheirLid) {
  for (int i = 0; i < kLayerKindCount; ++i) {
    EXPECT_EQ(LayerKindTable[i].lid, i);
    char folder[8];
    std::snprintf(folder, sizeof folder, "%03d/", i);
    EXPECT_STREQ(LayerKindTable[i].folder, folder);
  }
  EXPECT_STREQ(LayerKindTable[7].folder, "007/");
  EXPECT_STREQ(LayerKindTable[16].name, "Рисунки");
  EXPECT_EQ(LayerKindTable[17].kindCode, 4);
  EXPECT_EQ(LayerKindTable[18].kindCode, 1);
}

TEST(LayerKindTable, IndexOfLid) {
  struct Case {
    int lid, index;
  };
  for (const Case& c : {Case{0, 0}, {19, 19}, {20, -1}, {-1, -1}, {1000, -1}})
    EXPECT_EQ(GetLayerKindIndex(c.lid), c.index) << c.lid;
}

TEST(LayerKindTable, DefaultsOfANewLayer) {
  EXPECT_EQ(kDefaultLayerScale, 1000);
  EXPECT_EQ(kDefaultScanResolution, 200);
  EXPECT_EQ(kDefaultRasterColorCount, 256);
  EXPECT_EQ(kDefaultViewScale, 1000);
}

}  // namespace layer_kind_table_test
