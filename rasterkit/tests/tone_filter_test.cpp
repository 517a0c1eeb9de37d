// Tone operations and convolution filters: channel functions against values worked out by hand,
// palette bitmaps recoloured through their palette alone, the identity amounts leaving every
// pixel as it was, results in files, failures reported, and filters against a direct sum over
// the kernel at every depth, at the borders and on one-pixel-wide images.
#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap_fixture.h"

namespace tone_filter_test {

using namespace raster_test;

using Kernel = std::int16_t[5][5];

// The channel function changes its argument in place. Taking the channel by value here gives it a
// copy to work on, so callers can pass constants and use the result inside an expectation.
std::uint8_t Apply(DIBitmap_cl::ChannelFunction function, std::uint8_t channel, unsigned steps) {
  function(channel, steps);
  return channel;
}

std::unique_ptr<DIBitmap_cl> Patterned(std::uint8_t bits, std::uint32_t width, std::uint32_t height) {
  auto bitmap = InMemory(bits, width, height);
  for (std::uint32_t r = 0; r < height; ++r)
    for (std::uint32_t c = 0; c < width; ++c) bitmap->SetPixel(r, c, Pattern(bits, r, c));
  return bitmap;
}

// Every channel value 0..255 in some pixel.
std::unique_ptr<DIBitmap_cl> AllChannelValues() {
  // 86 pixels of three channels give 258 places for the 256 values. Pixel c holds 3c, 3c + 1 and
  // 3c + 2, and the cap at 255 matters just in the last pixel, where 255, 256 and 257 all become
  // 255 instead of wrapping to 0.
  auto bitmap = InMemory(24, 86, 1);
  for (std::uint32_t c = 0; c < 86; ++c) {
    const auto v = static_cast<std::uint8_t>(std::min(3 * c, 255u));
    bitmap->SetPixel(0, c,
                     Pixel_un{{v, static_cast<std::uint8_t>(std::min(3 * c + 1, 255u)),
                               static_cast<std::uint8_t>(std::min(3 * c + 2, 255u))}});
  }
  return bitmap;
}

// Compares the stored pixel values, not the colours they show, so two palette bitmaps with
// different palettes can still be the same here. The loops follow the size of a, so b must be at
// least as large.
bool SamePixels(DIBitmap_cl& a, DIBitmap_cl& b) {
  for (std::uint32_t r = 0; r < a.DIBheight(); ++r)
    for (std::uint32_t c = 0; c < a.DIBwidth(); ++c)
      if (!SamePixel(a.GetPixel(r, c), b.GetPixel(r, c), a.BitCount())) return false;
  return true;
}

// The filtered colour of (row, column) summed directly over the kernel cells inside the image.
RGBQUAD Filtered(DIBitmap_cl& source, const Kernel& kernel, int bias, int row, int column) {
  int w = 0, red = 0, green = 0, blue = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // Kernel cell (2, 2) lies on the pixel itself, and kernel row i reads bitmap row row - 2 +
      // i. The coordinates are signed because they start at -2 for the first row and column.
      const int r = row - 2 + i, c = column - 2 + j;
      // A cell outside the image is left out of the weight as well as the sums, so a border pixel
      // is divided by the weight of the cells that remain.
      if (r < 0 || c < 0 || r >= int(source.DIBheight()) || c >= int(source.DIBwidth())) continue;
      // Palette pixels are turned into colours first, since a mean of palette indices would mean
      // nothing.
      const RGBQUAD p = source.GetPixelClr(source.GetPixel(std::uint32_t(r), std::uint32_t(c)));
      w += kernel[i][j];
      red += kernel[i][j] * p.rgbRed;
      green += kernel[i][j] * p.rgbGreen;
      blue += kernel[i][j] * p.rgbBlue;
    }
  // A weight of 0, as an edge kernel has inside the image, must skip the division. The division is
  // done on integers and drops the fraction.
  if (w != 0 && w != 1) red /= w, green /= w, blue /= w;
  // The bias is added after the division, and the limit is applied while the value is still an
  // int: 328 becomes 255, where a plain cast to a byte would give 72.
  const auto clamp = [bias](int v) { return std::uint8_t(std::clamp(v + bias, 0, 255)); };
  return {clamp(blue), clamp(green), clamp(red), 0};
}

