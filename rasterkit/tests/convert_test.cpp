// Converting the colour depth of whole bitmaps, and copying windows given in world units: every
// result pixel checked against a nearest-colour search of the test's own, results in memory and in
// files, from file-backed sources, with a palette reduced or compacted, and a stopped conversion.
#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap_fixture.h"

namespace convert_test {

using namespace raster_test;

// A bitmap whose pixels use `colours` entries of a palette of distinct colours.
std::unique_ptr<DIBitmap_cl> Coloured(std::uint8_t bits, std::uint16_t colours, std::uint32_t width,
                                      std::uint32_t height) {
  // The products wrap at 256. Entry 7 has blue 7 * 37 = 259, stored as 3, green 650, stored as
  // 138, and red 220. As 37 is odd, no two of up to 256 entries share a blue value, so the colours
  // are distinct.
  std::vector<RGBQUAD> palette(colours);
  for (std::uint16_t i = 0; i < colours; ++i)
    palette[i] = {std::uint8_t(i * 37), std::uint8_t(i * 91 + 13), std::uint8_t(255 - i * 5), 0};
  DIBitmap_st d;
  d.width = width;
  d.height = height;
  d.bitCount = bits;
  d.colourCount = bits == 24 ? 0 : colours;
  d.palette = bits == 24 ? nullptr : palette.data();
  auto bitmap = std::make_unique<DIBitmap_cl>(d);
  for (std::uint32_t r = 0; r < height; ++r)
    for (std::uint32_t c = 0; c < width; ++c) {
      // The same formula picks the entry at every depth, and a 24-bit bitmap stores that entry's
      // colour directly. With 16 colours, row 1 and column 2 give 25 % 16 = 9. Small bitmaps with
      // long palettes use only part of them: 13 x 5 pixels reach entry 128 of 200 at most.
      const auto i = std::uint16_t((r * 11 + c * 7) % colours);
      bitmap->SetPixel(r, c, bits == 24 ? Pixel_un::FromColour(palette[i]) : Pixel_un::FromIndex(std::uint8_t(i)));
    }
  return bitmap;
}

// Every result pixel holds a colour nearest (of the result's palette) to the source pixel's.
void ExpectNearestColours(DIBitmap_cl& source, DIBitmap_cl& result) {
  // A failed ASSERT leaves only this helper, and the calling test carries on. The sizes are
  // checked first so that the loop cannot read outside the result.
  ASSERT_EQ(result.DIBwidth(), source.DIBwidth());
  ASSERT_EQ(result.DIBheight(), source.DIBheight());
  for (std::uint32_t r = 0; r < source.DIBheight(); ++r)
    for (std::uint32_t c = 0; c < source.DIBwidth(); ++c) {
      const RGBQUAD want = source.GetPixelClr(source.GetPixel(r, c));
      const RGBQUAD got = result.GetPixelClr(result.GetPixel(r, c));
      // A 24-bit result can hold any colour, so it must match exactly. With a palette the
      // distances are compared instead of the indices, because two entries may be equally near and
      // either is a right answer.
      if (result.BitCount() == 24)
        ASSERT_EQ(Distance(want, got), 0u) << r << "," << c;
      else
        ASSERT_EQ(Distance(want, got), NearestDistance(want, result.GetDIBpalette(), result.GetDIBnumColors()))
            << r << "," << c;
    }
}

TEST(ConvertTest, EveryDepthToEveryOtherTakesTheNearestColours) {
  struct Case {
    std::uint8_t from;
    std::uint16_t colours;
    std::uint8_t to;
    std::uint16_t resultColours;
  };
  // The last number is the palette size to expect. Four bits to eight stay at 16 entries, 24 bits
  // to eight get 256 although the source has at most 40 colours, and a 24-bit result has no
  // palette.
  for (const Case& k :
       {Case{8, 200, 4, 16}, Case{8, 200, 1, 2}, Case{4, 16, 8, 16}, Case{4, 16, 24, 0}, Case{1, 2, 24, 0},
        Case{24, 40, 8, 256}, Case{24, 40, 4, 16}, Case{24, 40, 1, 2}, Case{8, 100, 24, 0}}) {
    SCOPED_TRACE(testing::Message() << int(k.from) << " to " << int(k.to) << " bits");
    auto source = Coloured(k.from, k.colours, 13, 5);
    std::unique_ptr<DIBitmap_cl> result;
    source->Convert(k.to, result, NxString());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->BitCount(), k.to);
    EXPECT_EQ(result->GetDIBnumColors(), k.resultColours);
    EXPECT_FALSE(result->IsFileBacked());
    ExpectNearestColours(*source, *result);
  }
}

