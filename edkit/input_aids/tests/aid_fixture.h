// The input aids over the edit commands' map: one CIATools on the canvas, whose marks are painted
// after every drawing of the map, and a locator waiting for points on it, as an edit command
// would run one. The aids' dialogs are driven by the fixture's script.
#pragma once

#include <QLineEdit>
#include <memory>
#include <vector>

#include "edit_fixture.h"
#include "edkit/input_aids/ia_tools.h"
#include "viewkit/locator.h"

namespace aid_test {

// The marker bundle of the marks in a colour nothing else of the map is drawn in.
inline constexpr std::uint32_t kMarkerColour = draw_test::kGreen;
// What the aids' fields show of a coordinate: three decimals.
inline constexpr double kShown = 5e-4;

class AidFixture : public edit_test::EditFixture {
public:
  static constexpr unsigned kCapacity = 16;

  void SetUp() override;
  void TearDown() override;

  // Starts the locator with these points given as clicks and the cursor at k.
  void Start(const std::vector<TUPoint>& given, TUPoint k = {100, 100});
  std::vector<TUPoint> Given() const { return {points, points + locator.NCount()}; }
  // The locator holds `count` points and the last is `want`, as far as the fields show it.
  void ExpectLast(const TUPoint& want, std::size_t count) const;
  // Types the text into the field as a user does, replacing what it held.
  static void Type(QLineEdit* field, const QString& text);
  // Pixels of the colour (0x00BBGGRR) in the square of half-size `half` around the world point.
  int ColourAround(const TUPoint& at, std::uint32_t colour, int half = 20);

  TLocator locator;
  TUPoint points[kCapacity]{};
  std::unique_ptr<CIATools> tools;
};

}  // namespace aid_test
