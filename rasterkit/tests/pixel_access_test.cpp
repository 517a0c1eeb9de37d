// Pixel and row access by depth, for each storage: in memory, file-backed straight in the file and
// file-backed through a small band buffer. Every store is checked against a pixel-by-pixel model,
// and the three storages must end with the same bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "bitmap_fixture.h"
#include "rasterkit/hpalette.h"

namespace pixel_access_test {

using namespace raster_test;

enum Storage { kMemory, kFileDirect, kFileBands };

// A width of 37 ends a 1-bit row five bits into its fifth byte and a 4-bit row in the middle of a
// byte, so the partly used last byte is exercised. With bands of three rows, 11 rows leave a last
// band of two.
constexpr std::uint32_t kWidth = 37, kHeight = 11;

// Each test runs for one depth and one storage. Where a model is used, it is a memory image of the
// same depth that receives the same writes.
class PixelAccessTest : public ::testing::TestWithParam<std::tuple<int, Storage>> {
protected:
  std::uint8_t Bits() const { return static_cast<std::uint8_t>(std::get<0>(GetParam())); }

  std::unique_ptr<DIBitmap_cl> Make(Storage storage) {
    if (storage == kMemory) return InMemory(Bits(), kWidth, kHeight);
    // The counter gives each file-backed image of a test its own file, so a second one does not
    // overwrite the first.
    auto b = OnFile(Bits(), kWidth, kHeight, folder_.File("p" + std::to_string(++files_) + ".bmp"));
    if (storage == kFileBands) {
      std::uint32_t budget = b->DIBheaderSize() + 3 * b->RowBytes();  // bands of three rows
      b->InitBuffer(budget);
    }
    return b;
  }
  // The image's stored bytes, whatever the storage.
  std::vector<std::uint8_t> Bytes(DIBitmap_cl& b) {
    std::vector<std::uint8_t> all;
    for (std::uint32_t r = 0; r < kHeight; ++r) {
      // A fresh row is made on each pass, so bytes left from the previous row cannot hide
      // something GetRow failed to write.
      std::vector<std::uint8_t> row = b.InitRow(kWidth);
      b.GetRow(r, 0, kWidth, static_cast<std::uint32_t>(row.size()), row.data());
      all.insert(all.end(), row.begin(), row.begin() + DIBitmap_cl::RowBytes(Bits(), kWidth));
    }
    return all;
  }
  void Fill(DIBitmap_cl& b) {
    // The value depends on row and column, so that a pixel stored in the wrong place can show up
    // as a mismatch.
    for (std::uint32_t r = 0; r < kHeight; ++r)
      for (std::uint32_t c = 0; c < kWidth; ++c) b.SetPixel(r, c, Pattern(Bits(), r, c));
  }