// The ASSERT macros return from this helper alone, so after a failure the calling test goes on
// with its next kernel.
void ExpectFiltered(DIBitmap_cl& source, const Kernel& kernel, std::uint8_t bias) {
  std::unique_ptr<DIBitmap_cl> result;
  source.FilterDIB(kernel, bias, result, NxString());
  ASSERT_TRUE(result);
  ASSERT_EQ(result->BitCount(), source.BitCount());
  ASSERT_EQ(result->GetDIBnumColors(), source.GetDIBnumColors());
  for (std::uint32_t r = 0; r < source.DIBheight(); ++r)
    for (std::uint32_t c = 0; c < source.DIBwidth(); ++c) {
      const RGBQUAD want = Filtered(source, kernel, bias, int(r), int(c));
      const RGBQUAD got = result->GetPixelClr(result->GetPixel(r, c));
      // A palette may lack the exact filtered colour, so the result has to be as close as the
      // closest entry. Comparing distances instead of indices accepts either of two entries that
      // are equally near.
      ASSERT_EQ(Distance(want, got), NearestDistance(want, source.GetDIBpalette(), source.GetDIBnumColors()))
          << r << "," << c;
    }
}

const Kernel kMean3 = {{0, 0, 0, 0, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 0, 0, 0, 0}};
// The weights add up to 0 when all nine cells are inside, so a flat area gives just the bias. At a
// corner three of the -1 cells remain and the weight is 8 - 3 = 5.
const Kernel kEdges = {{0, 0, 0, 0, 0}, {0, -1, -1, -1, 0}, {0, -1, 8, -1, 0}, {0, -1, -1, -1, 0}, {0, 0, 0, 0, 0}};
// Uneven, negative and in the outer ring: the rows and columns must not be swapped or mirrored.
const Kernel kSkewed = {{1, 0, 0, 0, 2}, {0, -1, 3, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 0, 0, 5}, {-2, 0, 0, 0, 0}};

TEST(ToneTest, ChannelFunctionsGiveTheWorkedOutValues) {
  struct Case {
    DIBitmap_cl::ChannelFunction function;
    std::uint8_t channel;
    unsigned steps;
    std::uint8_t want;
  };
  // Inverting 10 gives 255 - 10 = 245 for one step and for three, so the step count has no effect
  // there. More contrast leaves 0, 127 and 255 in place, while less contrast pulls the ends
  // inwards: 0 to 1 in one step, 255 to 253 in two.
  const Case cases[] = {
      {DIBitmap_cl::InvertColor, 10, 1, 245},         {DIBitmap_cl::InvertColor, 10, 3, 245},
      {DIBitmap_cl::IncContrastColor, 0, 5, 0},       {DIBitmap_cl::IncContrastColor, 255, 5, 255},
      {DIBitmap_cl::IncContrastColor, 127, 1, 127},   {DIBitmap_cl::IncContrastColor, 200, 2, 247},
      {DIBitmap_cl::IncContrastColor, 40, 3, 0},      {DIBitmap_cl::DecContrastColor, 0, 1, 1},
      {DIBitmap_cl::DecContrastColor, 30, 3, 102},    {DIBitmap_cl::DecContrastColor, 255, 2, 253},
      {DIBitmap_cl::IncBrightnessColor, 64, 1, 128},  {DIBitmap_cl::IncBrightnessColor, 0, 1, 11},
      {DIBitmap_cl::IncBrightnessColor, 100, 2, 202}, {DIBitmap_cl::DecBrightnessColor, 200, 1, 174},
      {DIBitmap_cl::DecBrightnessColor, 10, 3, 0},    {DIBitmap_cl::DecBrightnessColor, 255, 1, 254},
  };
  for (const Case& k : cases)
    EXPECT_EQ(Apply(k.function, k.channel, k.steps), k.want) << int(k.channel) << " in " << k.steps << " steps";
  // No step changes nothing, the end values included.
  for (const auto function : {DIBitmap_cl::IncContrastColor, DIBitmap_cl::DecContrastColor,
                              DIBitmap_cl::IncBrightnessColor, DIBitmap_cl::DecBrightnessColor})
    for (unsigned v = 0; v < 256; ++v) ASSERT_EQ(Apply(function, std::uint8_t(v), 0), v);
}

