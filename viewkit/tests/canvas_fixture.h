// A map canvas of 200 × 150 pixels over a small drawing (a frame, a diagonal and a filled block),
// one metre a pixel from the world point (1000, 2000); the scripted mouse and keys of the widget
// tests, and pixel comparisons of the canvas's picture.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <functional>

#include "viewkit/panel_wst.h"

namespace canvas_test {

inline constexpr int kWidth = 200, kHeight = 150;
inline constexpr double kX0 = 1000, kY0 = 2000;

// Processes events until the condition holds: false when it did not in a wait meant for the slowest
// machine, so that a condition that never comes fails instead of hanging. (Qt's QTRY macros end a
// GoogleTest body silently when they fail, skipping what follows.)
inline bool Eventually(const std::function<bool()>& condition, int timeoutMs = 60000) {
  return QTest::qWaitFor(condition, timeoutMs);
}

// The number of pixels in which two pictures differ.
int DiffCount(const QImage& a, const QImage& b);

class CanvasFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The world point shown at a pixel, and the pixel of a world point.
  static TUPoint World(int x, int y) { return TUPoint{kX0 + x, kY0 + (kHeight - 1 - y)}; }
  static QPoint Pixel(const TUPoint& p);
  // Shows the world window, drawn anew.
  void View(const TUWindow& window);

  void Click(int x, int y) { QTest::mouseClick(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
  void Move(int x, int y) { QTest::mouseMove(&canvas, QPoint(x, y)); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&canvas, key, modifiers); }
  QImage Picture() { return canvas.BmpCache().Image().copy(0, 0, kWidth, kHeight); }

  TPanelWst canvas;
  int draws = 0;
  std::function<void(TPrimitives&, const TUWindow*)> extraDraw;  // runs after the drawing
};

}  // namespace canvas_test