TEST(ConvertTest, ReducedPaletteIsTheReductionOfTheSourcePalette) {
  auto source = Coloured(8, 200, 9, 9);
  // ReducePalette works in place, so it gets a copy and the source keeps its 200 colours for the
  // conversion that follows.
  std::vector<RGBQUAD> reduced(source->GetDIBpalette(), source->GetDIBpalette() + 200);
  DIBitmap_cl::ReducePalette(200, reduced.data(), 16);
  std::unique_ptr<DIBitmap_cl> result;
  source->Convert(4, result, NxString());
  ASSERT_EQ(result->GetDIBnumColors(), 16);
  EXPECT_EQ(std::memcmp(result->GetDIBpalette(), reduced.data(), 16 * 4), 0);
  // Four bits to eight keep their sixteen colours and indices.
  auto four = Coloured(4, 16, 7, 3);
  // The pointer still holds the 4-bit result from above, and the conversion replaces it.
  four->Convert(8, result, NxString());
  ASSERT_EQ(result->GetDIBnumColors(), 16);
  for (std::uint32_t c = 0; c < 7; ++c) EXPECT_EQ(result->GetPixel(2, c).Index(), four->GetPixel(2, c).Index());
}

TEST(ConvertTest, OptimisedTargetPaletteKeepsOnlyTheColoursUsed) {
  auto source = Coloured(8, 3, 5, 2);
  std::vector<RGBQUAD> target = DIBitmap_cl::BasePalette(8);
  std::unique_ptr<DIBitmap_cl> result;
  // The source uses all three of its colours and the target offers 256. At most three may remain;
  // fewer are possible when two source colours share a nearest target entry.
  source->Convert(8, 256, target.data(), 0, 1, result, NxString());
  ASSERT_TRUE(result);
  EXPECT_LE(result->GetDIBnumColors(), 3);
  ExpectNearestColours(*source, *result);
  // Every colour of the result palette is one of the base palette's.
  for (std::uint16_t i = 0; i < result->GetDIBnumColors(); ++i)
    EXPECT_EQ(NearestDistance(result->GetDIBpalette()[i], target.data(), 256), 0u);
}

