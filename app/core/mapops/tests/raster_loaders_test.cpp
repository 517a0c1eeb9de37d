// The raster readers on files the tests write: TIFF strips of palette, grey and RGB images with
// their rows compared byte for byte (bottom-up, padded, blue first), the refusals of layouts the
// rows cannot hold, JPEG and BMP, headers claiming huge images; and the geometry of the rotation
// dialog.
#include <gtest/gtest.h>

#include <QImage>

#include <tiffio.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/mapops/raster_loaders.h"
#include "rasterkit/dibitmap.h"
#include "utils/exception.h"

namespace raster_loaders_test {

namespace fs = std::filesystem;

// The defaults describe a small 8-bit grey image in strips, and a test changes only what it is
// about. Three rows at two to a strip leave a short last strip. The designated initializers
// further down must name the fields in the order declared here.
struct TiffLayout {
  std::uint32_t width = 4, height = 3;
  std::uint16_t bitsPerSample = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK;
  std::uint32_t rowsPerStrip = 2;
  bool tiled = false;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
};

// Gives each test a directory of its own files, removed with its contents afterwards, and the
// helpers that write a TIFF and read an image's rows back in a form that compares directly with
// the pixels written.
class RasterLoadersTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("trvraster-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the rows (top-down, each width * samples * bytes of a sample) as the layout says.
  std::string WriteTiff(const TiffLayout& l, const std::vector<std::uint8_t>& pixels,
                        const std::vector<std::uint16_t>& colourMap = {}) {
    // The running number lets one test write several images without overwriting an earlier one.
    const std::string name = (dir_ / ("image" + std::to_string(files_++) + ".tif")).string();
    TIFF* tiff = TIFFOpen(name.c_str(), "w");
    // An ASSERT would not compile here: it returns without a value, and this helper returns the
    // file's name.
    EXPECT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, l.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, l.height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, l.bitsPerSample);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, l.planar);
    // RGB accounts for three samples, so the fourth has to be declared as an extra one, here plain
    // alpha.
    if (l.samples == 4) {
      const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (!colourMap.empty()) {
      // The map comes as three equal runs: the reds, then the greens, then the blues. With 768
      // values n is 256, and the runs start at 0, 256 and 512.
      const std::size_t n = colourMap.size() / 3;
      TIFFSetField(tiff, TIFFTAG_COLORMAP, colourMap.data(), colourMap.data() + n, colourMap.data() + 2 * n);
    }
    // Rounds the bits of a row up to whole bytes: 4 pixels of 1 bit take 1 byte, and 10 RGB pixels
    // of 8 bits take 240 bits, or 30 bytes.
    const std::size_t row = (std::size_t{l.width} * l.samples * l.bitsPerSample + 7) / 8;
    if (l.tiled) {
      // TIFF wants tile sides in multiples of 16. The tiles are written as zeros and the pixels
      // passed in are not used, since the tiled case is about the layout alone. A 20 by 20 image
      // takes four such tiles.
      const std::uint32_t side = 16;
      TIFFSetField(tiff, TIFFTAG_TILEWIDTH, side);
      TIFFSetField(tiff, TIFFTAG_TILELENGTH, side);
      // The tile's size follows from the fields set so far, so the tile's width and length must be
      // set before it is asked for.
      std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
      for (std::uint32_t y = 0; y < l.height; y += side)
        for (std::uint32_t x = 0; x < l.width; x += side) TIFFWriteTile(tiff, tile.data(), x, y, 0, 0);
    } else {
      TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip);
      for (std::uint32_t y = 0; y < l.height; ++y) {
        // A copy of the row, because TIFFWriteScanline takes a buffer it may change and the pixels
        // are const.
        std::vector<std::uint8_t> line(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                                       pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
        EXPECT_EQ(TIFFWriteScanline(tiff, line.data(), y, 0), 1);
      }
    }
    // Closing writes the directory with the tags; before that the file cannot be read back as a
    // TIFF.
    TIFFClose(tiff);
    return name;
  }

