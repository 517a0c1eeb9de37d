// Palettes: the default palettes, the nearest entry and its tie rule, the spread choice of
// ReducePalette, colour mapping with and without weight, relation tables and compaction, and the
// removal of unused colours from an image.
#include <gtest/gtest.h>

#include "bitmap_fixture.h"
#include "rasterkit/hpalette.h"

namespace palette_test {

using namespace raster_test;

// Takes red, green, blue in reading order and stores them in the blue-first order of RGBQUAD, so
// the expected colours below can be read as usual.
RGBQUAD Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {b, g, r, 0}; }

TEST(PaletteTest, DefaultPalettes) {
  EXPECT_TRUE(DIBitmap_cl::BasePalette(24).empty());
  EXPECT_EQ(DIBitmap_cl::BasePalSize(24), 0);
  const auto one = DIBitmap_cl::BasePalette(1);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[1], Rgb(255, 255, 255));
  const auto four = DIBitmap_cl::BasePalette(4);
  ASSERT_EQ(four.size(), 16u);
  EXPECT_EQ(four[9], Rgb(64, 128, 128));
  EXPECT_EQ(four[15], Rgb(0, 64, 128));
  const auto eight = DIBitmap_cl::BasePalette(8);
  ASSERT_EQ(eight.size(), 256u);
  struct Entry {
    int index;
    RGBQUAD colour;
  };
  // The sampled indices fit groups of seven that start at 1: red, blue, magenta, green, yellow,
  // cyan, grey, as 246 to 252 show. The level is 5 at index 1 and 124 at 120, a step of 7 per
  // group; the next group, at 127, has 132. Index 124 stands out: its place in the group would be
  // yellow, but it holds the grey 128.
  for (const Entry& e : {Entry{0, Rgb(0, 0, 0)}, Entry{1, Rgb(5, 0, 0)}, Entry{7, Rgb(5, 5, 5)},
                         Entry{120, Rgb(124, 0, 0)}, Entry{124, Rgb(128, 128, 128)}, Entry{126, Rgb(124, 124, 124)},
                         Entry{127, Rgb(132, 0, 0)}, Entry{246, Rgb(251, 0, 0)}, Entry{247, Rgb(0, 0, 251)},
                         Entry{248, Rgb(251, 0, 251)}, Entry{249, Rgb(0, 251, 0)}, Entry{250, Rgb(251, 251, 0)},
                         Entry{251, Rgb(0, 251, 251)}, Entry{252, Rgb(251, 251, 251)}, Entry{255, Rgb(255, 255, 255)}})
    EXPECT_EQ(eight[e.index], e.colour) << e.index;
  EXPECT_NE(eight[253], Rgb(0, 0, 0));  // defined, not left over
}

TEST(PaletteTest, NearestEntryTakesTheFirstOfEqualDistances) {
  const RGBQUAD p[4] = {Rgb(10, 0, 0), Rgb(0, 10, 0), Rgb(0, 0, 10), Rgb(0, 10, 0)};
  const HPalette_cl palette(4, p);
  // Black is 100 away from each of the four entries, so the first wins. For (0, 5, 5) entries 1
  // and 2 tie at 50 and entry 1 is taken; entry 3 repeats entry 1 and is never the answer here.
  EXPECT_EQ(DIBitmap_cl::ClosestRGBQUAD(palette, Rgb(0, 0, 0)), 0);
  EXPECT_EQ(DIBitmap_cl::ClosestRGBQUAD(palette, Rgb(0, 9, 0)), 1);
  EXPECT_EQ(DIBitmap_cl::ClosestRGBQUAD(palette, Rgb(0, 5, 5)), 1);
  EXPECT_EQ(DIBitmap_cl::ClosestRGBQUAD(palette, Rgb(1, 1, 9)), 2);
  // An empty palette also answers 0, so the result alone does not prove that an entry exists.
  EXPECT_EQ(DIBitmap_cl::ClosestRGBQUAD(HPalette_cl(0, nullptr), Rgb(1, 1, 9)), 0);
  // The arguments go in pairs, one per channel: (10 - 7)² + (0 - 4)² + 0 = 25.
  EXPECT_EQ(DIBitmap_cl::CalcDist(10, 7, 0, 4, 255, 255), 25u);
}