  // Bitmaps made in a test body are destroyed when it returns, before this member, so the folder
  // outlives the images whose files lie in it.
  TempFolder folder_;
  int files_ = 0;
};

TEST_P(PixelAccessTest, PixelsWrittenOneByOneReadBackAndMatchTheMemoryImage) {
  auto model = Make(kMemory);
  Fill(*model);
  auto b = Make(std::get<1>(GetParam()));
  Fill(*b);
  for (std::uint32_t r = 0; r < kHeight; ++r)
    for (std::uint32_t c = 0; c < kWidth; ++c)
      ASSERT_TRUE(SamePixel(b->GetPixel(r, c), Pattern(Bits(), r, c), Bits())) << r << "," << c;
  // The pixel loop reads through the same code that wrote. Comparing the rows as bytes also shows
  // a packing that is wrong but consistent with itself.
  EXPECT_EQ(Bytes(*b), Bytes(*model));
  if (b->IsFileBacked()) {
    // What the file holds after the buffer is cleared is the memory image, padding aside.
    b->ClearBuffer();
    // The file is read through a second stream while the bitmap is still alive, so the changed
    // rows must have left its band buffer by now.
    std::ifstream in(std::string(b->FileName()), std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
    const std::uint32_t stride = b->RowBytes(), used = DIBitmap_cl::RowBytes(Bits(), kWidth);
    // This has to be an assertion that stops the test: the loop below indexes the file's bytes and
    // would run past the end of a short file.
    ASSERT_EQ(file.size(), b->DIBfileBeginPos() + stride * kHeight);
    for (std::uint32_t r = 0; r < kHeight; ++r)
      ASSERT_EQ(std::memcmp(&file[b->DIBfileBeginPos() + r * stride], model->GetDIBdataRef() + r * stride, used), 0)
          << r;
  }
}

TEST_P(PixelAccessTest, SetPixelOutsideIsReason15) {
  auto b = Make(std::get<1>(GetParam()));
  // Each pair is one past the end in one direction and valid in the other, so both limits are
  // tested separately. The 0u gives both pairs the same type, which the braced list needs.
  for (const auto& at : {std::pair{kHeight, 0u}, std::pair{0u, kWidth}})
    EXPECT_EQ(Failure([&] { b->SetPixel(at.first, at.second, Pixel_un::FromIndex(1)); }),
              std::make_pair(15, std::string("SetPixel")));
}

TEST_P(PixelAccessTest, RowPartsAtAlignedAndUnalignedColumns) {
  auto b = Make(std::get<1>(GetParam()));
  Fill(*b);
  struct Part {
    std::uint32_t column, count;
  };
  // At 1 bit, column 16 with 8 pixels is exactly one byte, 3 with 5 ends on a byte boundary, and 5
  // with 19 starts inside byte 0 and runs to the end of byte 2. At 4 bits the odd columns start in
  // the low half of a byte. The last two parts end at the image's right edge.
  for (const Part& p : {Part{0, kWidth}, Part{16, 8}, Part{3, 5}, Part{1, 1}, Part{5, 19}, Part{8, 29}, Part{36, 1}}) {
    std::vector<std::uint8_t> out = b->InitRow(p.count);
    // The buffer starts with a mixed bit pattern, so pixels that GetRow leaves unwritten do not
    // pass as zeros.
    std::fill(out.begin(), out.end(), 0xA5);
    // The pixels are packed from the start of the output, whatever the column: pixel 0 of the
    // buffer is image column p.column.
    b->GetRow(4, p.column, p.count, static_cast<std::uint32_t>(out.size()), out.data());
    for (std::uint32_t i = 0; i < p.count; ++i)
      ASSERT_TRUE(SamePixel(b->GetRowPixel(out.data(), i), Pattern(Bits(), 4, p.column + i), Bits()))
          << p.column << "+" << i;
  }
}

TEST_P(PixelAccessTest, StoresPlainAndThroughOperationsMatchThePixelModel) {
  auto b = Make(std::get<1>(GetParam()));
  auto model = Make(kMemory);
  Fill(*b);
  Fill(*model);
  const HPalette_cl palette(b->GetDIBnumColors(), b->GetDIBpalette());
  struct Store {
    std::uint32_t row, column, count;
    std::uint8_t operation;
  };
  // Operation 0 is a plain store; 1 to 8 each occur once, so every operation runs at each depth.
  // Rows 2 and 3 are stored to twice, at columns that do not overlap.
  for (const Store& s :
       {Store{0, 0, kWidth, 0}, Store{1, 8, 16, 0}, Store{2, 3, 5, 0}, Store{3, 1, 2, 0}, Store{4, 36, 1, 0},
        Store{5, 4, 9, 3}, Store{6, 0, kWidth, 1}, Store{7, 7, 13, 2}, Store{8, 2, 30, 4}, Store{9, 5, 6, 5},
        Store{10, 9, 10, 6}, Store{2, 11, 3, 7}, Store{3, 13, 17, 8}}) {
    std::vector<std::uint8_t> source = b->InitRow(s.count);
    // The source takes its pattern from another row and with a column step of 5, so it is not
    // simply what the target already holds.
    for (std::uint32_t i = 0; i < s.count; ++i) b->SetRowPixel(source.data(), Pattern(Bits(), s.row + 5, i * 5), i);
    b->PutRow(static_cast<std::uint32_t>(source.size()), source.data(), s.count, s.row, s.column, palette, s.operation,
              b.get());
    for (std::uint32_t i = 0; i < s.count; ++i) {
      // The destination is read before the operation because it is one of its two operands; the
      // result then replaces it.
      Pixel_un d = model->GetPixel(s.row, s.column + i);
      const Pixel_un src = model->GetRowPixel(source.data(), i);
      // PutRow counts operations from 1, as 0 means a plain store, while MakePixelOp counts from
      // 0. Operation 3 of PutRow is therefore 2 here.
      if (s.operation)
        model->MakePixelOp(palette, static_cast<std::uint8_t>(s.operation - 1), model.get(), src, d);
      else
        d = src;
      model->SetPixel(s.row, s.column + i, d);
    }
    // The whole image is compared after each store, not just the columns written, so a change to a
    // neighbouring pixel is caught at the store that caused it. The model carries all earlier
    // stores along.
    ASSERT_EQ(Bytes(*b), Bytes(*model)) << "row " << s.row << " op " << int(s.operation);
  }
}

TEST_P(PixelAccessTest, RowBufferRoutines) {
  auto b = Make(std::get<1>(GetParam()));
  std::vector<std::uint8_t> row = b->InitRow(kWidth);
  EXPECT_EQ(row.size(), b->RowBytes());
  EXPECT_EQ(b->InitRow(5).size(), DIBitmap_cl::RowBytes(Bits(), 5));
  // 0xF3 is too large for the small depths: its low four bits are 3 and its lowest bit is 1.
  // InitRow takes a pointer and writes the reduced value back through it.
  Pixel_un value = Bits() == 24 ? Pixel_un{{1, 2, 3}} : Pixel_un::FromIndex(0xF3);
  const std::vector<std::uint8_t> filled = b->InitRow(kWidth, &value);
  const Pixel_un reduced = Bits() == 1 ? Pixel_un::FromIndex(1) : Bits() == 4 ? Pixel_un::FromIndex(3) : value;
  EXPECT_TRUE(SamePixel(value, reduced, Bits()));  // the caller's value is reduced too
  for (std::uint32_t c = 0; c < kWidth; ++c) ASSERT_TRUE(SamePixel(b->GetRowPixel(filled.data(), c), reduced, Bits()));
  // Pixel 9 shares a byte with both neighbours at 1 bit and with pixel 8 at 4 bits. Both must stay
  // 0, so the store may change only its own bits.
  b->SetRowPixel(row.data(), Pattern(Bits(), 1, 2), 9);
  EXPECT_TRUE(SamePixel(b->GetRowPixel(row.data(), 9), Pattern(Bits(), 1, 2), Bits()));
  EXPECT_TRUE(SamePixel(b->GetRowPixel(row.data(), 8), Pixel_un{{0, 0, 0}}, Bits()));
  EXPECT_TRUE(SamePixel(b->GetRowPixel(row.data(), 10), Pixel_un{{0, 0, 0}}, Bits()));
}

// Four depths times three storages give twelve runs of each parameterised test above.
INSTANTIATE_TEST_SUITE_P(Depths, PixelAccessTest,
                         ::testing::Combine(::testing::Values(1, 4, 8, 24),
                                            ::testing::Values(kMemory, kFileDirect, kFileBands)));

TEST(PixelLayoutTest, BitsAndNibblesLieWhereBmpRowsPutThem) {
  auto one = InMemory(1, 16, 1);
  one->SetPixel(0, 0, Pixel_un::FromIndex(1));
  // Column 9 is the second pixel of the second byte. The leftmost pixel sits in the highest bit,
  // which makes this one 0x40.
  one->SetPixel(0, 9, Pixel_un::FromIndex(1));
  EXPECT_EQ(one->GetDIBdataRef()[0], 0x80);
  EXPECT_EQ(one->GetDIBdataRef()[1], 0x40);
  auto four = InMemory(4, 4, 1);
  four->SetPixel(0, 0, Pixel_un::FromIndex(0xA));
  // Even columns use the high half of a byte and odd ones the low half, so column 3 ends up as
  // 0x05 in byte 1.
  four->SetPixel(0, 3, Pixel_un::FromIndex(0x5));
  EXPECT_EQ(four->GetDIBdataRef()[0], 0xA0);
  EXPECT_EQ(four->GetDIBdataRef()[1], 0x05);
  auto rgb = InMemory(24, 2, 1);
  rgb->SetPixel(0, 1, Pixel_un{{1, 2, 3}});
  EXPECT_EQ(rgb->GetDIBdataRef()[3], 1);  // blue first
  EXPECT_EQ(rgb->GetPixelClr(rgb->GetPixel(0, 1)).rgbRed, 3);
  // A 1-bit row read from column 3 starts at the most significant bit of the first byte.
  auto bits = InMemory(1, 16, 1);
  bits->SetPixel(0, 3, Pixel_un::FromIndex(1));
  // The output starts with all bits set. Expecting exactly 0x80 means that columns 4 to 7 were
  // written as 0 and that the three bits beyond the five requested pixels were cleared too.
  std::uint8_t out[2] = {0xFF, 0xFF};
  bits->GetRow(0, 3, 5, 1, out);
  EXPECT_EQ(out[0], 0x80);
}

TEST(PixelOpsTest, EightOperationsOnColours) {
  // 0xF0 against 0xCC covers all four pairs of source and destination bits, so the blue result is
  // a full truth table of the operation. The reserved bytes 7 and 9 show which quad the result
  // came from.
  const RGBQUAD s{0xF0, 0x0F, 0x55, 7}, d{0xCC, 0xCC, 0x00, 9};
  struct Case {
    void (*op)(const RGBQUAD&, RGBQUAD&);
    RGBQUAD want;
  };
  // By the expected values, NotSrcErase is ~(s | d), MergePaint is s | ~d and SrcErase is s & ~d.
  // In blue that gives 0x03, 0xF3 and 0x30. The bitwise operations keep the destination's reserved
  // byte; only Dark, which takes the source here, brings in the 7.
  for (const Case& c :
       {Case{DIBitmap_cl::PixelOpOR, {0xFC, 0xCF, 0x55, 9}}, Case{DIBitmap_cl::PixelOpAND, {0xC0, 0x0C, 0x00, 9}},
        Case{DIBitmap_cl::PixelOpXOR, {0x3C, 0xC3, 0x55, 9}},
        Case{DIBitmap_cl::PixelOpLight, {0xCC, 0xCC, 0x00, 9}},  // d is lighter: kept
        Case{DIBitmap_cl::PixelOpDark, {0xF0, 0x0F, 0x55, 7}},   // s is darker: whole quad
        Case{DIBitmap_cl::PixelOpNotSrcErase, {0x03, 0x30, 0xAA, 9}},
        Case{DIBitmap_cl::PixelOpMergePaint, {0xF3, 0x3F, 0xFF, 9}},
        Case{DIBitmap_cl::PixelOpSrcErase, {0x30, 0x03, 0x55, 9}}}) {
    RGBQUAD r = d;
    c.op(s, r);
    EXPECT_EQ(r, c.want);
  }
  const RGBQUAD grey{100, 100, 100, 0}, other{0, 0, 0, 0};
  RGBQUAD same = grey;
  // The colours are equal and only the reserved byte differs, so it reveals whether the
  // destination was replaced.
  DIBitmap_cl::PixelOpLight(RGBQUAD{100, 100, 100, 1}, same);
  EXPECT_EQ(same.rgbReserved, 0);  // equal grey levels keep the destination
  DIBitmap_cl::PixelOpDark(RGBQUAD{100, 100, 100, 1}, same);
  EXPECT_EQ(same.rgbReserved, 0);
  // White comes out as 254, not 255, so a test for white by grey level must not expect 255.
  EXPECT_EQ(DIBitmap_cl::GrayLevel(RGBQUAD{255, 255, 255, 0}), 254);
  EXPECT_EQ(DIBitmap_cl::GrayLevel(other), 0);
}

TEST(PixelOpsTest, XorOfWhiteOntoWhiteStoresTheIndexNearestToBlack) {
  auto b = InMemory(1, 8, 1);
  b->SetPixel(0, 2, Pixel_un::FromIndex(1));
  const HPalette_cl palette(b->GetDIBnumColors(), b->GetDIBpalette());
  std::uint8_t white = 0xFF;
  // Only the first bit of the source is used, as the count is 1. Operation 3 combines the colours,
  // not the indices: white XOR white is black, which is then looked up in the palette.
  b->PutRow(1, &white, 1, 0, 2, palette, 3, b.get());
  EXPECT_EQ(b->GetPixel(0, 2).Index(), 0);
}

TEST(PixelOpsTest, PixelCmpByDepth) {
  auto eight = InMemory(8, 1, 1);
  // With a palette depth only the first byte, the index, is compared; at 24 bits all three bytes
  // count.
  EXPECT_EQ(eight->PixelCmp(Pixel_un{{4, 1, 2}}, Pixel_un{{4, 9, 9}}), 1);
  auto rgb = InMemory(24, 1, 1);
  EXPECT_EQ(rgb->PixelCmp(Pixel_un{{4, 1, 2}}, Pixel_un{{4, 1, 2}}), 1);
  EXPECT_EQ(rgb->PixelCmp(Pixel_un{{4, 1, 2}}, Pixel_un{{4, 1, 3}}), 0);
}

TEST(WorldLookupTest, PixelUnderAPointCountsHalfAPixelAroundEachCentre) {
  DIBitmap_st d;
  // The origin is the centre of pixel (0, 0), so with pixels of 2 that pixel spans 99 to 101 in x.
  // Column 3 is centred on 106 and ends at 107; row 2 is centred on 204. Points exactly on the
  // outer limits 99, 199 and 107 count as outside.
  d.originX = 100;
  d.originY = 200;
  d.pixelSizeX = d.pixelSizeY = 2;
  d.width = 4;
  d.height = 3;
  d.bitCount = 8;
  DIBitmap_cl b(d);
  b.SetDIBpixels(Pixel_un::FromIndex(0), 0, 0, 0, 0, 0);
  b.SetPixel(0, 0, Pixel_un::FromIndex(5));
  b.SetPixel(2, 3, Pixel_un::FromIndex(6));
  struct Case {
    double x, y;
    std::uint8_t found, index;
  };
  for (const Case& c : {Case{99.2, 199.2, 1, 5}, Case{99.0, 200, 0, 0}, Case{100, 199.0, 0, 0},
                        Case{106.9, 204.9, 1, 6}, Case{107.0, 204, 0, 0}}) {
    Pixel_un v{{0, 0, 0}};
    // Starting from 9 shows that the call sets the flag in both cases, also when nothing is found.
    std::uint8_t found = 9;
    b.GetPixel(c.x, c.y, v, found);
    EXPECT_EQ(found, c.found) << c.x << "," << c.y;
    if (found) {
      EXPECT_EQ(v.Index(), c.index);
    }
  }
}

TEST(WorldLookupTest, UpdatePixCoordsSnapsToTheNearestPixelOfTheValue) {
  auto b = InMemory(8, 10, 10);  // origin 0, pixels of 1
  b->SetDIBpixels(Pixel_un::FromIndex(0), 0, 0, 0, 0, 0);
  std::uint8_t found = 9;
  double x = 5, y = 5;
  // With no match in reach the flag becomes 0 and the point is left where it was.
  b->UpdatePixCoords(x, y, Pixel_un::FromIndex(3), 2, found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(x, 5);
  // Two matches at distance 2 from the centre (5, 5): the lower row wins, and in one row the left.
  b->SetPixel(7, 5, Pixel_un::FromIndex(3));
  b->SetPixel(3, 5, Pixel_un::FromIndex(3));
  b->SetPixel(5, 3, Pixel_un::FromIndex(3));
  b->SetPixel(5, 7, Pixel_un::FromIndex(3));
  b->UpdatePixCoords(x, y, Pixel_un::FromIndex(3), 2, found);
  EXPECT_EQ(found, 1);
  // The match in row 3, column 5 moves the point to (5.5, 3.5), index plus one half in this image.
  EXPECT_EQ(x, 5.5);
  EXPECT_EQ(y, 3.5);
  // Without that pixel the lowest matching row is 5, where columns 3 and 7 tie and the left one
  // wins. The point was moved by the last call, so it has to be set back to the centre first.
  b->SetPixel(3, 5, Pixel_un::FromIndex(0));
  x = 5;
  y = 5;
  b->UpdatePixCoords(x, y, Pixel_un::FromIndex(3), 2, found);
  EXPECT_EQ(x, 3.5);
  EXPECT_EQ(y, 5.5);
  // The clamped window corner on the centre pixel: found, the point stays.
  b->SetPixel(1, 1, Pixel_un::FromIndex(4));
  x = 0.2;
  y = 0.2;
  b->UpdatePixCoords(x, y, Pixel_un::FromIndex(4), 1.5f, found);
  // The flag is 1 although the point did not move, so a caller must read the flag and not compare
  // coordinates to learn whether a pixel was found.
  EXPECT_EQ(found, 1);
  EXPECT_EQ(x, 0.2);
}

}  // namespace pixel_access_test
