// The bitmap object: row sizes, the description, window checks, rounding, copies of windows in
// every mode and the refusal to make a result in its source's own file.
#include <gtest/gtest.h>

#include <fstream>

#include "bitmap_fixture.h"

using namespace raster_test;

TEST(BitmapObjectTest, RowSizesAndHeader) {
  struct Case {
    std::uint8_t bits;
    std::uint32_t width, rowBytes, stride;
  };
  // Nine pixels of 1 bit need 9 bits, hence 2 bytes, padded to a multiple of 4; nine of 4 bits
  // need 36 bits, hence 5 bytes, padded to 8. The unsupported depth 16 gives 0 for both instead of
  // an exception.
  for (const Case& c : {Case{1, 9, 2, 4}, Case{4, 9, 5, 8}, Case{8, 9, 9, 12}, Case{24, 3, 9, 12}, Case{24, 4, 12, 12},
                        Case{16, 4, 0, 0}}) {
    EXPECT_EQ(DIBitmap_cl::RowBytes(c.bits, c.width), c.rowBytes) << int(c.bits);
    EXPECT_EQ(DIBitmap_cl::RowBytesAlignedLong(c.bits, c.width), c.stride) << int(c.bits);
  }
  auto b = InMemory(8, 9, 5);
  const BITMAPINFOHEADER& h = b->GetDIBbmih();
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biPlanes, 1);
  // Five rows with a stride of 12, padding included.
  EXPECT_EQ(h.biSizeImage, 60u);
  EXPECT_EQ(h.biClrUsed, 0u);  // the full 256 entries
  EXPECT_EQ(b->NumColors(), 256);
  // The 40-byte header plus 256 palette entries of 4 bytes.
  EXPECT_EQ(b->BmiSize(), 1064);
  EXPECT_EQ(b->DIBheaderSize(), 1064u + 304);
  EXPECT_EQ(b->DIBsize(), 1064u + 304 + 60);
  const RGBQUAD few[3] = {{0, 0, 0, 0}, {9, 9, 9, 0}, {255, 255, 255, 0}};
  // This constructor changes depth and palette. Three colours are fewer than the 16 that 4 bits
  // allow, so biClrUsed must state the count instead of 0.
  DIBitmap_cl three(*b, NxString(), 4, 3, few);
  EXPECT_EQ(three.GetDIBbmih().biClrUsed, 3u);
  EXPECT_EQ(three.NumColors(), 3);
  EXPECT_EQ(three.GetDIBpalette()[1].rgbRed, 9);
}

TEST(BitmapObjectTest, DescriptionWithoutPixelsAllocatesThemAndKeepsPlacement) {
  DIBitmap_st d;
  d.originX = 1000;
  d.originY = 2000;
  d.pixelSizeX = 0.5;
  d.pixelSizeY = 0.25;
  d.width = 8;
  d.height = 4;
  d.bitCount = 24;
  DIBitmap_cl b(d);
  ASSERT_NE(b.GetDIBdataRef(), nullptr);
  // Row comes before column, so this is the last pixel of the 8 x 4 bitmap; a buffer allocated too
  // small would be overrun here.
  b.SetPixel(3, 7, Pixel_un{{1, 2, 3}});
  EXPECT_EQ(b.GetPixel(3, 7).bytes[2], 3);
  double ox, oy, px, py, ww, wh;
  b.GetDIBprms(ox, oy, px, py, ww, wh);
  EXPECT_EQ(ox, 1000);
  EXPECT_EQ(py, 0.25);
  // Extents are pixels times pixel size, 8 * 0.5 and 4 * 0.25; the window's maxima below are the
  // origin plus these.
  EXPECT_EQ(ww, 4);
  EXPECT_EQ(wh, 1);
  const TUWindow w = b.GetDIBwind();
  EXPECT_EQ(w.XMax, 1004);
  EXPECT_EQ(w.YMax, 2001);
}

