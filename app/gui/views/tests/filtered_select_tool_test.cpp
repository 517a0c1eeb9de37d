// The filtered selection as the user meets it in the application map view: "Чрез прозорец с
// филтър" shows its window beside the view, windows drawn on the panel select what passes its
// filter, and its buttons browse the found primitives.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/gui/views/filtered_select_dlg.h"
#include "app/gui/views/filtered_select_tool.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "map_view_fixture.h"
#include "viewkit/input_locator.h"

namespace filtered_select_tool_test {

using map_view_test::kMapSize;

class FilteredSelectToolTest : public map_view_test::MapViewTest {
protected:
  void SetUp() override {
    MapViewTest::SetUp();
    // A chain of segments 3, 5 and 9 m long inside one cell of the grid, and a polygon marker.
    TLayer& layer = *Map().CurrentLayer;
    layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    TPrimitiveCH* ch = layer.Get_CH();
    ch->InsertRecord();
    const TUPoint points[] = {{220, 220}, {223, 220}, {223, 225}, {232, 225}};
    ch->Set_PointsCount(4);
    for (int i = 0; i < 4; ++i) ch->Set_Points(i, points[i]);
    ch->Set_Window({220, 220, 232, 225});
    short_ = ch->Get_Info();
    ch->PostRecord(true, true);
    layer.ApplyRedaction();
    // Room around the grid for the corners of windows that hold it whole.
    view_->SetViewWindow({-50, -50, kMapSize + 50, kMapSize + 50});
    Settle();
  }
  void TearDown() override {
    if (Tool().Locator().Started) Tool().Locator().Stop();
    MapViewTest::TearDown();
  }
  CFilteredSelectTool& Tool() { return view_->FilteredSelectTool(); }
  TFilteredSelectDlg& Dialog() { return *Tool().Window(); }
  void Start() {
    view_->Action("acWindowSelectFiltered")->trigger();
    ASSERT_NE(Tool().Window(), nullptr);
  }
  // A window drawn on the panel by its two corners.
  void Window(TUPoint a, TUPoint b) {
    for (const TUPoint p : {a, b}) {
      const QPoint at = Device(p);
      QTest::mouseMove(&Panel(), at + QPoint(1, 1));
      QTest::mouseMove(&Panel(), at);
      QTest::mouseClick(&Panel(), Qt::LeftButton, Qt::NoModifier, at);
    }
    Settle();
  }
  // A click on the box's square, as a user ticks it.
  static void Tick(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(7, box->height() / 2));
  }
  bool Selected(int kind, int info) {
    return view_->Selection().IsSelected(THilightPrimInfo(kCadastreLid, kind, info));
  }
  const THilightPrimInfo* Entry(const CPrimInfo& p) {
    return view_->Selection().Find(THilightPrimInfo(p.LayerId, p.Kind, p.Info));
  }
  int short_ = 0;
  static constexpr TUPoint kWholeFrom{-10, -10}, kWholeTo{kMapSize + 10, kMapSize + 10};
  static constexpr int kGridChains = 22;
};