  // The image's rows top-down, without their padding.
  static std::vector<std::vector<std::uint8_t>> Rows(DIBitmap_cl& image) {
    // The static RowBytes gives the bytes that hold pixels, the member one the stored row with its
    // padding: 30 against 32 for ten 24-bit pixels.
    const std::uint32_t bytes = DIBitmap_cl::RowBytes(image.BitCount(), image.DIBwidth());
    std::vector<std::vector<std::uint8_t>> rows;
    // The image holds its bottom row first, so counting down yields the rows from the top. The
    // test before the decrement suits the unsigned index: a height of 5 visits 4 to 0, and a
    // height of 0 visits nothing.
    for (std::uint32_t y = image.DIBheight(); y-- > 0;) {
      const std::uint8_t* row = image.GetDIBdataRef() + std::uint64_t{y} * image.RowBytes();
      rows.emplace_back(row, row + bytes);
    }
    return rows;
  }
  // Collects the bytes after the pixels of each stored row, so a test can check that they are zero
  // and not left over from memory.
  static std::vector<std::uint8_t> Padding(DIBitmap_cl& image) {
    const std::uint32_t bytes = DIBitmap_cl::RowBytes(image.BitCount(), image.DIBwidth());
    std::vector<std::uint8_t> padding;
    for (std::uint32_t y = 0; y < image.DIBheight(); ++y) {
      const std::uint8_t* row = image.GetDIBdataRef() + std::uint64_t{y} * image.RowBytes();
      padding.insert(padding.end(), row + bytes, row + image.RowBytes());
    }
    return padding;
  }
  // Cuts the written pixels into rows for comparison with Rows. The row length must be above zero
  // and divide the size: 150 bytes by 30 give five rows.
  static std::vector<std::vector<std::uint8_t>> Split(const std::vector<std::uint8_t>& pixels, std::size_t row) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::size_t at = 0; at < pixels.size(); at += row)
      rows.emplace_back(pixels.begin() + at, pixels.begin() + at + row);
    return rows;
  }

  fs::path dir_;
  int files_ = 0;
};

TEST_F(RasterLoadersTest, RgbRowsOfAnOddWidthTurnBottomUpBlueFirstAndPadded) {
  TiffLayout layout;
  layout.width = 10;
  layout.height = 5;
  layout.samples = 3;
  layout.photometric = PHOTOMETRIC_RGB;
  std::vector<std::uint8_t> pixels(10 * 3 * 5);
  // Neighbouring bytes differ by 7, modulo 256, so a row, pixel or channel out of place shows up
  // in the comparison.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + 1);
  const std::unique_ptr<DIBitmap_cl> image = LoadTiff(WriteTiff(layout, pixels));
  ASSERT_EQ(image->BitCount(), 24);
  EXPECT_EQ(image->RowBytes(), 32u) << "30 bytes and 2 of padding";
  std::vector<std::uint8_t> swapped = pixels;
  // TIFF stores red, green, blue and the image blue, green, red: the first pixel 1, 8, 15 becomes
  // 15, 8, 1.
  for (std::size_t i = 0; i < swapped.size(); i += 3) std::swap(swapped[i], swapped[i + 2]);
  EXPECT_EQ(Rows(*image), Split(swapped, 30)) << "the last strip holds the one row left";
  // Five rows with two bytes of padding each.
  EXPECT_EQ(Padding(*image), std::vector<std::uint8_t>(10, 0));
  // The image's window starts out in pixels, 10 by 5.
  EXPECT_EQ(image->GetDIBwind().XMax, 10);
  EXPECT_EQ(image->GetDIBwind().YMax, 5);
}

