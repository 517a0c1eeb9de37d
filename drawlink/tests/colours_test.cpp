// The colour conversions, and the handler that hears of a conversion without a result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawlink/colours.h"

namespace drawlink {
namespace colours_test {

TEST(Colours, ColourValueToFractions) {
  Colours c;
  c.Convert_TColor_To_RGB(0x0000FF);
  EXPECT_EQ(c.Red, 1);
  EXPECT_EQ(c.Green, 0);
  EXPECT_EQ(c.Blue, 0);
  c.Convert_TColor_To_RGB(0xFF336699);  // the top byte, a system colour code, is ignored
  EXPECT_DOUBLE_EQ(c.Red, 0x99 / 255.0);
  EXPECT_DOUBLE_EQ(c.Green, 0x66 / 255.0);
  EXPECT_DOUBLE_EQ(c.Blue, 0x33 / 255.0);
}

TEST(Colours, FractionsToColourValueTable) {
  struct Case {
    double r, g, b;
    Colour expected;
  } cases[] = {
      {1, 0.5, 0, 0x0080FF},  // 127.5 goes to the even 128
      {0, 0, 1, 0xFF0000},
      {0.5 / 255, 1.5 / 255, 2.5 / 255, 0x020200},  // halves to even: 0, 2, 2
      {257 / 255.0, 0, 0, 0x000001},                // only the low byte is kept
  };
  Colours c;
  for (const Case& k : cases) {
    c.Convert_RGB_To_TColor(k.r, k.g, k.b);
    EXPECT_EQ(c.Color1, k.expected) << k.r << " " << k.g << " " << k.b;
  }
}

TEST(Colours, RgbToHsbTable) {
  struct Case {
    double r, g, b, hue, saturation, brightness;
  } cases[] = {
      {0.5, 0.5, 0.5, Colours::kAchromatic, 0, 0.5},
      {0, 0, 0, Colours::kAchromatic, 0, 0},
      {0, 0, 1, 240, 1, 1},
      {1, 0, 0.5, 330, 1, 1},  // below 0 before the turn is added
      {0, 1, 0, 120, 1, 1},
      {1, 1, 0, 60, 1, 1},
      {0.5, 0.25, 0.25, 0, 0.5, 0.5},
  };
  Colours c;
  for (const Case& k : cases) {
    c.RGB_To_HSB(k.r, k.g, k.b);
    EXPECT_DOUBLE_EQ(c.Hue, k.hue) << k.r << " " << k.g << " " << k.b;
    EXPECT_DOUBLE_EQ(c.Saturation, k.saturation);
    EXPECT_DOUBLE_EQ(c.Brightness, k.brightness);
  }
}

TEST(Colours, HsbToRgbCoversEverySextant) {
  struct Case {
    double h, s, v, r, g, b;
  } cases[] = {
      {360, 1, 1, 1, 0, 0},  // a full turn counts as 0
      {0, 1, 1, 1, 0, 0},    {60, 1, 1, 1, 1, 0},         {120, 1, 1, 0, 1, 0},
      {180, 1, 1, 0, 1, 1},  {240, 1, 1, 0, 0, 1},        {300, 1, 1, 1, 0, 1},
      {30, 1, 1, 1, 0.5, 0}, {330, 0.5, 1, 1, 0.5, 0.75}, {Colours::kAchromatic, 0, 0.5, 0.5, 0.5, 0.5},
  };
  Colours c;
  for (const Case& k : cases) {
    c.HSB_To_RGB(k.h, k.s, k.v);
    EXPECT_DOUBLE_EQ(c.Red, k.r) << k.h;
    EXPECT_DOUBLE_EQ(c.Green, k.g) << k.h;
    EXPECT_DOUBLE_EQ(c.Blue, k.b) << k.h;
  }
}

TEST(Colours, RoundTripThroughHsb) {
  Colours c;
  for (const Colour colour : {0x0080FFu, 0x123456u, 0xFFFFFFu, 0x00FF00u, 0x808080u}) {
    c.Convert_TColor_To_RGB(colour);
    c.RGB_To_HSB(c.Red, c.Green, c.Blue);
    c.HSB_To_RGB(c.Hue, c.Saturation, c.Brightness);
    c.Convert_RGB_To_TColor(c.Red, c.Green, c.Blue);
    EXPECT_EQ(c.Color1, colour);
  }
}

TEST(Colours, GreyWithAHueGoesToTheHandlerAndKeepsTheComponents) {
  Colours c;
  c.HSB_To_RGB(0, 1, 0.25);
  std::vector<std::string> told;
  c.on_error = [&told](const std::string& message) { told.push_back(message); };
  c.HSB_To_RGB(90, 0, 0.75);
  EXPECT_EQ(told, std::vector<std::string>{"Colour convertion error"});
  EXPECT_EQ(c.Red, 0.25);
  EXPECT_EQ(c.Green, 0);
  EXPECT_EQ(c.Blue, 0);
  c.on_error = nullptr;
  c.HSB_To_RGB(90, 0, 0.75);  // unset: nothing is told, nothing fails
  EXPECT_EQ(c.Red, 0.25);
}

}  // namespace colours_test
}  // namespace drawlink
