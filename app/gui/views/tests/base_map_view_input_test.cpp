// The point-input popups of the map view and the fixed-window locator's echo, on the view's panel.
#include "app/gui/views/tests/base_view_fixture.h"

#include <QAction>
#include <QMenu>

#include "app/gui/views/base_map_view_comps.h"
#include "app/gui/views/fixed_wsel_locator.h"
#include "layerstore/prim_kind.h"

namespace view_test {
namespace base_map_view_input_test {

TEST_F(BaseViewTest, ThePopupsCarryTheirItemsWithCaptionsHintsAndPlainKeys) {
  struct Item {
    const char* menu;
    const char* name;
    const char* caption;
    const char* hint;
    QKeySequence key;
    bool visible;
  } items[] = {
      {"pmEnd", "miEndLocator", "Край", "край-End", QKeySequence(Qt::Key_End), true},
      {"pmInputPoints", "miIPTEnd", "Край", "край-End", QKeySequence(Qt::Key_End), true},
      {"pmInputPoints", "miIPTCancel", "Отказ", "отказ-Esc", QKeySequence(Qt::Key_Escape), false},
      {"pmInputPoints", "miIPTLocateBack", "Назад", "назад-BckSp", QKeySequence(Qt::Key_Backspace), false},
      {"pmInputPoints", "miIPTLocateFirst", "Първа точка", "1ва т. - Home", QKeySequence(Qt::Key_Home), false},
      {"pmInputPoints", "miIPTMapNearestChain", "Най-близка линия", "най-бл. лин.-C", QKeySequence(Qt::Key_C), true},
      {"pmInputPoints", "miIPTMapNearestVertex", "Най-близъка подробна точка", "най-бл. подр. точка-V",
       QKeySequence(Qt::Key_V), true},
      {"pmInputPoints", "miNearestSB", "Най-близкък условен знак", "най-бл. усл. знак-S", QKeySequence(Qt::Key_S),
       true},
      {"pmInputPoints", "miNearestGS", "Най-близка геодезична точка", "най-бл. г.точка-G", QKeySequence(Qt::Key_G),
       true},
      {"pmInputPoints", "miGeosetPnt", "Геодезична точка по номер", "", QKeySequence(Qt::Key_N), true},
      {"pmInputPoints", "miIPTMapLocateLenghtenToChain", "Удължаване", "удълж.-L", QKeySequence(Qt::Key_L), false},
      {"miIPTLocateCoordMenu", "miIPTLocateCoordAbsolute", "Абсолютни", "абс.-A", QKeySequence(Qt::Key_A), true},
      {"miIPTLocateCoordMenu", "miIPTLocateCoordOffset", "Отместване", "отместв.-D", QKeySequence(Qt::Key_D), true},
      {"miIPTLocateCoordMenu", "Polar1", "Полярни", "полярни-P", QKeySequence(Qt::Key_P), true},
      {"miIPTLocateCoordMenu", "miOrtogonal", "Ортогонални", "ортог.-O", QKeySequence(Qt::Key_O), true},
      {"miIPTLocateCoordMenu", "miIPTTwoPointsTwoAngles", "Две точки, два ъгъла", "2т.2ъ.-W", QKeySequence(Qt::Key_W),
       true},
      {"miIPTLocateCoordMenu", "miIPTTwoPointsTwoDist", "Две точки, две разстояния", "2т.2р.-R",
       QKeySequence(Qt::Key_R), true},
      {"miIPTLocateCoordMenu", "miIPTTwoPointsAngleDist", "Две точки, ъгъл и разстояние", "2т. ъгъл и разст.-Y",
       QKeySequence(Qt::Key_Y), true},
      {"miIPTLocateCoordMenu", "miIPTAngleDistFromOther", "Ъгъл и разстояние спрямо отсечка", "ъгъл и разст от отс.-T",
       QKeySequence(Qt::Key_T), true},
      {"miIPTLocateCoordMenu", "miIPTAngleDistFromCurr", "Ъгъл и разстояние спрямо текущата",
       "ъгъл и разст от текуща.-E", QKeySequence(Qt::Key_E), true},
  };
  TBaseMapViewComps& comps = view_->Comps();
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    QAction* action = comps.Item(item.name);
    ASSERT_TRUE(action);
    auto* menu = view_->findChild<QMenu*>(item.menu);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->actions().contains(action));
    EXPECT_EQ(QString::fromUtf8(item.caption), action->text());
    EXPECT_EQ(QString::fromUtf8(item.hint), action->statusTip());
    EXPECT_EQ(item.key, action->shortcut());
    EXPECT_EQ(item.visible, action->isVisible());
  }
  // The coordinates submenu sits between the first-point item and the snapping separator.
  const QList<QAction*> input = comps.pmInputPoints->actions();
  const int coordinates = static_cast<int>(input.indexOf(comps.Item("miIPTLocateCoord")));
  EXPECT_EQ(input.indexOf(comps.Item("miIPTLocateFirst")) + 1, coordinates);
  EXPECT_EQ("Координати", input[coordinates]->text());
  EXPECT_TRUE(input[coordinates + 1]->isSeparator());
  EXPECT_EQ(TBaseMapViewComps::kEndLocatorTag, comps.Item("miEndLocator")->data().toInt());
}