TEST_F(FilteredSelectToolTest, TheWindowShowsItsControlsAsMade) {
  Start();
  TFilteredSelectDlg& d = Dialog();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(d.windowTitle(), "Филтриран избор на примитиви");
  // Laid out in the font it is shown in: every text has the room it needs.
  EXPECT_GE(d.width(), d.minimumSizeHint().width());
  EXPECT_GE(d.height(), d.minimumSizeHint().height());
  struct Box {
    const char* name;
    const char* caption;
    bool checked, enabled;
  } boxes[] = {
      {"cbChains", "Вериги", true, true},
      {"cbCHShort", "с поне една линия, по-къса от: ", false, true},
      {"cbCHLong", "с поне една линия, по-дълга от: ", false, true},
      {"cbPolygons", "Полигони", false, true},
      {"cbPGAreaMin", "с площ, по-голяма от: ", false, false},
      {"cbPGAreaMax", "с площ, по-малка от:", false, false},
      {"cbTexts", "Текстове", false, true},
      {"cbLabels", "Етикети", false, true},
      {"cbSymbols", "Условни знаци", false, true},
      {"cbGeosets", "Геодезични точки", false, true},
  };
  for (const Box& b : boxes) {
    auto* box = d.findChild<QCheckBox*>(b.name);
    ASSERT_NE(box, nullptr) << b.name;
    EXPECT_EQ(box->text(), QString::fromUtf8(b.caption)) << b.name;
    EXPECT_EQ(box->isChecked(), b.checked) << b.name;
    EXPECT_EQ(box->isEnabled(), b.enabled) << b.name;
    EXPECT_GE(box->width(), box->sizeHint().width()) << b.name << " shows its caption whole";
  }
  const char* buttons[][2] = {
      {"btnFirst", "<<"}, {"btnPrev", "<|"}, {"btnAll", "Всички"}, {"btnNext", "|>"}, {"btnLast", ">>"}};
  int left = -1;
  for (const auto& b : buttons) {
    auto* button = d.findChild<QPushButton*>(b[0]);
    ASSERT_NE(button, nullptr) << b[0];
    EXPECT_EQ(button->text(), QString::fromUtf8(b[1]));
    EXPECT_GT(button->x(), left) << "left to right";
    left = button->x();
  }
  EXPECT_EQ(Tool().Locator().Hint(), QString::fromUtf8(CFilteredSelectTool::kPrompt));
  EXPECT_EQ(Panel().Locator, &Tool().Locator()) << "the tool runs on the view's panel";
  // The polygon limits follow their kind's box.
  Tick(d.cbPolygons);
  EXPECT_TRUE(d.cbPGAreaMin->isEnabled());
  EXPECT_TRUE(d.ebPGAreaMax->isEnabled());
  Tick(d.cbChains);
  EXPECT_FALSE(d.cbCHShort->isEnabled());
  EXPECT_FALSE(d.ebCHLong->isEnabled());
}