TEST_F(RasterLoadersTest, PaletteAndGreyImagesKeepTheirIndexes) {
  TiffLayout layout;
  layout.width = 5;
  layout.rowsPerStrip = 1;
  // Includes the indexes 0 and 255, the two ends of the palette.
  const std::vector<std::uint8_t> pixels = {0, 1, 2, 3, 255, 9, 8, 7, 6, 5, 100, 101, 102, 103, 104};

  const struct {
    const char* what;
    std::uint16_t red1, green1;  // entry 1 of the map; 8-bit maps hold none of 256 or more
    // In the order blue, green, red, reserved. In the second case red 256 has to come out as 0:
    // 256 * 255 / 65535 is 0.996 and the fraction is dropped, where taking the high byte would
    // give 1. Blue 40 falls to 0 in the same way, and green 65535 gives 255.
    RGBQUAD expected1;
  } maps[] = {{"8-bit values as they are", 200, 255, {40, 255, 200, 0}},
              {"one value of 256 scales the whole map", 256, 65535, {0, 255, 0, 0}}};
  for (const auto& m : maps) {
    layout.photometric = PHOTOMETRIC_PALETTE;
    // Everything but entry 1 stays zero, so the three values set below alone decide whether the
    // map counts as 8-bit or 16-bit.
    std::vector<std::uint16_t> colourMap(3 * 256, 0);
    colourMap[1] = m.red1;
    colourMap[256 + 1] = m.green1;
    colourMap[512 + 1] = 40;
    const std::unique_ptr<DIBitmap_cl> image = LoadTiff(WriteTiff(layout, pixels, colourMap));
    ASSERT_EQ(image->BitCount(), 8) << m.what;
    ASSERT_EQ(image->GetDIBnumColors(), 256) << m.what;
    EXPECT_EQ(Rows(*image), Split(pixels, 5)) << m.what;
    // Rows of 5 bytes are padded to 8, which makes 3 bytes in each of the 3 rows.
    EXPECT_EQ(Padding(*image), std::vector<std::uint8_t>(9, 0)) << m.what;
    EXPECT_EQ(image->GetDIBpalette()[1], m.expected1) << m.what;
  }

  layout.photometric = PHOTOMETRIC_MINISBLACK;
  const std::unique_ptr<DIBitmap_cl> grey = LoadTiff(WriteTiff(layout, pixels));
  EXPECT_EQ(Rows(*grey), Split(pixels, 5));
  ASSERT_EQ(grey->GetDIBnumColors(), 256) << "grey levels as a palette";
  EXPECT_EQ(grey->GetDIBpalette()[100], (RGBQUAD{100, 100, 100, 0}));
  // With white as the minimum the pixels keep their values and the palette is turned round, so
  // index 0 shows white.
  layout.photometric = PHOTOMETRIC_MINISWHITE;
  const std::unique_ptr<DIBitmap_cl> inverted = LoadTiff(WriteTiff(layout, pixels));
  EXPECT_EQ(inverted->GetDIBpalette()[0], (RGBQUAD{255, 255, 255, 0}));
}