TEST(BitmapObjectTest, UnsupportedDescriptionsAreRefused) {
  DIBitmap_st d;
  d.width = 4;
  d.height = 4;
  d.bitCount = 16;
  EXPECT_EQ(Failure([&] { DIBitmap_cl b(d); }), std::make_pair(5, std::string("DIBitmap_cl")));
  d.bitCount = 1;
  d.colourCount = 1;
  // The depth is now valid, so the palette check is reached and names itself in the message: one
  // colour is too few for 1 bit.
  EXPECT_EQ(Failure([&] { DIBitmap_cl b(d); }), std::make_pair(5, std::string("CheckPalSize")));
  d.bitCount = 24;
  d.colourCount = 0;
  // A row takes 120000 bytes, and 40000 of them exceed the 4294967295 that a 32-bit size field can
  // hold. The colour count was reset so that only the size can be at fault.
  d.width = 40000;
  d.height = 40000;  // 4.8 GB has no BMP header
  EXPECT_EQ(Failure([&] { DIBitmap_cl b(d); }).first, 5);
}

TEST(BitmapObjectTest, CheckSizes) {
  auto b = InMemory(8, 10, 10);
  std::uint32_t w = 0, h = 0;
  EXPECT_EQ(Failure([&] { b->CheckSizes(10, 0, false, w, h); }), std::make_pair(8, std::string("CheckSizes")));
  EXPECT_EQ(Failure([&] { b->CheckSizes(0, 10, true, w, h); }).first, 8);
  // A width or height of 0 means up to the edge: 10 - 2 columns and 10 - 3 rows.
  b->CheckSizes(2, 3, false, w, h);
  EXPECT_EQ(w, 8u);
  EXPECT_EQ(h, 7u);
  w = 5;
  h = 20;
  // With clip both sizes are cut to what remains from the corner: 5 becomes 10 - 8 = 2, and 20
  // becomes 10.
  b->CheckSizes(8, 0, true, w, h);
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(h, 10u);
  w = 5;
  b->CheckSizes(8, 0, false, w, h);
  EXPECT_EQ(w, 5u);  // without clip a window may run past the edge
}

TEST(BitmapObjectTest, RoundHalvesAwayFromZeroAndConvertToPix) {
  EXPECT_EQ(DIBitmap_cl::Round(2.5), 3);
  EXPECT_EQ(DIBitmap_cl::Round(-2.5), -3);
  EXPECT_EQ(DIBitmap_cl::Round(2.49), 2);
  EXPECT_EQ(DIBitmap_cl::Round(-0.4), 0);
  DIBitmap_st d;
  d.pixelSizeX = 0.5;
  d.pixelSizeY = 2;
  d.width = d.height = 4;
  d.bitCount = 8;
  DIBitmap_cl b(d);
  std::uint32_t px, py, pw, ph;
  // Positions and sizes are divided by the pixel size of their axis, 1.25 / 0.5 = 2.5 and 3 / 2 =
  // 1.5. The result is not clipped: column 3 plus width 2 runs past the 4 columns.
  b.ConvertToPix(1.25, 3, 1, 8, px, py, pw, ph);
  EXPECT_EQ(px, 3u);  // 2.5 rounds up
  EXPECT_EQ(py, 2u);  // 1.5 rounds up
  EXPECT_EQ(pw, 2u);
  EXPECT_EQ(ph, 4u);
}

