// BMP files: files written at every depth read back pixel-exact and as Qt reads them, broken files
// refused, the side file's placement, windows of files, copying and moving to another name (also to
// the own file under another spelling, and into a folder that does not exist).
#include <gtest/gtest.h>

#include <QImage>

#include <fstream>

#include "bitmap_fixture.h"

namespace bmp_file_test {

using namespace raster_test;

// Binary mode keeps every byte as stored, so the offsets used later with Put match the file. A
// file that cannot be opened gives an empty vector, not an error.
std::vector<char> Bytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An existing file is cut to nothing first, so a shorter case leaves no tail of a longer one. The
// stream is a temporary that closes at the end of the statement, so the bytes are on file before a
// bitmap opens it.
void Write(const std::string& name, const std::vector<char>& bytes) {
  std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Overwrites sizeof(T) bytes at a byte offset. The caller names T, because it decides how wide a
// header field is patched. memcpy allows offsets that are not aligned for T, such as 22 or 46. The
// vector must already reach at + sizeof(T), since nothing is resized here.
template <class T>
void Put(std::vector<char>& bytes, std::size_t at, T value) {
  std::memcpy(&bytes[at], &value, sizeof value);
}

// Each pixel depends only on depth, row and column, so a test can ask Pattern again for the
// expected value after the bitmap itself is gone or has been saved elsewhere.
std::unique_ptr<DIBitmap_cl> Patterned(std::uint8_t bits, std::uint32_t width, std::uint32_t height) {
  auto b = InMemory(bits, width, height);
  for (std::uint32_t r = 0; r < height; ++r)
    for (std::uint32_t c = 0; c < width; ++c) b->SetPixel(r, c, Pattern(bits, r, c));
  return b;
}

TEST(BmpFileTest, EveryDepthReadsBackExactlyAndAsQtReadsIt) {
  TempFolder folder;
  for (const std::uint8_t bits : {1, 4, 8, 24}) {
    const std::string name = folder.File("d" + std::to_string(bits) + ".bmp");
    // Thirteen columns leave padding in the four-byte-aligned rows at every depth tested: 2 bytes
    // of pixels in a row of 4, 7 in 8, 13 in 16 and 39 in 40. A mistake in row length would
    // therefore shift the rows above the first.
    auto b = Patterned(bits, 13, 5);
    b->SaveToFile(NxString(name.c_str()), 1);
    for (const DIB_create_en mode : {DIB_LOADED, DIB_ON_FILE}) {
      // The last four arguments are a window: first column, first row, width and height. All zeros
      // take the whole image.
      DIBitmap_cl loaded(NxString(name.c_str()), mode, nullptr, 0, 0, 0, 0);
      ASSERT_EQ(loaded.BitCount(), bits);
      EXPECT_EQ(loaded.IsFileBacked(), mode == DIB_ON_FILE);
      for (std::uint32_t r = 0; r < 5; ++r)
        for (std::uint32_t c = 0; c < 13; ++c)
          ASSERT_TRUE(SamePixel(loaded.GetPixel(r, c), Pattern(bits, r, c), bits)) << int(bits) << " " << r << "," << c;
    }
    // Qt serves as an independent reader. A mistake made alike in saving and loading would pass
    // the loop above but show up here.
    const QImage image(QString::fromStdString(name));
    ASSERT_FALSE(image.isNull()) << int(bits);
    ASSERT_EQ(image.width(), 13);
    for (std::uint32_t r = 0; r < 5; ++r)
      for (std::uint32_t c = 0; c < 13; ++c) {
        // Colours are compared, not indices, so at 1, 4 and 8 bits this also checks the palette
        // written to the file.
        const RGBQUAD q = b->GetPixelClr(b->GetPixel(r, c));
        const QRgb p = image.pixel(static_cast<int>(c), static_cast<int>(4 - r));  // Qt counts rows from the top
        ASSERT_EQ(qRed(p), q.rgbRed) << int(bits) << " " << r << "," << c;
        ASSERT_EQ(qGreen(p), q.rgbGreen);
        ASSERT_EQ(qBlue(p), q.rgbBlue);
      }
  }
}

TEST(BmpFileTest, BrokenFilesAreRefused) {
  TempFolder folder;
  const std::string good = folder.File("good.bmp");
  Patterned(8, 6, 4)->SaveToFile(NxString(good.c_str()), 1);
  const std::vector<char> bytes = Bytes(good);
  struct Case {
    const char* what;
    std::function<void(std::vector<char>&)> spoil;
    int reason;
  };
  // The good file has 14 + 40 header bytes, 1024 of palette and 4 rows of 8 bytes, 1110 in all.
  // Patched offsets are 18 for width, 22 for height, 28 for bits per pixel, 30 for compression and
  // 46 for colours used. Height 5 would need 40 pixel bytes where 32 exist. Reason 5 stands for
  // headers that can be read but are not accepted, reason 3 for a file that ends inside its
  // headers or palette.
  const Case cases[] = {
      {"not BM", [](std::vector<char>& b) { b[1] = 'A'; }, 5},
      {"run-length", [](std::vector<char>& b) { Put<std::uint32_t>(b, 30, 1); }, 5},
      {"16 bits", [](std::vector<char>& b) { Put<std::uint16_t>(b, 28, 16); }, 5},
      {"32 bits", [](std::vector<char>& b) { Put<std::uint16_t>(b, 28, 32); }, 5},
      {"top-down", [](std::vector<char>& b) { Put<std::int32_t>(b, 22, -4); }, 5},
      {"zero width", [](std::vector<char>& b) { Put<std::int32_t>(b, 18, 0); }, 5},
      {"colours past 256", [](std::vector<char>& b) { Put<std::uint32_t>(b, 46, 300); }, 5},
      {"pixels past the file", [](std::vector<char>& b) { Put<std::int32_t>(b, 22, 5); }, 5},
      {"overflowing size",
       [](std::vector<char>& b) {
         Put<std::int32_t>(b, 18, 0x7FFFFFFF);
         Put<std::int32_t>(b, 22, 0x7FFFFFFF);
       },
       5},
      {"short header", [](std::vector<char>& b) { b.resize(40); }, 3},
      {"short file header", [](std::vector<char>& b) { b.resize(10); }, 3},
      {"short palette", [](std::vector<char>& b) { b.resize(54 + 500); }, 3},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy of the good bytes, so the damage of one case never hides
    // that of the next.
    std::vector<char> spoilt = bytes;
    c.spoil(spoilt);
    const std::string name = folder.File("bad.bmp");
    Write(name, spoilt);
    // Even the mode that reads only the headers must refuse, so the palette and the pixel size are
    // checked against the file whether or not pixels are loaded.
    for (const DIB_create_en mode : {DIB_LOADED, DIB_ON_FILE, DIB_INFO_ONLY})
      EXPECT_EQ(Failure([&] { DIBitmap_cl b(NxString(name.c_str()), mode, nullptr, 0, 0, 0, 0); }),
                std::make_pair(c.reason, std::string("LoadFromFile")))
          << c.what;
  }
  EXPECT_EQ(Failure([&] { DIBitmap_cl b(NxString(folder.File("none.bmp").c_str()), DIB_LOADED, nullptr, 0, 0, 0, 0); }),
            std::make_pair(20500, std::string("LoadFromFile")));
  // A 256-colour file whose colours-used field is 0 has 256 entries; with 17 it has 17.
  DIBitmap_cl full(NxString(good.c_str()), DIB_INFO_ONLY, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(full.GetDIBnumColors(), 256);
  const RGBQUAD few[17] = {};
  auto seventeen = std::make_unique<DIBitmap_cl>(*InMemory(8, 3, 3), NxString(), 8, 17, few);
  seventeen->SaveToFile(NxString(folder.File("17.bmp").c_str()), 1);
  EXPECT_EQ(DIBitmap_cl(NxString(folder.File("17.bmp").c_str()), DIB_INFO_ONLY, nullptr, 0, 0, 0, 0).GetDIBnumColors(),
            17);
}

TEST(BmpFileTest, SideFileAndWindows) {
  TempFolder folder;
  const std::string name = folder.File("placed.bmp");
  DIBitmap_st d;
  // Origin and pixel size differ from the defaults of 0 and 1, which is what makes the save write
  // a side file next to the image.
  d.originX = 1000;
  d.originY = 2000;
  d.pixelSizeX = d.pixelSizeY = 0.5;
  d.width = 300;
  d.height = 200;
  d.bitCount = 24;
  DIBitmap_cl placed(d);
  placed.SetDIBpixels(RGBQUAD{1, 2, 3, 0}, 0, 0, 0, 0, 0);
  placed.SaveToFile(NxString(name.c_str()), 1);
  EXPECT_EQ(std::filesystem::file_size(folder.File("placed.$NX")), 48u);
  // The window starts at column 100 and row 50, so its origin moves to 1000 + 100 * 0.5 = 1050 and
  // 2000 + 50 * 0.5 = 2025, and its world width is 210 * 0.5 = 105. It ends at column 310 of a
  // 300-column image, so window columns 0 to 199 hold pixels and the last ten do not.
  DIBitmap_cl window(NxString(name.c_str()), DIB_LOADED, nullptr, 100, 50, 210, 10);
  double ox, oy, px, py, ww, wh;
  window.GetDIBprms(ox, oy, px, py, ww, wh);
  EXPECT_EQ(ox, 1050);
  EXPECT_EQ(oy, 2025);
  EXPECT_EQ(ww, 105);
  // Past the file's right edge the window gets the fill colour.
  EXPECT_TRUE(SamePixel(window.GetPixel(3, 199), Pixel_un{{1, 2, 3}}, 24));
  EXPECT_TRUE(SamePixel(window.GetPixel(3, 200), Pixel_un{{0, 0, 0}}, 24));
  // A window that does not start at the corner can be loaded into memory but not opened on file,
  // so this fails with reason 5. The next line starts at column 300, one past the last, and fails
  // with reason 8.
  EXPECT_EQ(Failure([&] { DIBitmap_cl b(NxString(name.c_str()), DIB_ON_FILE, nullptr, 1, 0, 0, 0); }).first, 5);
  EXPECT_EQ(Failure([&] { DIBitmap_cl b(NxString(name.c_str()), DIB_LOADED, nullptr, 300, 0, 0, 0); }).first, 8);
  // A side file of another image size is ignored.
  AuxPrms_st wrong{5, 5, 0.5, 0.5, 999, 100};
  std::ofstream(folder.File("placed.$NX"), std::ios::binary).write(reinterpret_cast<const char*>(&wrong), sizeof wrong);
  DIBitmap_cl plain(NxString(name.c_str()), DIB_INFO_ONLY, nullptr, 0, 0, 0, 0);
  plain.GetDIBprms(ox, oy, px, py, ww, wh);
  EXPECT_EQ(ox, 0);
  EXPECT_EQ(px, 1);
  // Default placement writes no side file.
  Patterned(8, 4, 4)->SaveToFile(NxString(folder.File("default.bmp").c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(folder.File("default.$NX")));
  std::uint32_t budget = 0;
  std::vector<DIBpartsSizes_st> bands;
  DIBitmap_cl::FitToMemPartsSizes(NxString(name.c_str()), 0, 0, 0, budget, bands);
  // The 200 rows split into bands of 72, 72 and 56.
  EXPECT_EQ(bands.size(), 3u);  // rows of 900 bytes, 72 a band
}

TEST(BmpFileTest, CopyAndMoveToAnotherName) {
  TempFolder folder;
  const std::string first = folder.File("first.bmp"), second = folder.File("second.bmp"),
                    third = folder.File("third.bmp");
  DIBitmap_st d;
  // A non-default origin gives the bitmap a side file, so the test can follow it through the copy
  // and the move.
  d.originX = 7;
  d.width = 5;
  d.height = 4;
  d.bitCount = 8;
  const auto palette = DIBitmap_cl::BasePalette(8);
  d.colourCount = 256;
  d.palette = palette.data();
  DIBitmap_cl memory(d);
  memory.SetDIBpixels(Pixel_un::FromIndex(9), 0, 0, 0, 0, 0);
  memory.SaveToFile(NxString(first.c_str()), 1);
  DIBitmap_cl b(NxString(first.c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
  std::uint32_t budget = 0;
  b.InitBuffer(budget);
  b.SetPixel(2, 2, Pixel_un::FromIndex(40));  // still in the band buffer
  // With 1 the old file stays and the bitmap continues on the new one. The edit waiting in the
  // band buffer has to be in the copy, which the separate load of the second file confirms.
  b.SaveToFile(NxString(second.c_str()), 1);
  EXPECT_EQ(std::string(b.FileName()), second);
  EXPECT_TRUE(std::filesystem::exists(first));
  EXPECT_EQ(DIBitmap_cl(NxString(second.c_str()), DIB_LOADED, nullptr, 0, 0, 0, 0).GetPixel(2, 2).Index(), 40);
  EXPECT_TRUE(std::filesystem::exists(folder.File("second.$NX")));
  b.SetPixel(1, 1, Pixel_un::FromIndex(41));
  // With 0 the save is a move: the image and its side file both leave the old name. The edit at
  // (1, 1) was made on the second file and must arrive in the third together with the earlier one
  // at (2, 2).
  b.SaveToFile(NxString(third.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_FALSE(std::filesystem::exists(folder.File("second.$NX")));
  EXPECT_TRUE(std::filesystem::exists(folder.File("third.$NX")));
  EXPECT_EQ(b.GetPixel(1, 1).Index(), 41);
  DIBitmap_cl moved(NxString(third.c_str()), DIB_LOADED, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(moved.GetPixel(1, 1).Index(), 41);
  EXPECT_EQ(moved.GetPixel(2, 2).Index(), 40);
}

TEST(BmpFileTest, OwnFileUnderAnotherSpellingIsRewrittenInPlace) {
  TempFolder folder;
  const std::string name = folder.File("own.bmp");
  Patterned(24, 6, 6)->SaveToFile(NxString(name.c_str()), 1);
  const std::string link = folder.File("link.bmp");
  std::filesystem::create_symlink(name, link);
  const std::string relative = std::filesystem::relative(name).string();
  // Both names differ as text from the one the bitmap was opened with but lead to the same file.
  // Treating them as another file could overwrite the pixels while they are being read, or delete
  // the only copy when the old file is not kept.
  for (const std::string& other : {link, relative}) {
    for (const int keepOld : {1, 0}) {
      DIBitmap_cl b(NxString(name.c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
      b.SaveToFile(NxString(other.c_str()), keepOld);
      EXPECT_TRUE(SamePixel(b.GetPixel(5, 4), Pattern(24, 5, 4), 24)) << other << " " << keepOld;
    }
  }
  EXPECT_TRUE(SamePixel(DIBitmap_cl(NxString(name.c_str()), DIB_LOADED, nullptr, 0, 0, 0, 0).GetPixel(3, 3),
                        Pattern(24, 3, 3), 24));
}

TEST(BmpFileTest, FailedCopyOrMoveLeavesTheBitmapUsable) {
  TempFolder folder;
  const std::string name = folder.File("keep.bmp");
  Patterned(4, 9, 3)->SaveToFile(NxString(name.c_str()), 1);
  // A folder that does not exist stops the copy and the rename alike, whoever runs the test.
  const std::string nowhere = folder.File("missing/x.bmp");
  DIBitmap_cl b(NxString(name.c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
  for (const int keepOld : {1, 0}) {
    // Only the fact of failure is checked, since the copy and the rename may report different
    // reasons. The bitmap must keep its old name and still take reads and writes, so it may not
    // let go of its file before the new one is in place.
    EXPECT_NE(Failure([&] { b.SaveToFile(NxString(nowhere.c_str()), keepOld); }).first, 0) << keepOld;
    EXPECT_EQ(std::string(b.FileName()), name);
    b.SetPixel(2, 8, Pixel_un::FromIndex(11));
    EXPECT_EQ(b.GetPixel(2, 8).Index(), 11);
    EXPECT_TRUE(SamePixel(b.GetPixel(1, 1), Pattern(4, 1, 1), 4));
  }
  DIBitmap_cl::DeleteDIB(NxString(name.c_str()));
  EXPECT_FALSE(std::filesystem::exists(name));
}

}  // namespace bmp_file_test