TEST(ConvertTest, ResultsInFilesAndFromFileBackedSources) {
  TempFolder folder;
  auto memory = Coloured(4, 16, 11, 70);
  DIBitmap_cl file(*memory, NxString(folder.File("src.bmp").c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
  for (const bool sourceBand : {false, true}) {
    SCOPED_TRACE(sourceBand ? "source with its band buffer" : "source without one");
    // InitBuffer takes the budget by reference, so each pass starts with a variable of its own.
    std::uint32_t budget = 500;  // bands of 11 rows
    if (sourceBand) file.InitBuffer(budget);
    const std::string name = folder.File(sourceBand ? "b24.bmp" : "a24.bmp");
    std::unique_ptr<DIBitmap_cl> result;
    file.ConvertTo24(result, NxString(name.c_str()));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->IsFileBacked());
    EXPECT_EQ(file.HasBandBuffer(), sourceBand);  // the caller's own band buffer stays
    // The result is released before its file is opened again, so the check reads what reached the
    // disk and not what the object still held.
    result.reset();
    DIBitmap_cl reread(NxString(name.c_str()), DIB_LOADED, nullptr, 0, 0, 0, 0);
    ExpectNearestColours(*memory, reread);
    file.ClearBuffer();
  }
  // Back to 4 bits from the 24-bit file into another file.
  DIBitmap_cl rgb(NxString(folder.File("a24.bmp").c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
  std::unique_ptr<DIBitmap_cl> four;
  // Each 24-bit pixel is exactly one of the palette's distinct colours, so the way back has a
  // single nearest entry at distance 0. That is why indices can be compared here.
  rgb.ConvertFrom24(4, 16, memory->GetDIBpalette(), four, NxString(folder.File("back4.bmp").c_str()));
  ASSERT_TRUE(four);
  for (std::uint32_t r = 0; r < 70; r += 3)
    for (std::uint32_t c = 0; c < 11; ++c) ASSERT_EQ(four->GetPixel(r, c).Index(), memory->GetPixel(r, c).Index());
}

TEST(ConvertTest, SameDepthCopiesAndTheTwentyFourBitCopyStaysInMemory) {
  TempFolder folder;
  auto rgb = Coloured(24, 40, 6, 4);
  const std::string name = folder.File("copy.bmp");
  std::unique_ptr<DIBitmap_cl> result;
  // For a 24-bit source ConvertTo24 takes no notice of the file name and returns a copy in memory.
  // Convert to the same depth, further down, does create the named file.
  rgb->ConvertTo24(result, NxString(name.c_str()));
  EXPECT_FALSE(result->IsFileBacked());
  EXPECT_FALSE(std::filesystem::exists(name));
  ExpectNearestColours(*rgb, *result);
  rgb->Convert(24, result, NxString(name.c_str()));
  EXPECT_TRUE(result->IsFileBacked());
  EXPECT_TRUE(std::filesystem::exists(name));
  ExpectNearestColours(*rgb, *result);
}

TEST(ConvertTest, StoppedConversionLeavesNoResultAndNoFile) {
  TempFolder folder;
  StopHost host;
  for (const std::uint8_t to : {std::uint8_t(24), std::uint8_t(4), std::uint8_t(8)}) {
    // The source depth is chosen so that the three passes take different ways: 8 to 24 bits, 8 to
    // 4 and 24 to 8.
    auto source = Coloured(to == 8 ? 24 : 8, 50, 8, 8);
    source->SetSystemPrms(&host);
    const std::string name = folder.File("stopped.bmp");
    std::unique_ptr<DIBitmap_cl> result;
    // The host is set on the source, and its request to stop comes out as EUserBreak. By then the
    // result may have been started, so the checks below want the pointer empty and both the image
    // and its side file gone.
    EXPECT_THROW(source->Convert(to, result, NxString(name.c_str())), EUserBreak);
    EXPECT_FALSE(result);
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_FALSE(std::filesystem::exists(static_cast<const char*>(DIBitmap_cl::AuxFileName(NxString(name.c_str())))));
  }
}

TEST(ConvertTest, CopyFromWorldWindowAndPosition) {
  // Source at (100, 200) with half-unit pixels; target at its own origin with pixel size 2.
  auto source = Placed(8, 20, 20, 100, 200, 0.5);
  for (std::uint32_t r = 0; r < 20; ++r)
    for (std::uint32_t c = 0; c < 20; ++c) source->SetPixel(r, c, Pixel_un::FromIndex(std::uint8_t(r * 20 + c)));
  auto target = Placed(8, 10, 10, 0, 0, 2);
  target->SetDIBpixels(Pixel_un::FromIndex(255), 0, 0, 0, 0, 0);
  // World window (101, 201.5) of 1.5 x 1: pixels (2, 3) of 3 x 2; to world distance (6, 4): (3, 2).
  target->CopyFrom(*source, nullptr, 0, nullptr, 101.0, 201.5, 1.5, 1.0, 6.0, 4.0, 0);
  for (std::uint32_t r = 0; r < 10; ++r)
    for (std::uint32_t c = 0; c < 10; ++c) {
      const bool copied = r >= 2 && r < 4 && c >= 3 && c < 6;
      // The offsets undo the shift between the two windows. Target row 2, column 3 comes from
      // source row 3, column 2, which holds 3 * 20 + 2 = 62; the row above it starts with 82.
      const int want = copied ? int(((r - 2 + 3) * 20 + (c - 3 + 2)) & 0xFF) : 255;
      ASSERT_EQ(target->GetPixel(r, c).Index(), want) << r << "," << c;
    }
  // A window left of the source has its corner outside.
  EXPECT_EQ(Failure([&] { target->CopyFrom(*source, nullptr, 0, nullptr, 99.0, 201.0, 1.0, 1.0, 0, 0, 0); }).first, 8);
}

TEST(ConvertTest, ResultUnderTheSourcesOwnNameIsRefusedAndTheSourceKept) {
  TempFolder folder;
  const std::string name = folder.File("own.bmp");
  auto memory = Coloured(8, 20, 9, 7);
  DIBitmap_cl file(*memory, NxString(name.c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
  // A 5 x 5 kernel with ones in the inner 3 x 3 and zeros around them; the elements not listed are
  // zero.
  const std::int16_t mean[5][5] = {{0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0}};
  const NxString own(name.c_str());
  // Every operation that can write its result to a file is given the source's own file name.
  // Creating the result would destroy the pixels still to be read, so each must refuse before it
  // touches the file.
  const std::function<void(std::unique_ptr<DIBitmap_cl>&)> operations[] = {
      [&](auto& result) { file.Convert(4, result, own); },
      [&](auto& result) { file.ConvertTo24(result, own); },
      [&](auto& result) { file.Invert(result, own); },
      [&](auto& result) { file.FilterDIB(mean, 0, result, own); },
      [&](auto& result) { file.OptimizePalette(result, own); },
      [&](auto& result) { file.RotateDIB(0.3, result, own, nullptr, 0, 1, 1); },
  };
  for (const auto& operation : operations) {
    std::unique_ptr<DIBitmap_cl> result;
    EXPECT_EQ(Failure([&] { operation(result); }).first, 5);
    EXPECT_FALSE(result);
    // An ASSERT, because the operations after this one need the source file too.
    ASSERT_TRUE(std::filesystem::exists(name));
  }
  // Existence alone would not show that the file was emptied or partly rewritten, so its pixels
  // are loaded afresh and compared with the bitmap in memory.
  DIBitmap_cl reread(own, DIB_LOADED, nullptr, 0, 0, 0, 0);
  ExpectNearestColours(*memory, reread);
}

TEST(ConvertTest, BitmapWithoutPixelsIsRefused) {
  const std::int16_t mean[5][5] = {{0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0}};
  for (const std::uint8_t bits : {std::uint8_t(8), std::uint8_t(24)}) {
    // Described gives a bitmap that has a size and depth but no pixel data. Both depths are tried
    // because conversions to 24 bits treat a 24-bit source differently, and that way must refuse
    // with reason 6 as well.
    auto described = Described(bits, 40, 30);
    std::unique_ptr<DIBitmap_cl> result;
    EXPECT_EQ(Failure([&] { described->Convert(4, result, NxString()); }).first, 6);
    EXPECT_EQ(Failure([&] { described->ConvertTo24(result, NxString()); }).first, 6);
    EXPECT_EQ(Failure([&] { described->FilterDIB(mean, 0, result, NxString()); }).first, 6);
    EXPECT_EQ(Failure([&] { described->Invert(result, NxString()); }).first, 6);
    EXPECT_EQ(Failure([&] { described->RotateDIB(0.2, result, NxString(), nullptr, 1, 1, 1); }).first, 6);
    EXPECT_FALSE(result);
  }
  // ChangePalette works on the bitmap itself and has no result to leave empty, so only the reason
  // is checked.
  EXPECT_EQ(Failure([] { Described(24, 5, 5)->ChangePalette(DIBitmap_cl::InvertColor, 1); }).first, 6);
}

}  // namespace convert_test