TEST(ToneTest, PaletteBitmapsChangeOnlyTheirPalette) {
  std::vector<RGBQUAD> palette = DIBitmap_cl::BasePalette(8);
  // Three different channel values make a swap of red and blue show up in the checks below.
  palette[3] = {30, 20, 10, 0};  // red 10, green 20, blue 30
  auto model = Patterned(8, 9, 4);
  DIBitmap_st d;
  d.width = 9;
  d.height = 4;
  d.bitCount = 8;
  d.colourCount = 256;
  d.palette = palette.data();
  // The description holds bare pointers to the pixels of model and to the palette, so both are
  // kept in scope until the end of the test.
  d.pixels = model->GetDIBdataRef();
  auto source = std::make_unique<DIBitmap_cl>(d);
  std::unique_ptr<DIBitmap_cl> result;
  source->Invert(result, NxString());
  ASSERT_TRUE(result);
  const RGBQUAD inverted = result->GetDIBpalette()[3];
  EXPECT_EQ(inverted.rgbRed, 245);
  EXPECT_EQ(inverted.rgbGreen, 235);
  EXPECT_EQ(inverted.rgbBlue, 225);
  // The indices must match although entry 3 now shows another colour.
  EXPECT_TRUE(SamePixels(*source, *result));
  EXPECT_EQ(source->GetDIBpalette()[3].rgbRed, 10);  // the source stays
  // The change starts from source again, not from the inverted bitmap, so the expected red is
  // worked out from 10 and not from 245.
  source->ChangeBrightness(1, result, NxString());
  EXPECT_EQ(result->GetDIBpalette()[3].rgbRed, Apply(DIBitmap_cl::IncBrightnessColor, 10, 1));
  EXPECT_TRUE(SamePixels(*source, *result));
}

TEST(ToneTest, IdentityAmountsLeaveEveryPixelAndEveryOtherAmountEveryChannel) {
  auto source = AllChannelValues();
  std::unique_ptr<DIBitmap_cl> result;
  source->ChangeContrast(0, result, NxString());
  EXPECT_TRUE(SamePixels(*source, *result));
  source->ChangeBrightness(0, result, NxString());
  EXPECT_TRUE(SamePixels(*source, *result));
  // A negative amount selects the lowering function and its size is the number of steps, so -2
  // must equal two steps of DecContrastColor on each channel.
  source->ChangeContrast(-2, result, NxString());
  for (std::uint32_t c = 0; c < 86; ++c)
    for (int k = 0; k < 3; ++k)
      ASSERT_EQ(result->GetPixel(0, c).bytes[k],
                Apply(DIBitmap_cl::DecContrastColor, source->GetPixel(0, c).bytes[k], 2));
}

TEST(ToneTest, ResultInAFileAndFailuresReported) {
  TempFolder folder;
  // One depth keeps colours in the pixels and the other in a palette. Comparing colours below
  // serves both.
  for (const std::uint8_t bits : {std::uint8_t(24), std::uint8_t(4)}) {
    auto source = Patterned(bits, 7, 30);
    const std::string name = folder.File("tone" + std::to_string(bits) + ".bmp");
    std::unique_ptr<DIBitmap_cl> result;
    source->ChangeContrast(2, result, NxString(name.c_str()));
    ASSERT_TRUE(result);
    // The result is released before its file is opened again under the same name.
    result.reset();
    DIBitmap_cl reread(NxString(name.c_str()), DIB_LOADED, nullptr, 0, 0, 0, 0);
    for (std::uint32_t r = 0; r < 30; ++r)
      for (std::uint32_t c = 0; c < 7; ++c) {
        const RGBQUAD s = source->GetPixelClr(source->GetPixel(r, c));
        const RGBQUAD got = reread.GetPixelClr(reread.GetPixel(r, c));
        ASSERT_EQ(got.rgbRed, Apply(DIBitmap_cl::IncContrastColor, s.rgbRed, 2)) << r << "," << c;
        ASSERT_EQ(got.rgbBlue, Apply(DIBitmap_cl::IncContrastColor, s.rgbBlue, 2)) << r << "," << c;
      }
  }
  // A file that cannot be made, and a stop: raised, no result, no file.
  auto source = Patterned(24, 5, 5);
  std::unique_ptr<DIBitmap_cl> result;
  // The folder "none" was not created, so the file cannot be made.
  EXPECT_EQ(Failure([&] { source->Invert(result, NxString(folder.File("none/x.bmp").c_str())); }).first, 2);
  EXPECT_FALSE(result);
  StopHost host;
  source->SetSystemPrms(&host);
  const std::string stopped = folder.File("stopped.bmp");
  EXPECT_THROW(source->ChangeBrightness(-1, result, NxString(stopped.c_str())), EUserBreak);
  EXPECT_FALSE(result);
  EXPECT_FALSE(std::filesystem::exists(stopped));
}

