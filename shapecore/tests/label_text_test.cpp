// The label text rules of the map drawing over tables of texts and option flags.
#include <gtest/gtest.h>

#include "shapecore/label_text.h"
#include "shapecore/map_painter.h"

namespace label_text_test {

TEST(LabelTextTest, ShortNumbersKeepWhatFollowsTheLastDot) {
  // A text without a dot comes back whole, and one that ends in its dot, "12.", leaves nothing to
  // show.
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {{"12.345.678", "678"}, {"678", "678"}, {"12.", ""}, {".5", "5"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(label_text::ShortNumber(c.text), c.shown) << c.text;
}

TEST(LabelTextTest, NumberAndHeightShowTheSwitchedOnParts) {
  // The text splits at its first semicolon only, so the height of "15;432.10;x" is "432.10;x".
  // Without a semicolon the switches have no effect: "15" is shown even with both off.
  const struct {
    const char* text;
    bool number, height;
    const char* shown;
  } cases[] = {
      {"15;432.10", true, false, "15"}, {"15;432.10", false, true, "432.10"},
      {"15;432.10", false, false, ""},  {"15;432.10", true, true, "15;432.10"},
      {"15", false, false, "15"},       {"15;432.10;x", false, true, "432.10;x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(label_text::NumberAndHeight(c.text, c.number, c.height), c.shown)
        << c.text << " " << c.number << c.height;
}

TEST(LabelTextTest, ThePointClassChoosesItsFlags) {
  // Several classes can share one flag, and neighbours need not: 15 chooses the axis flag, 16 the
  // geodetic one, which class 0 chooses too.
  const struct {
    int pointIndex;
    int option;
  } cases[] = {{15, map_option::kAxisNumber},    {29, map_option::kAxisNumber},
               {23, map_option::kTerrainNumber}, {28, map_option::kDetailPointNumber},
               {0, map_option::kGeodeticNumber}, {16, map_option::kGeodeticNumber}};
  for (const auto& c : cases)
    EXPECT_EQ(label_text::NumberOption(c.pointIndex), c.option) << c.pointIndex;
}

}  // namespace label_text_test