TEST_F(RasterLoadersTest, LayoutsTheRowsCannotHoldAreRefused) {
  // Tells whether the loader refuses the layout with the expected message. A loaded image or an
  // Exception with another text gives false.
  const auto refused = [&](TiffLayout layout) {
    const std::size_t row = (std::size_t{layout.width} * layout.samples * layout.bitsPerSample + 7) / 8;
    const std::string file = WriteTiff(layout, std::vector<std::uint8_t>(row * layout.height, 0x5A));
    try {
      LoadTiff(file);
    } catch (const Exception& e) {
      return std::string(e.what()).find("не може да бъде прочетен") != std::string::npos;
    }
    return false;
  };
  // Each entry departs from the default layout only in the fields it names, so the refusal comes
  // from those.
  const struct {
    const char* what;
    TiffLayout layout;
  } layouts[] = {
      {"1 bit per pixel", {.bitsPerSample = 1}},
      {"16 bits per sample", {.bitsPerSample = 16, .samples = 3, .photometric = PHOTOMETRIC_RGB}},
      {"four samples", {.samples = 4, .photometric = PHOTOMETRIC_RGB}},
      {"a plane per sample",
       {.samples = 3, .photometric = PHOTOMETRIC_RGB, .rowsPerStrip = 3, .planar = PLANARCONFIG_SEPARATE}},
      {"tiles", {.width = 20, .height = 20, .tiled = true}},
  };
  for (const auto& l : layouts) EXPECT_TRUE(refused(l.layout)) << l.what;

  // A large image whose file holds its first row only: refused before the image is sized.
  const std::string cut = (dir_ / "cut.tif").string();
  TIFF* tiff = TIFFOpen(cut.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  // A row takes 15621 * 3 = 46863 bytes, so the whole image would need about 3 GB. Sizing it
  // before the strips are checked would claim that memory for a tiny file.
  const std::uint32_t width = 15621, height = 65534;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  // With one row to a strip, the single row written below fills strip 0, and the other 65533
  // strips have no data.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
  std::vector<std::uint8_t> row(std::size_t{width} * 3, 0x5A);
  ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), 0, 0), 1);
  TIFFClose(tiff);
  try {
    LoadTiff(cut);
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("липсват ивици"), std::string::npos) << e.what();
  }
  EXPECT_THROW(LoadTiff((dir_ / "missing.tif").string()), Exception);

  // One strip of a few bytes whose header claims a 100 MB image: refused before the image is sized,
  // stored as it is or compressed (no method packs that much into so few bytes).
  for (const std::uint16_t compression : {std::uint16_t{COMPRESSION_NONE}, std::uint16_t{COMPRESSION_ADOBE_DEFLATE}}) {
    SCOPED_TRACE(compression);
    const std::string claimed = (dir_ / "claimed.tif").string();
    TIFF* small = TIFFOpen(claimed.c_str(), "w");
    ASSERT_NE(small, nullptr);
    TIFFSetField(small, TIFFTAG_IMAGEWIDTH, 10000);
    TIFFSetField(small, TIFFTAG_IMAGELENGTH, 10000);
    TIFFSetField(small, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(small, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(small, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(small, TIFFTAG_COMPRESSION, compression);
    // One strip for the whole image means that none is missing, so the refusal must come from
    // comparing the strip's bytes with the 100,000,000 claimed.
    TIFFSetField(small, TIFFTAG_ROWSPERSTRIP, 10000);
    std::uint8_t bytes[16] = {};
    // Written raw, the 16 bytes go in unencoded. Under deflate they are no valid stream, but even
    // a real one expands about a thousandfold at best, to some 16 KB.
    ASSERT_EQ(TIFFWriteRawStrip(small, 0, bytes, sizeof bytes), static_cast<tmsize_t>(sizeof bytes));
    TIFFClose(small);
    try {
      LoadTiff(claimed);
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find("файлът е по-къс от изображението"), std::string::npos) << e.what();
    }
  }
}

TEST_F(RasterLoadersTest, JpegAndBmpArriveBottomUpBlueFirst) {
  // Blue above and red below, so one look at the first and last stored row shows both the order of
  // the rows and the order of the channels.
  QImage colour(16, 8, QImage::Format_RGB32);
  colour.fill(qRgb(250, 10, 10));
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 4; ++y) colour.setPixel(x, y, qRgb(10, 10, 250));  // the top half blue
  const std::string jpeg = (dir_ / "photo.jpg").string();
  ASSERT_TRUE(colour.save(QString::fromStdString(jpeg), "JPEG", 100));
  const std::unique_ptr<DIBitmap_cl> image = LoadJpeg(jpeg);
  ASSERT_EQ(image->BitCount(), 24);
  ASSERT_EQ(image->DIBwidth(), 16u);
  // JPEG is lossy and blurs the colours near the edge between the halves. The rows compared, first
  // and last, lie away from it, and 24 is far below the 240 between the two levels of red or blue.
  const auto near = [](int a, int b) { return std::abs(a - b) < 24; };
  const std::uint8_t* bottom = image->GetDIBdataRef();  // the first row held is the image's last
  // The eighth stored row is the image's top row.
  const std::uint8_t* top = bottom + 7 * image->RowBytes();
  EXPECT_TRUE(near(bottom[0], 10) && near(bottom[2], 250)) << "red, stored as blue, green, red";
  EXPECT_TRUE(near(top[0], 250) && near(top[2], 10)) << "blue";

  QImage grey(6, 3, QImage::Format_Grayscale8);
  grey.fill(128);
  const std::string greyJpeg = (dir_ / "grey.jpeg").string();
  ASSERT_TRUE(grey.save(QString::fromStdString(greyJpeg), "JPEG", 100));
  const std::unique_ptr<DIBitmap_cl> levels = LoadJpeg(greyJpeg);
  // A JPEG with one component stays at a byte per pixel and gets a grey palette, as a grey TIFF
  // does.
  EXPECT_EQ(levels->BitCount(), 8);
  EXPECT_TRUE(near(levels->GetDIBdataRef()[0], 128));
  EXPECT_EQ(levels->GetDIBpalette()[128], (RGBQUAD{128, 128, 128, 0}));
  EXPECT_THROW(LoadJpeg((dir_ / "missing.jpg").string()), Exception);

  const std::string bmp = (dir_ / "plan.bmp").string();
  ASSERT_TRUE(colour.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(bmp), "BMP"));
  const std::unique_ptr<DIBitmap_cl> plan = LoadBmp(bmp);
  ASSERT_EQ(plan->BitCount(), 24);
  // Byte 2 is the red of the first pixel in the bottom row; the next check reads byte 0, the blue,
  // of the top row.
  EXPECT_EQ(plan->GetDIBdataRef()[2], 250) << "exact: BMP is lossless";
  EXPECT_EQ(plan->GetDIBdataRef()[7 * plan->RowBytes()], 250);
}

