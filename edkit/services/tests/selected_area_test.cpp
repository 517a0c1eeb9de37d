// The selection outline: its frames as pixels (runs of the default pattern, clipping at the
// client border, the shift of each tick) and the outline seen on the grabbed control after
// driven ticks, over a control whose own painting stays as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "edkit/services/selected_area.h"
#include "utils/assertion.h"

namespace selected_area_test {

using TPixel = TSelectedArea::TOutlinePixel;

constexpr int kWidth = 100, kHeight = 80;
const QRect kClient(QPoint(0, 0), QPoint(kWidth, kHeight));
const QRect kArea(QPoint(10, 10), QPoint(50, 40));
const QColor kControlColor(0, 0, 255);

QApplication& App() {
  static int argc = 1;
  static char name[] = "services_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qobject_cast<QApplication*>(QApplication::instance());
  if (!app) app = new QApplication(argc, argv);
  return *app;
}

std::vector<int> RunLengths(const std::vector<TPixel>& frame) {
  std::vector<int> runs;
  for (std::size_t i = 0; i < frame.size(); ++i)
    if (i == 0 || frame[i].bit != frame[i - 1].bit)
      runs.push_back(1);
    else
      ++runs.back();
  return runs;
}

TEST(SelectedAreaFrame, DefaultMaskShowsRunsOfEightFromWhiteAlongTheOutline) {
  const auto frame = TSelectedArea::Frame(kArea, kClient, TSelectedArea::kDefaultMask, true);
  ASSERT_EQ(frame.size(), 140u);
  EXPECT_TRUE(frame.front().bit);
  const std::vector<int> runs = RunLengths(frame);
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 8) << "run " << i;
  EXPECT_EQ(runs.back(), 140 % 8);
  // Clockwise on the screen: down the left edge first; anticlockwise: along the top.
  EXPECT_EQ(frame[1].at, QPoint(10, 11));
  EXPECT_EQ(frame[30].at, QPoint(10, 40));
  const auto other = TSelectedArea::Frame(kArea, kClient, TSelectedArea::kDefaultMask, false);
  EXPECT_EQ(other[1].at, QPoint(11, 10));
  EXPECT_EQ(other[40].at, QPoint(50, 10));
}

TEST(SelectedAreaFrame, EdgesOnOrOutsideTheClientBorderAreLeftOut) {
  struct Case {
    std::string name;
    QRect area;
    std::size_t pixels;
    QPoint first;
  };
  const std::vector<Case> cases = {
      {"inside", kArea, 140, {10, 10}},
      {"left edge on the border", QRect(QPoint(0, 10), QPoint(50, 40)), 130, {0, 40}},
      {"three edges outside or on the border", QRect(QPoint(-10, -10), QPoint(kWidth, 40)), kWidth, {0, 40}},
      {"wholly below", QRect(QPoint(20, 90), QPoint(60, 120)), 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frame = TSelectedArea::Frame(c.area, kClient, TSelectedArea::kDefaultMask, true);
    ASSERT_EQ(frame.size(), c.pixels);
    if (frame.empty()) continue;
    EXPECT_EQ(frame.front().at, c.first);
    // An edge not drawn does not use up the pattern.
    EXPECT_TRUE(frame.front().bit);
    for (const TPixel& p : frame) EXPECT_TRUE(kClient.contains(p.at)) << p.at.x() << "," << p.at.y();
  }
}

TEST(SelectedAreaFrame, SlantedEdgeFailsAnAssertion) {
  std::uint32_t state = TSelectedArea::kDefaultMask;
  std::vector<TPixel> out;
  EXPECT_THROW(TSelectedArea::ClippedLine({10, 10}, {20, 30}, kClient, state, out), EAssertionFailed);
}

class SelectedAreaOnControl : public ::testing::Test {
protected:
  void SetUp() override {
    control.resize(kWidth, kHeight);
    QPalette palette = control.palette();
    palette.setColor(QPalette::Window, kControlColor);
    control.setPalette(palette);
    control.setAutoFillBackground(true);
    control.show();
  }

  QImage Grabbed() {
    QApplication::processEvents();
    return control.grab().toImage();
  }

  // The application comes before the control: a test may run alone in its process.
  QApplication& app = App();
  QWidget control;
};

TEST_F(SelectedAreaOnControl, DrivenTicksMoveThePatternByTwoOverTheControlsOwnPainting) {
  TSelectedArea area(&control);
  area.Set_SelectedArea(kArea);
  area.Set_Visible(true);
  std::uint32_t mask = TSelectedArea::kDefaultMask;
  for (int tick = 0; tick < 3; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    area.Timer();
    const QImage shown = Grabbed();
    const auto frame = TSelectedArea::Frame(kArea, kClient, mask, true);
    for (const TPixel& p : frame)
      ASSERT_EQ(shown.pixelColor(p.at), p.bit ? TSelectedArea::kBitOneColor : TSelectedArea::kBitZeroColor)
          << p.at.x() << "," << p.at.y();
    EXPECT_EQ(shown.pixelColor(30, 25), kControlColor);
    EXPECT_EQ(shown.pixelColor(5, 5), kControlColor);
    // The next frame starts two pixels further along the outline.
    const auto next = TSelectedArea::Frame(kArea, kClient, std::rotr(mask, TSelectedArea::kShiftPerTick), true);
    for (std::size_t i = 0; i + 2 < frame.size(); ++i) ASSERT_EQ(next[i].bit, frame[i + 2].bit);
    mask = std::rotr(mask, TSelectedArea::kShiftPerTick);
    EXPECT_EQ(area.Mask(), mask);
  }
  area.Set_Visible(false);
  const QImage hidden = Grabbed();
  EXPECT_EQ(hidden.pixelColor(10, 10), kControlColor);
  EXPECT_EQ(hidden.pixelColor(30, 40), kControlColor);
}

// Records the regions of the control, and of what lies on it, painted again, in the control's
// pixels.
class PaintedRegions : public QObject {
public:
  explicit PaintedRegions(QWidget& control) : control_(control) { QApplication::instance()->installEventFilter(this); }
  ~PaintedRegions() override { QApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget && (widget == &control_ || control_.isAncestorOf(widget)))
      painted += static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(&control_, QPoint(0, 0)));
    return false;
  }
  QRegion painted;