TEST(BitmapObjectTest, WindowOfASourceCopiesWhatItCoversAndPaintsTheRestBlack) {
  auto source = InMemory(24, 12, 12);
  for (std::uint32_t r = 0; r < 12; ++r)
    for (std::uint32_t c = 0; c < 12; ++c) source->SetPixel(r, c, Pattern(24, r, c));
  // This nearly black pixel becomes pixel 0, 0 of the window, where it must stay distinct from the
  // black used for uncovered parts.
  source->SetPixel(5, 5, Pixel_un{{0, 0, 1}});
  DIBitmap_cl window(*source, NxString(), DIB_LOADED, nullptr, 5, 5, 10, 10);
  ASSERT_EQ(window.DIBwidth(), 10u);
  for (std::uint32_t r = 0; r < 10; ++r)
    for (std::uint32_t c = 0; c < 10; ++c) {
      // From corner 5 the 12 x 12 source covers only 7 rows and 7 columns of the window.
      const Pixel_un want = r < 7 && c < 7 ? source->GetPixel(r + 5, c + 5) : Pixel_un{{0, 0, 0}};
      ASSERT_TRUE(SamePixel(window.GetPixel(r, c), want, 24)) << r << "," << c;
    }
  double ox, oy, px, py, ww, wh;
  window.GetDIBprms(ox, oy, px, py, ww, wh);
  // The placement moves with the corner: 5 columns of size 1 from origin 0.
  EXPECT_EQ(ox, 5);
  EXPECT_EQ(ww, 10);
  EXPECT_EQ(Failure([&] { DIBitmap_cl b(*source, NxString(), DIB_LOADED, nullptr, 12, 0, 1, 1); }).first, 8);
  // A window as large as the source but wider than its columns is no whole copy.
  DIBitmap_cl wide(*source, NxString(), DIB_LOADED, nullptr, 0, 0, 13, 12);
  // Twelve columns take 36 bytes a row and thirteen take 40, so copying the pixels as one block
  // would shift the rows; column 12 is the first without a source.
  EXPECT_TRUE(SamePixel(wide.GetPixel(4, 12), Pixel_un{{0, 0, 0}}, 24));
  EXPECT_TRUE(SamePixel(wide.GetPixel(4, 11), source->GetPixel(4, 11), 24));
}