// A rectangle of four points around (90..150, 90..150) and two lines: one wholly inside, one
// crossing its right edge.
class PolygonSelectTest : public BaseViewTest {
protected:
  void SetUp() override {
    BaseViewTest::SetUp();
    Edit([&] {
      shell_test::PlaceLine(*layer_, {100, 100}, {120, 110});
      shell_test::PlaceLine(*layer_, {140, 120}, {170, 120});
    });
    TPrimitiveCH* ch = layer_->Get_CH();
    for (bool row = ch->FindFirst({95, 95, 175, 125}, 1, nullptr); row; row = ch->FindNext())
      (ch->Get_Window().XMax < 130 ? inside_ : crossing_) = ch->Get_Info();
    ASSERT_TRUE(inside_ && crossing_);
    view_->SetViewWindow({0, 0, 400, 300});
  }
  void Rectangle(Qt::KeyboardModifiers modifiers) {
    for (TUPoint p : {TUPoint{90, 90}, TUPoint{150, 90}, TUPoint{150, 150}, TUPoint{90, 150}}) ClickAt(p, modifiers);
    // "Край" of the point-input popup ends the input with the points given.
    Then([this] {
      if (!Panel().Locator) return false;
      view_->Comps().Item("miIPTEnd")->trigger();
      return true;
    });
  }
  bool Selected(int info) {
    return view_->Selection().IsSelected(THilightPrimInfo(layer_->LID, prim_kind::Chain, info));
  }
  int inside_ = 0, crossing_ = 0;
};

TEST_F(PolygonSelectTest, EndOfThePointPopupClosesThePolygonAndSelectsWhatLiesWhollyInside) {
  Rectangle(Qt::NoModifier);
  Run([&] { EXPECT_TRUE(view_->SelectByPolygon("Посочете примитиви за избор", 0xFFFF)); });
  EXPECT_TRUE(Selected(inside_));
  EXPECT_FALSE(Selected(crossing_));
}

TEST_F(PolygonSelectTest, WithCtrlHeldOneVertexInsideSuffices) {
  Rectangle(Qt::ControlModifier);
  Run([&] { EXPECT_TRUE(view_->SelectByPolygon("Посочете примитиви за избор", 0xFFFF)); });
  EXPECT_TRUE(Selected(inside_));
  EXPECT_TRUE(Selected(crossing_));
}

TEST_F(PolygonSelectTest, ACancelledPolygonSelectsNothing) {
  ClickAt({90, 90});
  ClickAt({150, 90});
  Key(Qt::Key_Escape);
  Run([&] { EXPECT_FALSE(view_->SelectByPolygon("Посочете примитиви за избор", 0xFFFF)); });
  EXPECT_TRUE(view_->Selection().Empty());
}

TEST_F(BaseViewTest, TheFixedWindowEchoIsDrawnInXorSoThatTwiceLeavesThePicture) {
  view_->SetViewWindow({0, 0, 400, 300});
  const QImage clean = Picture();
  const auto echo = [&](const TUPoint* anchor) {
    TFixedWSelLocator locator(&Panel(), anchor, {50, 30}, "Прозорец", view_->EndMenu());
    const QPoint at = Device({200, 100});
    locator.CursorX = at.x();
    locator.CursorY = at.y();
    locator.DrawRectangle();
    const QImage drawn = Picture();
    locator.DrawRectangle();
    EXPECT_EQ(clean, Picture()) << "drawn twice leaves the picture as it was";
    return drawn;
  };
  const QImage plain = echo(nullptr);
  EXPECT_NE(clean, plain);
  // The rectangle's far corner lies 50 m right and 30 m up of the cursor.
  const QPoint corner = Device({250, 130});
  EXPECT_NE(clean.pixel(corner), plain.pixel(corner));
  const TUPoint onAxis{0, 5};
  EXPECT_EQ(plain, echo(&onAxis)) << "an anchor with a zero coordinate draws no line";
  const TUPoint anchor{30, 40};
  EXPECT_NE(plain, echo(&anchor));
}

}  // namespace base_map_view_input_test
}  // namespace view_test