private:
  QWidget& control_;
};

// A map's picture under the outline is large: the outline's ticks, its showing and its hiding
// paint the control again along the outline alone.
TEST_F(SelectedAreaOnControl, TheOutlinePaintsTheControlAgainOnlyWhereItRuns) {
  Grabbed();
  const QRegion ring = QRegion(kArea) - QRegion(kArea.adjusted(1, 1, -1, -1));
  const struct {
    const char* what;
    std::function<void(TSelectedArea&)> step;
  } steps[] = {
      {"shown", [](TSelectedArea& area) { area.Set_Visible(true); }},
      {"a tick", [](TSelectedArea& area) { area.Timer(); }},
      {"another tick", [](TSelectedArea& area) { area.Timer(); }},
      {"hidden", [](TSelectedArea& area) { area.Set_Visible(false); }},
  };
  TSelectedArea area(&control);
  area.Set_SelectedArea(kArea);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    {
      PaintedRegions regions(control);
      s.step(area);
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
      EXPECT_FALSE(regions.painted.isEmpty()) << "the outline was painted";
      EXPECT_TRUE((regions.painted - ring).isEmpty()) << "painted off the outline";
    }
    // The grab paints all of the control.
    EXPECT_EQ(Grabbed().pixelColor(30, 25), kControlColor);
  }
}

TEST_F(SelectedAreaOnControl, TwoShowsRunOneTimerThatOneHideStops) {
  TSelectedArea area(&control);
  area.Set_Interval(1);
  area.Set_SelectedArea(kArea);
  area.Set_Visible(false);
  EXPECT_FALSE(area.Ticker().isActive());
  area.Set_Visible(true);
  area.Set_Visible(true);
  EXPECT_TRUE(area.Ticker().isActive());
  EXPECT_EQ(area.Ticker().interval(), 1);
  area.Set_Visible(false);
  EXPECT_FALSE(area.Ticker().isActive());
  const std::uint32_t stopped = area.Mask();
  for (int i = 0; i < 20; ++i) QApplication::processEvents();
  EXPECT_EQ(area.Mask(), stopped);
}

TEST_F(SelectedAreaOnControl, ChangingASettingWhileVisibleFailsAnAssertion) {
  TSelectedArea area(&control);
  area.Set_Visible(true);
  const std::vector<std::function<void()>> changes = {
      [&] { area.Set_SelectedArea(kArea); },
      [&] { area.Set_Interval(10); },
      [&] { area.Set_Mask(1); },
      [&] { area.Set_SpinClockwise(false); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) EXPECT_THROW(changes[i](), EAssertionFailed) << "setting " << i;
  area.Set_Visible(false);
  for (const auto& change : changes) EXPECT_NO_THROW(change());
}

TEST(SelectedAreaOnNothing, NullControlFailsAnAssertion) {
  EXPECT_THROW(TSelectedArea area(nullptr), EAssertionFailed);
}

}  // namespace selected_area_test
