// Raster-tile and image tables: tiles round trip at every colour depth, compressed when that is
// shorter and raw otherwise; damaged blocks are errors; tile searches; image data blocks.
#include <gtest/gtest.h>

#include <random>

#include "layer_fixture.h"
#include "layerstore/layer_errors.h"
#include "layerstore/tile_block.h"
#include "map_fixture.h"
#include "platform/db/table.h"

namespace raster_tables_test {

using namespace map_test;

// Tests how raster tiles and image data are packed, stored and read back. Test rows are made
// through Fill and a Maker, then read through the layer's own RS and IX primitives. StoredBlob and
// Overwrite go round those primitives with a table handle of their own, so a test can see the
// stored bytes as they are, or replace them and watch the primitive's answer. The tile_block
// functions are also tested alone, on plain buffers.
std::string StoredBlob(TLayer& layer, const char* table, int field, int info) {
  db::Table t(layer.Get_Database(), table);
  t.open();
  EXPECT_TRUE(t.locate({"Info"}, {db::Value(info)}));
  return t.field(field).value().rawText();
}

// A failed ASSERT leaves only this helper, not the test that called it. The row is found by its
// Info number and only the one field is changed.
void Overwrite(TLayer& layer, const char* table, int field, int info, const std::string& bytes) {
  db::Table t(layer.Get_Database(), table);
  t.open();
  ASSERT_TRUE(t.locate({"Info"}, {db::Value(info)}));
  t.edit();
  t.field(field).setBytes(bytes);
  t.post();
}

// Each row is padded to a multiple of 4 bytes. Ten pixels at 24 bits take 30 bytes, padded to 32,
// so three rows need 96; 33 pixels at 1 bit take 5 bytes, padded to 8, so two rows need 16. A
// width of zero gives size 0, and a depth of 16 bits is refused with an error.
TEST(TileBlock, RawSizes) {
  struct Case {
    int width, height, bits, size;
  } cases[] = {{10, 3, 24, 96}, {10, 3, 1, 12}, {10, 3, 4, 24}, {10, 3, 8, 36},
               {1, 1, 1, 4},    {33, 2, 1, 16}, {0, 5, 24, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(tile_block::RawSize(c.width, c.height, c.bits), c.size)
        << c.width << "x" << c.height << "@" << c.bits;
  EXPECT_EQ(layer_test::ErrorCode([] { tile_block::RawSize(4, 4, 16); }),
            layer_error::kUnsupportedColors);
}

TEST(TileBlock, BoundedCompressAndExactExpand) {
  std::string zeros(1000, '\0');
  std::string out(1000, '\0');
  const int c = tile_block::Compress(zeros.data(), 1000, out.data(), 1000);
  ASSERT_GT(c, 0);
  ASSERT_LT(c, 1000);
  // Output that does not fit the given bound is reported as -1, not by an error, so a caller can
  // fall back to storing the raw bytes.
  EXPECT_EQ(tile_block::Compress(zeros.data(), 1000, out.data(), 3), -1);
  // The buffer is filled with 'x' so that the comparison with zeros can hold only if Expand wrote
  // all 1000 bytes.
  std::string back(1000, 'x');
  tile_block::Expand(back.data(), 1000, out.data(), c);
  EXPECT_EQ(back, zeros);
  // Too short, too long, cut or garbage: never a silent wrong result.
  EXPECT_EQ(layer_test::ErrorCode([&] { tile_block::Expand(back.data(), 999, out.data(), c); }),
            layer_error::kDatabaseDamaged);
  // The packed data holds exactly 1000 bytes. A target of 999 is too small and one of 1001 cannot
  // be filled, and both count as damage: the expected size must match exactly.
  std::string bigger(1001, '\0');
  EXPECT_EQ(layer_test::ErrorCode([&] { tile_block::Expand(bigger.data(), 1001, out.data(), c); }),
            layer_error::kDatabaseDamaged);
  EXPECT_EQ(
      layer_test::ErrorCode([&] { tile_block::Expand(back.data(), 1000, out.data(), c - 2); }),
      layer_error::kDatabaseDamaged);
  EXPECT_EQ(layer_test::ErrorCode([&] { tile_block::Expand(back.data(), 1000, "garbage!", 8); }),
            layer_error::kDatabaseDamaged);
}

class RasterTablesTest : public MapFixture {};

TEST_F(RasterTablesTest, TilesRoundTripAtEveryDepth) {
  // The fixed seed gives the same noise on each run, so whether it compresses does not vary
  // between runs.
  std::mt19937 random(3);
  for (int bits : {1, 4, 8, 24}) {
    const std::string path =
        MakeLayer(folder_ + "d" + std::to_string(bits) + "/", 0, nullptr, bits);
    TLayer layer(path.c_str(), 0);
    ASSERT_EQ(layer.Get_RasterColorBits(), bits);
    const int w = 37, h = 11;
    // For 37 pixels a row takes 8 bytes at 1 bit, 20 at 4, 40 at 8 and 112 at 24 bits, so the 11
    // rows give 88, 220, 440 and 1232 bytes.
    const int raw = tile_block::RawSize(w, h, bits);
    std::vector<std::uint8_t> noise(static_cast<std::size_t>(raw)),
        plain(static_cast<std::size_t>(raw), 0x11);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    Made n{}, p{};
    Fill(layer, [&](Maker& m) {
      n = m.Tile({0, 0}, w, h, noise);
      p = m.Tile({100, 0}, w, h, plain);
    });
    // Noise does not compress: stored raw. A plain tile is stored compressed.
    EXPECT_EQ(StoredBlob(layer, "RS", rs_field::RSDIBdata, n.info).size(),
              static_cast<std::size_t>(raw))
        << bits;
    EXPECT_LT(StoredBlob(layer, "RS", rs_field::RSDIBdata, p.info).size(),
              static_cast<std::size_t>(raw))
        << bits;
    // Closing the tables ends the use of the primitives that wrote the tiles; the primitive for
    // reading is fetched from the layer again.
    layer.ClosePrimTables();
    auto* rs = static_cast<TPrimitiveRS*>(layer.Get_Prim(7));
    for (const auto& [made, pixels] : {std::pair{n, &noise}, std::pair{p, &plain}}) {
      ASSERT_TRUE(rs->FindRecord(made.info));
      const TBitmapInfoHeader info = rs->Get_BitmapInfo();
      EXPECT_EQ(info.biWidth, w);
      EXPECT_EQ(info.biHeight, h);
      EXPECT_EQ(info.biBitCount, bits);
      EXPECT_EQ(info.biSizeImage, static_cast<std::uint32_t>(raw));
      // The palette has 2, 16 or 256 entries for 1, 4 or 8 bits; 24-bit pixels carry their colour
      // themselves and need none.
      EXPECT_EQ(info.biClrUsed, bits == 24 ? 0u : (1u << bits));
      const auto* got = static_cast<const std::uint8_t*>(rs->Get_DIBits());
      EXPECT_TRUE(std::equal(pixels->begin(), pixels->end(), got)) << bits;
    }
    // The pointer is dropped before the tables close and the database disconnects, since the next
    // depth works on a layer in another folder.
    rs = nullptr;
    layer.ClosePrimTables();
    db::Database::open(path)->disconnect();
  }
}

TEST_F(RasterTablesTest, DamagedTilesAreErrors) {
  const std::string path = MakeLayer(folder_ + "r/", 0, nullptr, 8);
  TLayer layer(path.c_str(), 0);
  std::vector<std::uint8_t> plain(static_cast<std::size_t>(tile_block::RawSize(64, 64, 8)), 5);
  Made t{};
  Fill(layer, [&](Maker& m) { t = m.Tile({0, 0}, 64, 64, plain); });
  const std::string good = StoredBlob(layer, "RS", rs_field::RSDIBdata, t.info);
  // The raw size is 64 x 64 = 4096 bytes. A blob shorter than that is taken as compressed, so each
  // of these goes through expansion and must fail there.
  struct Case {
    const char* name;
    std::string blob;
  } cases[] = {
      {"cut", good.substr(0, good.size() / 2)},
      {"garbage", std::string(good.size(), '\x5a')},
      {"one byte for a whole tile", std::string(1, '\x78')},
  };
  for (const Case& c : cases) {
    Overwrite(layer, "RS", rs_field::RSDIBdata, t.info, c.blob);
    auto* rs = static_cast<TPrimitiveRS*>(layer.Get_Prim(7));
    ASSERT_TRUE(rs->FindRecord(t.info));
    // The damage shows only when the pixels are asked for; finding the record still succeeds.
    EXPECT_EQ(layer_test::ErrorCode([&] { rs->Get_DIBits(); }), layer_error::kDatabaseDamaged)
        << c.name;
  }
  // A blob of the raw size (or more) is raw: read without expansion.
  Overwrite(layer, "RS", rs_field::RSDIBdata, t.info, std::string(plain.size() + 3, '\x07'));
  auto* rs = static_cast<TPrimitiveRS*>(layer.Get_Prim(7));
  ASSERT_TRUE(rs->FindRecord(t.info));
  // The blob has 4099 bytes, 3 more than the tile needs. The last pixel, at index 4095, is read
  // from it unchanged.
  EXPECT_EQ(static_cast<const std::uint8_t*>(rs->Get_DIBits())[plain.size() - 1], 7);
  layer.ClosePrimTables();
}

TEST_F(RasterTablesTest, TileSearchFindsTheTileUnderTheWindowCorner) {
  const std::string path = MakeLayer(folder_ + "t/", 0, nullptr, 1);
  TLayer layer(path.c_str(), 0);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(tile_block::RawSize(300, 300, 1)), 0);
  std::vector<Made> tiles;
  TUWindow tile{};
  Fill(layer, [&](Maker& m) {
    tiles.push_back(m.Tile({0, 0}, 300, 300, bits));
    // The tile's size in layer units comes from the layer, so it is read back from the first tile,
    // and the next two are placed exactly one width to the right and one above.
    tile = static_cast<TPrimitiveRS*>(layer.Get_Prim(7))->Get_DIBwindow();
    const double d = tile.XMax - tile.XMin;
    tiles.push_back(m.Tile({d, 0}, 300, 300, bits));
    tiles.push_back(m.Tile({0, d}, 300, 300, bits));
  });
  const double d = tile.XMax - tile.XMin;
  // The search window below reaches to d / 4 + 0.1 above the tile's lower edge; with d over 1 it
  // stays well inside the second tile.
  ASSERT_GT(d, 1);
  auto* rs = static_cast<TPrimitiveRS*>(layer.Get_Prim(7));
  ASSERT_TRUE(rs->FindRecord(tiles[0].info));
  // The lower-left corner inside the second tile, the window inside it too.
  const TUWindow w{d + d / 2, d / 4, d + d / 2 + 0.1, d / 4 + 0.1};
  std::vector<int> found;
  for (bool hit = rs->FindFirst(w, kSearchInside, nullptr); hit; hit = rs->FindNext())
    found.push_back(rs->Get_Info());
  // The test asks only that the second tile is found and the third is not; it leaves open whether
  // the first, a direct neighbour, turns up as well.
  EXPECT_NE(std::find(found.begin(), found.end(), tiles[1].info), found.end());
  EXPECT_EQ(std::find(found.begin(), found.end(), tiles[2].info), found.end());
  // A window whose quad is the tile's quad.
  const TQuadWindow q = tiles[2].quad;
  // Half a unit is taken off each side, so the window itself is smaller than the tile's quad and
  // matches it only once it is widened to whole units.
  EXPECT_TRUE(rs->FindTile({q.XMin + 0.5, q.YMin + 0.5, q.XMax - 0.5, q.YMax - 0.5}));
  EXPECT_EQ(rs->Get_Info(), tiles[2].info);
  layer.ClosePrimTables();
}

TEST_F(RasterTablesTest, ImageDataBlocks) {
  const std::string path = MakeLayer(folder_ + "i/");
  TLayer layer(path.c_str(), 0);
  Made image{};
  Fill(layer, [&](Maker& m) { image = m.Image({5.5, 5.5}, "PNG..."); });
  auto* ix = static_cast<TPrimitiveIX*>(layer.Get_Prim(8));
  ASSERT_TRUE(ix->FindRecord(image.info));
  EXPECT_EQ(ix->Get_IXsize(), 6);
  EXPECT_EQ(std::string(static_cast<char*>(ix->Get_IXdata()), 6), "PNG...");

  layer.BeginRedaction(kWholeQuad, "");
  const std::string bigger = "a longer picture";
  // This form names the image by its Info number and needs no ModifyRecord around it; the form
  // without a number, used below, works on the record being edited.
  ix->Set_IXdata(static_cast<unsigned>(image.info), bigger.data(), bigger.size());
  ix->Set_IXdata(999999u, bigger.data(), bigger.size());  // no such image: nothing happens
  ASSERT_TRUE(ix->FindRecord(image.info));
  ix->ModifyRecord();
  ix->Set_IXdata("xy", 2);
  EXPECT_EQ(ix->Get_IXsize(), 2);  // the new size before posting
  // The false drops the edit, so the two bytes "xy" are never stored and the 16 bytes of the
  // longer picture must still be there after the commit.
  ix->PostRecord(false, true);
  layer.ApplyRedaction();
  ASSERT_TRUE(ix->FindRecord(image.info));
  EXPECT_EQ(ix->Get_IXsize(), static_cast<int>(bigger.size()));
  EXPECT_EQ(std::string(static_cast<char*>(ix->Get_IXdata()), bigger.size()), bigger);
  // The size column has to follow the data: it is checked in the table itself as well as through
  // Get_IXsize.
  EXPECT_EQ(ix->Table().field(ix_field::IXsize).asInt(), static_cast<int>(bigger.size()));
  layer.ClosePrimTables();
}

}  // namespace raster_tables_test