TEST(PaletteTest, MaximalEntry) {
  const RGBQUAD p[4] = {Rgb(0, 0, 0), Rgb(10, 10, 10), Rgb(200, 0, 0), Rgb(100, 100, 100)};
  // The second argument is the number of entries already chosen at the front, the third the size
  // of the palette. From black, (200, 0, 0) is 40000 away and grey 100 only 30000, though the grey
  // has the larger channel sum.
  EXPECT_EQ(DIBitmap_cl::MaximalRGBQUAD(p, 1, 4), 2);  // farthest from black in squared distance
  // With no candidate left the result is the palette size, one past the last valid index, so it
  // must be checked before use.
  EXPECT_EQ(DIBitmap_cl::MaximalRGBQUAD(p, 4, 4), 4);
  // A repeat of a chosen colour is not taken while another candidate scores below 2^30.
  const RGBQUAD r[3] = {Rgb(50, 50, 50), Rgb(50, 50, 50), Rgb(60, 50, 50)};
  EXPECT_EQ(DIBitmap_cl::MaximalRGBQUAD(r, 1, 3), 2);
  // Four chosen neighbours at distance 1 sum to 4 x 2^30: in 32 bits that wraps to 0 and would
  // take the nearest candidate for the farthest.
  const RGBQUAD n[6] = {Rgb(0, 1, 1), Rgb(1, 0, 1), Rgb(1, 1, 0), Rgb(1, 1, 2), Rgb(1, 1, 1), Rgb(255, 255, 255)};
  // Entry 4 differs from each of the four chosen colours by one step in one channel, while entry 5
  // is more than 190000 away from each of them.
  EXPECT_EQ(DIBitmap_cl::MaximalRGBQUAD(n, 4, 6), 5);
}

TEST(PaletteTest, ReducePalette) {
  std::vector<RGBQUAD> p = {Rgb(255, 255, 255), Rgb(120, 120, 120), Rgb(10, 0, 0), Rgb(250, 250, 250), Rgb(0, 0, 200)};
  const std::vector<RGBQUAD> original = p;
  // Asking for as many colours as there are leaves the order untouched.
  DIBitmap_cl::ReducePalette(5, p.data(), 5);
  EXPECT_EQ(p, original);
  // For a single colour, the entry nearest black is swapped to the front: entries 0 and 2 change
  // places and the rest stay. The palette is reordered in place and keeps all five entries.
  DIBitmap_cl::ReducePalette(5, p.data(), 1);
  const std::vector<RGBQUAD> blackFirst = {Rgb(10, 0, 0), Rgb(120, 120, 120), Rgb(255, 255, 255), Rgb(250, 250, 250),
                                           Rgb(0, 0, 200)};
  EXPECT_EQ(p, blackFirst);
  p = original;
  DIBitmap_cl::ReducePalette(5, p.data(), 3);
  // Nearest black first, then the farthest from it (white), then the one farthest from both.
  EXPECT_EQ(p[0], Rgb(10, 0, 0));
  EXPECT_EQ(p[1], Rgb(255, 255, 255));
  // Blue beats grey 120 although the grey's nearest chosen colour is slightly farther off (40900
  // against 40100). The distance to white counts as well, and there blue has 133075 and the grey
  // 54675.
  EXPECT_EQ(p[2], Rgb(0, 0, 200));
}

TEST(PaletteTest, ColorMap) {
  std::vector<RGBQUAD> target = {Rgb(0, 0, 0), Rgb(100, 100, 100), Rgb(255, 0, 0)};
  const RGBQUAD source[4] = {Rgb(90, 90, 90), Rgb(110, 100, 100), Rgb(100, 120, 100), Rgb(5, 5, 5)};
  std::uint16_t relation[4];
  std::vector<RGBQUAD> kept = target;
  // With weight 0 the target palette is left alone and only the relation table is filled, one
  // target index for each source colour.
  DIBitmap_cl::ColorMap(3, kept.data(), 4, source, 0, relation);
  EXPECT_EQ(kept, target);
  EXPECT_EQ(std::vector<std::uint16_t>(relation, relation + 4), (std::vector<std::uint16_t>{1, 1, 1, 0}));
  // The weight is how many times the entry's own colour counts in the mean. For entry 1 green is
  // (100 + 90 + 100 + 120) / 4 = 102.5 and blue 390 / 4 = 97.5, both cut to whole numbers.
  DIBitmap_cl::ColorMap(3, target.data(), 4, source, 1, relation);
  // Entry 1 takes the mean of itself and its three colours; entry 0 of itself and one (count 2 > 1);
  // entry 2 received nothing and keeps its colour.
  EXPECT_EQ(target[1], Rgb(100, 102, 97));
  EXPECT_EQ(target[0], Rgb(2, 2, 2));
  EXPECT_EQ(target[2], Rgb(255, 0, 0));
  std::vector<RGBQUAD> heavy = {Rgb(0, 0, 0), Rgb(100, 100, 100)};
  const RGBQUAD one[1] = {Rgb(120, 120, 120)};
  DIBitmap_cl::ColorMap(2, heavy.data(), 1, one, 3, relation);
  EXPECT_EQ(heavy[1], Rgb(105, 105, 105));  // (3 x 100 + 120) / 4
}