TEST(FilterTest, KernelsAgainstTheDirectSumAtEveryDepth) {
  struct Case {
    std::uint8_t bits;
    std::uint32_t width, height;
  };
  // The sizes include images one pixel wide or high, where whole kernel columns or rows fall
  // outside. In the 1 x 1 image just the centre cell is left: kSkewed gives 4p / 4 + 7, the
  // pixel's own colour plus the bias.
  for (const Case& k :
       {Case{24, 9, 7}, Case{8, 6, 5}, Case{4, 5, 4}, Case{1, 11, 3}, Case{24, 1, 6}, Case{24, 6, 1}, Case{8, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << int(k.bits) << " bits, " << k.width << " x " << k.height);
    auto source = Patterned(k.bits, k.width, k.height);
    ExpectFiltered(*source, kMean3, 0);
    // The bias of 128 keeps negative edge sums above 0, where they would otherwise be cut off.
    ExpectFiltered(*source, kEdges, 128);
    ExpectFiltered(*source, kSkewed, 7);
  }
}

TEST(FilterTest, MeanAtCornersAndEdgesAndEdgeKernelOnAFlatArea) {
  auto source = InMemory(24, 4, 4);
  // Pixel values 0, 9, 18, ... in the red channel: the means are worked out by hand.
  for (std::uint32_t r = 0; r < 4; ++r)
    for (std::uint32_t c = 0; c < 4; ++c) source->SetPixel(r, c, Pixel_un{{0, 0, std::uint8_t(9 * (4 * r + c))}});
  std::unique_ptr<DIBitmap_cl> result;
  source->FilterDIB(kMean3, 0, result, NxString());
  // Byte 2 is red. The sum is 90, and 90 / 4 gives 22 with the fraction dropped, so rounding to
  // nearest would fail here.
  EXPECT_EQ(result->GetPixel(0, 0).bytes[2], (0 + 9 + 36 + 45) / 4);            // four at a corner
  EXPECT_EQ(result->GetPixel(0, 1).bytes[2], (0 + 9 + 18 + 36 + 45 + 54) / 6);  // six at an edge
  EXPECT_EQ(result->GetPixel(1, 1).bytes[2], 45);                               // nine inside
  auto flat = InMemory(24, 5, 5);
  flat->SetDIBpixels(RGBQUAD{40, 90, 200, 0}, 0, 0, 0, 0, 0);
  flat->FilterDIB(kEdges, 128, result, NxString());
  // Border pixels are left out because their weight is not 0. At a corner the red would be 200 * 5
  // / 5 + 128, limited to 255, while inside 8 * 200 - 8 * 200 leaves the bias of 128.
  for (std::uint32_t r = 1; r < 4; ++r)
    for (std::uint32_t c = 1; c < 4; ++c) EXPECT_TRUE(SamePixel(result->GetPixel(r, c), Pixel_un{{128, 128, 128}}, 24));
}

TEST(FilterTest, FileBackedSourceAndResultAndAFailedFilter) {
  TempFolder folder;
  auto memory = Patterned(8, 33, 40);
  // The same pixels are put in a file, so the two filter runs below differ in where source and
  // result are kept, and must give the same values.
  DIBitmap_cl file(*memory, NxString(folder.File("src.bmp").c_str()), DIB_ON_FILE, nullptr, 0, 0, 0, 0);
  std::unique_ptr<DIBitmap_cl> onFile, inMemory;
  file.FilterDIB(kSkewed, 3, onFile, NxString(folder.File("filtered.bmp").c_str()));
  memory->FilterDIB(kSkewed, 3, inMemory, NxString());
  ASSERT_TRUE(onFile && onFile->IsFileBacked());
  onFile.reset();
  DIBitmap_cl reread(NxString(folder.File("filtered.bmp").c_str()), DIB_LOADED, nullptr, 0, 0, 0, 0);
  EXPECT_TRUE(SamePixels(reread, *inMemory));
  StopHost host;
  memory->SetSystemPrms(&host);
  // onFile was emptied by the reset above, so the check after this shows that a stopped filter
  // hands over no bitmap.
  EXPECT_THROW(memory->FilterDIB(kMean3, 0, onFile, NxString(folder.File("stopped.bmp").c_str())), EUserBreak);
  EXPECT_FALSE(onFile);
  EXPECT_FALSE(std::filesystem::exists(folder.File("stopped.bmp")));
}

}  // namespace tone_filter_test