TEST(BitmapObjectTest, CreationModes) {
  auto source = InMemory(8, 6, 4);
  // Zero width and height fill the whole bitmap, which the loaded copy below relies on at 2, 2.
  source->SetDIBpixels(Pixel_un::FromIndex(42), 0, 0, 0, 0, 0);
  const RGBQUAD white{255, 255, 255, 0};
  DIBitmap_cl filled(*source, NxString(), DIB_FILLED, &white, 0, 0, 0, 0);
  // The fill colour is given as RGB but stored as a palette index, here 255; without a colour the
  // index is 0.
  EXPECT_EQ(filled.GetPixel(3, 5).Index(), 255);
  DIBitmap_cl black(*source, NxString(), DIB_FILLED, nullptr, 1, 1, 2, 2);
  EXPECT_EQ(black.GetPixel(1, 1).Index(), 0);
  DIBitmap_cl loaded(*source, NxString(), DIB_LOADED, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(loaded.GetPixel(2, 2).Index(), 42);
  DIBitmap_cl info(*source, NxString(), DIB_INFO_ONLY, nullptr, 0, 0, 0, 0);
  EXPECT_FALSE(info.HasStorage());
  // A description holds neither pixels nor a file, so it can be no source for a loaded copy.
  EXPECT_EQ(Failure([&] { DIBitmap_cl b(info, NxString(), DIB_LOADED, nullptr, 0, 0, 0, 0); }),
            std::make_pair(6, std::string("DIBitmap_cl")));
  EXPECT_EQ(Failure([&] { DIBitmap_cl b(*source, NxString(), DIB_ON_FILE, nullptr, 0, 0, 0, 0); }),
            std::make_pair(5, std::string("DIBitmap_cl")));
  // World sizes are rounded to pixels: with pixel size 1 the height 2.4 becomes 2 rows.
  DIBitmap_cl world(*source, 0, NxString(), DIB_LOADED, nullptr, 1.2, 0.6, 2.0, 2.4);
  EXPECT_EQ(world.DIBwidth(), 2u);
  EXPECT_EQ(world.DIBheight(), 2u);
}

TEST(BitmapObjectTest, OnFileCopiesAreWholeBmpFilesWithTheirSideFile) {
  TempFolder folder;
  DIBitmap_st d;
  d.originX = 100;
  d.pixelSizeX = d.pixelSizeY = 0.5;
  d.width = 5;
  d.height = 3;
  d.bitCount = 24;
  DIBitmap_cl source(d);
  for (std::uint32_t r = 0; r < 3; ++r)
    for (std::uint32_t c = 0; c < 5; ++c) source.SetPixel(r, c, Pattern(24, r, c));
  const std::string name = folder.File("copy.bmp");
  {
    DIBitmap_cl copy(source, NxString(name.c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(copy.IsFileBacked());
    EXPECT_TRUE(SamePixel(copy.GetPixel(2, 4), Pattern(24, 2, 4), 24));
    // The source here is itself file-backed. The part starts at column 1, row 1 and takes the
    // remaining 4 x 2 pixels, so its 1, 3 is 2, 4 of the original.
    DIBitmap_cl part(copy, NxString(folder.File("part.bmp").c_str()), DIB_ON_FILE, nullptr, 1, 1, 0, 0);
    EXPECT_TRUE(SamePixel(part.GetPixel(1, 3), Pattern(24, 2, 4), 24));
  }
  // Both file-backed bitmaps are destroyed by now, so this reads what they left on disk.
  std::ifstream in(name, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  // 54 bytes of headers with no palette, then 3 rows of 15 bytes padded to 16.
  ASSERT_EQ(bytes.size(), 54u + 3 * 16);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  std::uint32_t size, offset;
  // The size field starts at offset 2, which is not aligned for a 32-bit read, so the bytes are
  // copied out.
  std::memcpy(&size, &bytes[2], 4);
  std::memcpy(&offset, &bytes[10], 4);
  EXPECT_EQ(size, 102u);
  EXPECT_EQ(offset, 54u);
  // Rows lie in the file in the same order as in memory; the 48 bytes compared include the
  // padding.
  EXPECT_EQ(std::memcmp(&bytes[54], source.GetDIBdataRef(), 48), 0);
  EXPECT_EQ(std::filesystem::file_size(folder.File("copy.$NX")), 48u);
  // The dot belongs to the folder, so the name has no extension to replace and the suffix is
  // appended.
  EXPECT_EQ(std::string(DIBitmap_cl::AuxFileName(NxString("/a.b/plain"))), "/a.b/plain.$NX");
  EXPECT_EQ(std::string(DIBitmap_cl::AuxFileName(NxString("map.bmp"))), "map.$NX");
}

TEST(BitmapObjectTest, AResultIsNeverMadeInItsSourcesOwnFile) {
  TempFolder folder;
  const std::string name = folder.File("own.bmp");
  auto source = OnFile(8, 7, 3, name);
  source->SetPixel(1, 1, Pixel_un::FromIndex(77));
  const std::string link = folder.File("link.bmp");
  // The link gives the same file a different name, so comparing the names as text would not detect
  // it.
  std::filesystem::create_symlink(name, link);
  for (const std::string& other : {name, link}) {
    EXPECT_EQ(Failure([&] { DIBitmap_cl b(*source, NxString(other.c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0); }),
              std::make_pair(5, std::string("DIBitmap_cl")));
    // The constructor that changes depth and palette must refuse both names as well.
    EXPECT_EQ(Failure([&] { DIBitmap_cl b(*source, NxString(other.c_str()), 4, 16, nullptr); }).first, 5);
  }
  // The refusal has to come before the target is created or truncated, or the source would lose
  // its pixels. The size is 54 + 256 * 4 + 3 rows of 8 bytes.
  EXPECT_EQ(source->GetPixel(1, 1).Index(), 77);
  EXPECT_EQ(std::filesystem::file_size(name), 54u + 1024 + 24);
}