TEST(PaletteTest, RelationTableNeeded) {
  auto b = InMemory(8, 2, 2);
  const auto base = DIBitmap_cl::BasePalette(8);
  DIBitmap_st d;
  d.bitCount = 8;
  d.colourCount = 256;
  d.palette = base.data();
  // Equal depth, equal count and equal colours let indices be copied as they are, so no table is
  // needed.
  EXPECT_FALSE(DIBitmap_cl::isRelTableNeeded(*b, d));
  d.colourCount = 255;
  EXPECT_TRUE(DIBitmap_cl::isRelTableNeeded(*b, d));
  auto changed = base;
  // One flipped bit in one entry is enough to require a table. The description holds only a
  // pointer, so the changed palette must outlive the calls that use it.
  changed[77].rgbGreen ^= 1;
  d.colourCount = 256;
  d.palette = changed.data();
  EXPECT_TRUE(DIBitmap_cl::isRelTableNeeded(*b, d));
  // A 24-bit image on either side has no indices to translate, so the differing palette no longer
  // matters.
  d.bitCount = 24;
  EXPECT_FALSE(DIBitmap_cl::isRelTableNeeded(*b, d));
  EXPECT_FALSE(DIBitmap_cl::isRelTableNeeded(*InMemory(24, 1, 1), d));
}

TEST(PaletteTest, OptimPalKeepsUsedEntriesInOrder) {
  std::vector<RGBQUAD> p(8);
  for (int i = 0; i < 8; ++i) p[i] = Rgb(static_cast<std::uint8_t>(i * 10), 0, 0);
  // The table uses entries 5 and 2 only. They are kept in palette order, not in order of first
  // use, so 2 becomes 0 and 5 becomes 1, and the table is rewritten in place to match.
  std::uint16_t relation[5] = {5, 2, 5, 5, 2};
  std::vector<RGBQUAD> result;
  DIBitmap_cl::OptimPal(8, p.data(), 5, relation, result);
  EXPECT_EQ(result, (std::vector<RGBQUAD>{p[2], p[5]}));
  EXPECT_EQ(std::vector<std::uint16_t>(relation, relation + 5), (std::vector<std::uint16_t>{1, 0, 1, 1, 0}));
}

TEST(PaletteTest, CheckPalSize) {
  struct Case {
    std::uint8_t bits;
    std::uint16_t count;
    bool passes;
  };
  // A count of 0 passes at 8, 16 and 24 bits. Otherwise the limit is two to the power of the
  // depth, 17 being one too many at 4 bits, while a 1-bit palette with a single entry is refused
  // as well.
  for (const Case& c : {Case{1, 1, false}, Case{1, 2, true}, Case{4, 16, true}, Case{4, 17, false}, Case{8, 256, true},
                        Case{8, 0, true}, Case{24, 0, true}, Case{24, 1, false}, Case{16, 0, true}})
    EXPECT_EQ(Failure([&] { DIBitmap_cl::CheckPalSize(c.bits, c.count); }).first, c.passes ? 0 : 5)
        << int(c.bits) << " " << c.count;
}

TEST(PaletteTest, OptimizePaletteDropsUnusedColours) {
  TempFolder folder;
  auto b = InMemory(8, 6, 3);
  b->SetDIBpixels(Pixel_un::FromIndex(200), 0, 0, 0, 0, 0);
  // The image has 6 x 3 = 18 pixels, so one change leaves 17 of index 200.
  b->SetPixel(1, 4, Pixel_un::FromIndex(17));
  const std::vector<int> frequencies = b->ColorFrequence();
  EXPECT_EQ(frequencies[200], 17);
  EXPECT_EQ(frequencies[17], 1);
  // The name picks the storage of the result: an empty one gives an image in memory, another a
  // file-backed one. Colours and pixels must come out the same.
  for (const NxString& name : {NxString(), NxString(folder.File("optimised.bmp").c_str())}) {
    std::unique_ptr<DIBitmap_cl> result;
    b->OptimizePalette(result, name);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->IsFileBacked(), name.len() > 0);
    ASSERT_EQ(result->GetDIBnumColors(), 2);
    EXPECT_EQ(result->GetDIBpalette()[0], b->GetDIBpalette()[17]);
    EXPECT_EQ(result->GetDIBpalette()[1], b->GetDIBpalette()[200]);
    EXPECT_EQ(result->GetPixel(1, 4).Index(), 0);
    EXPECT_EQ(result->GetPixel(2, 5).Index(), 1);
  }
  auto full = InMemory(1, 9, 1);
  full->SetPixel(0, 3, Pixel_un::FromIndex(1));
  std::unique_ptr<DIBitmap_cl> copy;
  full->OptimizePalette(copy, NxString());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetDIBnumColors(), 2);
  EXPECT_EQ(copy->GetPixel(0, 3).Index(), 1);
  // The pointer starts out set, so the check below proves that a 24-bit source, which has no
  // palette to reduce, resets it.
  std::unique_ptr<DIBitmap_cl> none = std::make_unique<DIBitmap_cl>();
  InMemory(24, 2, 2)->OptimizePalette(none, NxString());
  EXPECT_FALSE(none);
}

}  // namespace palette_test