// Small files whose headers claim huge images: refused from the header, before the image is sized,
// with the reason; so is an image the file does hold but the view could not.
TEST_F(RasterLoadersTest, BmpAndJpegHeadersClaimingHugeImagesAreRefused) {
  // Returns the reason for the refusal, or "accepted", which holds none of the texts searched for,
  // so a file that loads fails the expectation.
  const auto refusal = [](auto load, const std::string& file) {
    try {
      load(file);
    } catch (const Exception& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  // Writes a 54-byte BMP header, 14 bytes for the file and 40 for the image, with the claimed
  // size, then stretches the file to the length asked for.
  const auto bmp = [&](const char* name, std::int32_t width, std::int32_t height, std::uintmax_t fileSize) {
    std::string bytes(54, '\0');
    const auto put = [&](std::size_t at, std::uint32_t value, std::size_t size) {
      // BMP numbers are little-endian: 60000, or 0xEA60, goes out as 60 EA 00 00.
      for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put(10, 54, 4);  // the rows' offset
    put(14, 40, 4);  // the information header's size
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);   // planes
    put(28, 24, 2);  // bits per pixel
    const fs::path path = dir_ / name;
    { std::ofstream(path, std::ios::binary) << bytes; }
    // The stream above is closed by its own block first, so the header is on disk before the
    // length changes.
    fs::resize_file(path, fileSize);  // the rest a hole, no disk taken
    return path.string();
  };
  // 60000 by 60000 in 54 bytes; 30000 by 24000 (2.16 GB of rows) that the file holds.
  EXPECT_NE(refusal(LoadBmp, bmp("short.bmp", 60000, 60000, 54)).find("по-къс от изображението"), std::string::npos);
  // A row of 90000 bytes is a multiple of four and needs no padding. The 2,160,000,000 bytes are
  // just over what a signed 32-bit number holds, so the product starts from a wide type.
  const std::uintmax_t rows = std::uintmax_t{30000} * 3 * 24000;
  EXPECT_NE(refusal(LoadBmp, bmp("held.bmp", 30000, 24000, 54 + rows)).find("твърде голямо"), std::string::npos);

  // A small JPEG whose frame header is rewritten to claim the size.
  QImage small(16, 8, QImage::Format_RGB32);
  small.fill(qRgb(10, 200, 30));
  const fs::path good = dir_ / "small.jpg";
  ASSERT_TRUE(small.save(QString::fromStdString(good.string()), "JPEG"));
  std::string jpeg;
  {
    std::ifstream in(good, std::ios::binary);
    jpeg.assign(std::istreambuf_iterator<char>(in), {});
  }
  // FF C0 opens the frame header of a baseline JPEG, which holds the image's size.
  const std::size_t frame = jpeg.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  // Works on a copy, so each claim starts from the good file. At three bytes a pixel, 65000
  // squared claims about 12.7 GB and 20000 squared 1.2 GB.
  const auto claiming = [&](const char* name, std::uint16_t width, std::uint16_t height) {
    std::string bytes = jpeg;
    // After the marker (2 bytes), the length (2) and the precision (1) come the height at 5 and
    // the width at 7, high byte first: 65000 is FD E8.
    bytes[frame + 5] = static_cast<char>(height >> 8), bytes[frame + 6] = static_cast<char>(height);
    bytes[frame + 7] = static_cast<char>(width >> 8), bytes[frame + 8] = static_cast<char>(width);
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  };
  EXPECT_NE(refusal(LoadJpeg, claiming("huge.jpg", 65000, 65000)).find("твърде голямо"), std::string::npos);
  // Under the view's limit, but more than the file's few hundred bytes can give.
  EXPECT_NE(refusal(LoadJpeg, claiming("large.jpg", 20000, 20000)).find("по-къс от изображението"), std::string::npos);
}

TEST(RasterRotation, TheAngleAtTheMiddlePoint) {
  // The middle argument is the vertex, and the result is in degrees.
  EXPECT_DOUBLE_EQ(PickedAngle({1, 0}, {0, 0}, {0, 1}), 90.0);
  EXPECT_DOUBLE_EQ(PickedAngle({-1, 0}, {0, 0}, {3, 0}), 180.0);
  // Straight and folded legs whose cosine rounds past 1 still give an angle.
  for (const double step : {0.1, 0.3, 1e-7, 12345.678}) {
    EXPECT_NEAR(PickedAngle({step, 0}, {0, 0}, {3 * step, 0}), 0.0, 1e-4) << step;
    EXPECT_NEAR(PickedAngle({-step, step}, {0, 0}, {3 * step, -3 * step}), 180.0, 1e-4) << step;
  }
  // A leg of zero length has no direction, so there is no angle to give; either leg is refused.
  EXPECT_THROW(PickedAngle({0, 0}, {0, 0}, {0, 1}), Exception);
  EXPECT_THROW(PickedAngle({1, 0}, {0, 0}, {0, 0}), Exception);
}

TEST(RasterRotation, TheImageTurnsAboutTheCentre) {
  // Away from the origin, so a turn about the origin would miss the expected points.
  const PlanePnt_st centre{10, 20};
  const struct {
    bool clockwise;
    PlanePnt_st from, to;
  } cases[] = {{false, {11, 20}, {10, 21}}, {true, {11, 20}, {10, 19}}, {false, {10, 20}, {10, 20}}};
  // With y upwards, the point one to the right of the centre goes above it when turned
  // anticlockwise and below it when turned clockwise; the centre itself stays.
  for (const auto& c : cases) {
    const PlanePnt_st to = c.from * RotationAbout(centre, 90, c.clockwise);
    // The cosine of 90 degrees comes out near 6e-17 in doubles, so the coordinates are compared
    // with a tolerance.
    EXPECT_NEAR(to.x, c.to.x, 1e-9) << c.clockwise;
    EXPECT_NEAR(to.y, c.to.y, 1e-9) << c.clockwise;
  }
}

}  // namespace raster_loaders_test
