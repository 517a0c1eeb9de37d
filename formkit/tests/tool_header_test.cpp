// The caption bar: one per window, its colours following the window's and the program's activation,
// the separator, the caption and the client area left to child controls.
#include <QGuiApplication>
#include <QTest>

#include <stdexcept>

#include "formkit/tests/qt_app_fixture.h"
#include "formkit/tool_header.h"

namespace tool_header_test {

// Drives a TToolHeader on a plain window and judges it by the pixels it paints, its geometry and
// the structure handed to OnCustomPaint. Each test starts with a fresh 220 by 120 form and one
// header, and changes counts the OnActiveChanged calls. Window activation is simulated by sending
// events to the form, and the program's by emitting the application's signal, so no real change of
// focus is needed.
class ToolHeader : public QtAppTest {
protected:
  void SetUp() override {
    form.setWindowTitle("Успоредни линии");
    form.resize(220, 120);
    header = new TToolHeader(&form);
    header->OnActiveChanged = [this] { ++changes; };
  }
  void activate(bool on) {
    QEvent e(on ? QEvent::WindowActivate : QEvent::WindowDeactivate);
    QApplication::sendEvent(&form, &e);
  }
  // Samples near the top right corner, clear of the left-aligned caption and of the separator in
  // the bottom rows.
  QColor barPixel() { return header->grab().toImage().pixelColor(header->width() - 3, 3); }

  QWidget form;
  TToolHeader* header;
  int changes = 0;
};

TEST_F(ToolHeader, OnlyOnePerWindowAndOnlyOnAWindow) {
  try {
    // SetUp has already put a header on the form, so this one is refused before its QWidget base
    // is built.
    TToolHeader second(&form);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Only one tool header is allowed per form");
  }
  QWidget inner(&form);
  EXPECT_THROW({ TToolHeader h(&inner); }, std::invalid_argument);
  try {
    TToolHeader none(nullptr);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Owner is not a TCustomForm descendant");
  }
}

TEST_F(ToolHeader, ColoursFollowTheWindowAndTheProgram) {
  EXPECT_EQ(header->geometry(), QRect(0, 0, 220, 16));
  EXPECT_EQ(barPixel(), TToolHeader::kInactiveCaption);  // until the first activation
  activate(true);
  EXPECT_EQ(barPixel(), TToolHeader::kActiveCaption);
  EXPECT_EQ(changes, 1);
  // The form still counts as activated; the program's state alone turns the header inactive, as
  // this mode needs both.
  emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_FALSE(header->GetActive());
  EXPECT_EQ(changes, 2);
  header->SetActivation(thaAlwaysActive);
  EXPECT_EQ(barPixel(), TToolHeader::kActiveCaption);
  header->SetActivation(thaApplication);
  EXPECT_FALSE(header->GetActive());
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  activate(false);
  EXPECT_TRUE(header->GetActive());  // the window's activation does not count here
  header->SetActivation(thaWindow);
  EXPECT_FALSE(header->GetActive());
  header->SetInactiveColor(QColor(1, 2, 3));
  EXPECT_EQ(barPixel(), QColor(1, 2, 3));
}

TEST_F(ToolHeader, SeparatorCaptionAndClientArea) {
  activate(true);
  QImage image = header->grab().toImage();
  // Row 15 is the last of the 16; the separator takes rows 14 and 15 and the bar ends at 13.
  EXPECT_EQ(image.pixelColor(100, 15), form.palette().color(QPalette::Window));  // the separator
  EXPECT_EQ(image.pixelColor(100, 13), TToolHeader::kActiveCaption);
  int text = 0;
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 14; ++y) text += image.pixelColor(x, y) != TToolHeader::kActiveCaption;
  EXPECT_GT(text, 20);  // the caption's letters
  EXPECT_EQ(header->contentsRect(), QRect(0, 0, 220, 14));
  header->SetBorderSize(1);
  EXPECT_EQ(header->contentsRect(), QRect(1, 1, 218, 12));
  header->SetSeparatorSize(-3);
  EXPECT_EQ(header->SeparatorSize(), 0);
  EXPECT_EQ(header->grab().toImage().pixelColor(100, 15), TToolHeader::kActiveCaption);
  form.setWindowTitle("");
  image = header->grab().toImage();
  for (int x = 0; x < 220; x += 7) EXPECT_EQ(image.pixelColor(x, 8), TToolHeader::kActiveCaption);
  form.show();  // a hidden window gets its resize events when shown
  form.resize(300, 120);
  EXPECT_EQ(header->width(), 300);
  // Left alignment adds 0, so the four numbers are vertical centring, single line, no prefix and
  // word break.
  EXPECT_EQ(header->TextFlags().GetFlags(), 0x4 | 0x20 | 0x800 | 0x10);
  header->TextFlags().SetEllipsis(telPath);
  header->TextFlags().SetHAlignment(thaRight);
  header->TextFlags().SetMultiline(true);
  // Multiline drops 0x20, while the path ellipsis adds 0x4000 and right alignment 0x2.
  EXPECT_EQ(header->TextFlags().GetFlags(), 0x4000 | 0x2 | 0x4 | 0x800 | 0x10);
}

TEST_F(ToolHeader, CustomPaintGetsTheRectanglesAndColours) {
  TTHPaintStruct seen;
  header->OnCustomPaint = [&](TToolHeader*, const TTHPaintStruct& ps) { seen = ps; };
  header->SetAlign(alLeft);
  header->resize(18, 120);
  // grab paints at once, so seen is filled before the checks below.
  header->grab();
  EXPECT_EQ(seen.Caption, "Успоредни линии");
  EXPECT_EQ(seen.BarRect, QRect(0, 0, 16, 120));
  EXPECT_EQ(seen.SeparatorRect, QRect(16, 0, 2, 120));
  EXPECT_EQ(seen.BarColor, TToolHeader::kInactiveCaption);
  EXPECT_EQ(seen.TextColor, TToolHeader::kInactiveCaptionText);
}

}  // namespace tool_header_test
