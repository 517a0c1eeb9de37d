// A map folder with one layer made by the engine (chains with their nodes, a formed polygon, a
// symbol, a text and a geodetic point), committed and then opened in a redaction over part of it,
// drawn on a map canvas of 200 × 150 pixels at one metre a pixel from the origin. The commands
// are driven by a script of clicks, keys and dialog answers that runs from their modal loops;
// message boxes are caught.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "formkit/tests/active_modal.h"
#include "shapecore/chain_row.h"
#include "shapecore/tests/draw_fixture.h"
#include "shapecore/tests/engine_fixture.h"
#include "utils/message_box.h"
#include "viewkit/bundles.h"
#include "viewkit/panel_wst.h"

namespace edit_test {

// The message of a window that lies wholly outside the redaction.
inline const std::string kOutsideText = "Зададеният прозорец се намира изцяло\nизвън квадранта за редакция !";

inline constexpr int kWidth = 200, kHeight = 150;
// The redaction covers the left part of the view: windows right of it are outside.
inline constexpr TQuadWindow kEditQuad{0, 0, 160, 150};

struct TShownBox {
  std::string text;
  std::string caption;
  int flags;
};

class EditFixture : public draw_test::DrawFixture {
public:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // The objects the layer starts with.
  // Chains a (20,20)-(80,20), b (80,20)-(80,60) and c (80,20)-(130,20) meet at the node (80,20);
  // b and d (80,60)-(120,60) at the node (80,60). The ring (20,80)-(60,80)-(60,120)-(20,120)
  // closes round the formed polygon with its marker at (40,100). The chain outside (170,40)-
  // (190,40) lies right of the redaction.
  struct TMade {
    int a = 0, b = 0, c = 0, d = 0, ring = 0, outside = 0;
    int polygon = 0, symbol = 0, text = 0, point = 0;
  } made;
  static constexpr TUPoint kSymbolAt{110, 100}, kTextAt{140, 100}, kPointAt{110, 80}, kMarker{40, 100};

public:
  // --- the script -----------------------------------------------------------------------------
  // A step returns false while it cannot act yet (no locator waiting, no dialog open).
  using TStep = std::function<bool()>;
  void Then(TStep step) { steps_.push_back(std::move(step)); }
  void ClickAt(double x, double y);  // world point, once a locator waits
  void EscapeKey();                  // once a locator waits
  // Once a dialog of the type is the modal one and the active window.
  template <class D>
  void InDialog(std::function<void(D&)> act) {
    Then([act] {
      D* d = ActiveModal<D>();
      if (!d) return false;
      act(*d);
      return true;
    });
  }
  // Whether the script ran out while a locator still waited (it was then cancelled).
  bool stalled = false;

  // --- what the commands did ------------------------------------------------------------------
  // The live chains of the layer, in Info order.
  std::vector<TChainRow> Chains();
  std::vector<TShownBox> boxes;
  // The answers to the questions, in the order they are asked; a question without one fails.
  std::deque<int> boxAnswers;
  engine_test::TStored Stored();
  // The canvas's picture, and the picture of the layer as it is now drawn anew.
  QImage Picture();
  QImage FreshPicture();
  // Pixels of the canvas that differ from the layer as it is now.
  int StaleCount();

  // Runs make in a redaction over the whole layer, committed, then opens the redaction for the
  // commands again: objects that reach outside the commands' redaction.
  void Committed(const std::function<void()>& make);
  // A chain written as given, crossing what it crosses (0 and a failure when refused).
  int Line(std::vector<PlanePnt_st> points, int type = 1);
  // Hides (or makes unselectable) the layer or one of its kinds in the map's view.
  void HideKind(int kind, bool hidden);

  static QPoint Pixel(double x, double y) { return QPoint(static_cast<int>(x), kHeight - 1 - static_cast<int>(y)); }

  TLayer* layer = nullptr;
  TPanelWst canvas;
  std::deque<TStep> steps_;

private:
  void Poll();
  QTimer timer_;
  int idleTicks_ = 0;
  MessageBoxes::Presenter previousPresenter_;
};

}  // namespace edit_test