TEST_F(FilteredSelectToolTest, WindowsAddWhatPassesOnceAndTheStopFreesTheWindow) {
  Start();
  Window(kWholeFrom, {kMapSize + 10, 150});
  EXPECT_EQ(enCrossLines, Tool().Locator().Echo()) << "back to the cross after the second corner";
  // The lines at y 0 and 100 and the short chain above them are wholly inside only in the next.
  EXPECT_EQ(view_->Selection().Count(), 2);
  EXPECT_EQ(Dialog().Found().Found().size(), 2u);
  Window(kWholeFrom, kWholeTo);
  EXPECT_EQ(view_->Selection().Count(), kGridChains + 1);
  EXPECT_EQ(Dialog().Found().Found().size(), static_cast<std::size_t>(kGridChains + 1)) << "each found once";
  EXPECT_TRUE(Selected(prim_kind::Chain, short_));
  for (const CPrimInfo& p : Dialog().Found().Found()) EXPECT_EQ(Entry(p)->Color, selection_color::kHighlight);
  QTest::keyClick(&Panel(), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(Tool().Locator().Started);
  EXPECT_EQ(Tool().Window(), nullptr);
  EXPECT_EQ(view_->Selection().Count(), kGridChains + 1) << "the selection keeps what the tool added";
  // The next start begins with nothing found and the controls as made.
  Start();
  EXPECT_TRUE(Dialog().Found().Found().empty());
  EXPECT_TRUE(Dialog().cbChains->isChecked());
}

TEST_F(FilteredSelectToolTest, TheLengthTestsOfTheWindowSelectTheShortChain) {
  struct Case {
    const char* shorter;  // null: the test unchecked
    const char* longer;
    bool selected;
  } cases[] = {
      {"4", "8", true},
      {"3", nullptr, false},
      {nullptr, "9", false},
      {nullptr, "8,5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shorter ? c.shorter : "-") + " " + (c.longer ? c.longer : "-"));
    view_->Selection().Clear();
    Start();
    TFilteredSelectDlg& d = Dialog();
    if (c.shorter) QTest::keyClicks(d.ebCHShort, c.shorter);
    if (c.longer) QTest::keyClicks(d.ebCHLong, c.longer);
    EXPECT_EQ(d.cbCHShort->isChecked(), c.shorter != nullptr) << "a number above 0 checks its test";
    EXPECT_EQ(d.cbCHLong->isChecked(), c.longer != nullptr);
    Window({150, 150}, {350, 350});
    EXPECT_EQ(Selected(prim_kind::Chain, short_), c.selected);
    EXPECT_EQ(view_->Selection().Count(), c.selected ? 1 : 0) << "the grid's lines reach out of the window";
    Tool().Locator().Stop();
  }
}

TEST_F(FilteredSelectToolTest, ALimitThatIsNoNumberIsEmptiedAndATestOverAnEmptyBoxIsResetByTheNextWindow) {
  Start();
  TFilteredSelectDlg& d = Dialog();
  QTest::keyClicks(d.ebCHShort, "2");
  ASSERT_TRUE(d.cbCHShort->isChecked());
  QTest::keyClicks(d.ebCHShort, "x");
  EXPECT_EQ(d.ebCHShort->text(), "") << "at once";
  EXPECT_FALSE(d.cbCHShort->isChecked());
  // Checked over the empty box: the next window resets the box to "0" and lets the chains pass.
  Tick(d.cbCHShort);
  ASSERT_TRUE(d.cbCHShort->isChecked());
  Window({150, 150}, {350, 350});
  EXPECT_EQ(d.ebCHShort->text(), "0");
  EXPECT_FALSE(d.cbCHShort->isChecked());
  EXPECT_TRUE(Selected(prim_kind::Chain, short_));
  // Polygon limits: emptied.
  Tick(d.cbPolygons);
  QTest::keyClicks(d.ebPGAreaMin, "-");
  EXPECT_EQ(d.ebPGAreaMin->text(), "");
  EXPECT_FALSE(d.cbPGAreaMin->isChecked());
  QTest::keyClicks(d.ebPGAreaMax, "0");
  EXPECT_FALSE(d.cbPGAreaMax->isChecked()) << "0 changes nothing";
  EXPECT_EQ(d.ebPGAreaMax->text(), "0");
}

TEST_F(FilteredSelectToolTest, TheButtonsBrowseTheFoundAndDoNothingWhileNothingWasFound) {
  Start();
  TFilteredSelectDlg& d = Dialog();
  QPushButton* all[] = {d.btnFirst, d.btnPrev, d.btnAll, d.btnNext, d.btnLast};
  const TUWindow shown = view_->ViewWindow();
  for (QPushButton* b : all) QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_FALSE(d.Found().Current().has_value());
  EXPECT_EQ(view_->Selection().Count(), 0);
  EXPECT_EQ(view_->ViewWindow().XMin, shown.XMin) << "nothing shown";
  Window({150, 150}, {350, 350});
  Window(kWholeFrom, {kMapSize + 10, 150});
  ASSERT_EQ(d.Found().Found().size(), 3u);
  std::vector<CPrimInfo> found(d.Found().Found().begin(), d.Found().Found().end());
  struct Step {
    QPushButton* button;
    int current;
  } steps[] = {{d.btnNext, 0}, {d.btnNext, 1},  {d.btnNext, 2}, {d.btnNext, 2},
               {d.btnPrev, 1}, {d.btnFirst, 0}, {d.btnPrev, 0}, {d.btnLast, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button->objectName().toStdString());
    QTest::mouseClick(s.button, Qt::LeftButton);
    ASSERT_TRUE(d.Found().Current().has_value());
    EXPECT_EQ(d.Found().Current()->Info, found[s.current].Info);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Entry(found[i])->Color, i == s.current ? selection_color::kCurrentFound : selection_color::kHighlight);
  }
  view_->Selection().Clear();
  QTest::mouseClick(d.btnAll, Qt::LeftButton);
  EXPECT_EQ(view_->Selection().Count(), 3) << "Всички marks every found one again";
}

}  // namespace filtered_select_tool_test
