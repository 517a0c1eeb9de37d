// The map printing dialog: its idle update as a table of form states, and the dialog worked as a
// user works it over a real map: its modes, the picks answered by the test, the map sheet, the
// decoration, and every destination (a 600-dpi PDF printer read back, an SVG file, the clipboard)
// with the failures of the report services.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <fstream>
#include <iterator>

#include "app/gui/reports/print/map_outside_dlg.h"
#include "app/gui/reports/print/map_print_dlg.h"
#include "app/gui/reports/print/print_preview_dlg.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "app/tests/shell/maps_dialog_fixture.h"
#include "formkit/better_group_box.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/progress_stop.h"
#include "print_fixture.h"
#include "shapecore/nomenclature.h"
#include "showings.h"
#include "utils/atomic_save.h"

namespace map_print_dlg_test {

using print_test::Showings;
using Bad = TMapPrintUpdate::BadSize;

// --- the idle update ------------------------------------------------------------------------------

TMapPrintForm Window200x100At1000() {
  // The base form that the table's cases start from. The last two corners are the northing 100 and
  // the easting 200, so the window is 200 m wide and 100 m high; at 1:1000 one metre prints as one
  // millimetre, which lets the expected sizes be read straight off the corners.
  TMapPrintForm form;
  form.scale = "1000";
  form.corners = {"0", "0", "100", "200"};  // X the northing, Y the easting
  return form;
}

// A case changes one aspect of the base form, passes it to MapPrintIdleUpdate and checks just the
// results that the change touches. No dialog or event loop is needed, because the update is
// computed from a plain form value and handed back as another value.
TEST(MapPrintIdleUpdateTest, TheFormsStatesGiveTheirPrintedSizesAndActions) {
  struct Case {
    const char* name;
    std::function<void(TMapPrintForm&)> change;
    std::function<void(const TMapPrintUpdate&)> check;
  };
  const Case cases[] = {
      {"a window of 200 x 100 m at 1:1000", [](TMapPrintForm&) {},
       [](const TMapPrintUpdate& u) {
         EXPECT_TRUE(u.windowValid);
         // The axes swap between form and window: the corners' Y, an easting, becomes the window's
         // X. The corners 0, 0, 100, 200 therefore give XMax 200 and YMax 100, and a missed swap
         // would show up here as a window of 100 x 200.
         EXPECT_EQ(std::vector<double>({u.window.XMin, u.window.YMin, u.window.XMax, u.window.YMax}),
                   std::vector<double>({0, 0, 200, 100}));
         EXPECT_TRUE(u.print);
         EXPECT_EQ(u.shownWidth, "200.000");
         EXPECT_EQ(u.shownHeight, "100.000");
         EXPECT_FALSE(u.pickWindow) << "no pick request";
         EXPECT_TRUE(u.frameEnabled);
         EXPECT_FALSE(u.mapSheetEnabled);
       }},
      {"the decoration's extra", [](TMapPrintForm& f) { f.extraWidth = 1.5, f.extraHeight = 30.25; },
       [](const TMapPrintUpdate& u) {
         // The shown size is map plus decoration, 200 + 1.5 and 100 + 30.25, while printedWidth
         // keeps the map's own 200. The two must stay apart, or the decoration would be counted as
         // part of the map.
         EXPECT_EQ(u.shownWidth, "201.500");
         EXPECT_EQ(u.shownHeight, "130.250");
         EXPECT_EQ(u.printedWidth, 200);
       }},
      {"a scale that is no whole number", [](TMapPrintForm& f) { f.scale = "1000.5"; },
       [](const TMapPrintUpdate& u) {
         // With no usable scale there is no size to compute, so the shown width goes blank and the
         // printed one falls to 0 instead of keeping an earlier value.
         EXPECT_FALSE(u.print);
         EXPECT_TRUE(u.shownWidth.isEmpty());
         EXPECT_EQ(u.printedWidth, 0);
       }},
      {"scale 0", [](TMapPrintForm& f) { f.scale = "0"; }, [](const TMapPrintUpdate& u) { EXPECT_FALSE(u.print); }},
      {"a comma in a corner", [](TMapPrintForm& f) { f.corners[2] = "100,5"; },
       [](const TMapPrintUpdate& u) {
         // A corner that does not parse spoils the window itself, unlike the bad scale above,
         // which stops the print alone.
         EXPECT_FALSE(u.windowValid);
         EXPECT_FALSE(u.print);
       }},
      {"corners the wrong way round",
       [](TMapPrintForm& f) {
         // The easting runs from 200 down to 0. All four corners are readable numbers, so the
         // window counts as valid, but its width is not positive and printing is refused; the two
         // flags answer different questions.
         f.corners = {"0", "200", "100", "0"};
       },
       [](const TMapPrintUpdate& u) {
         EXPECT_TRUE(u.windowValid);
         EXPECT_FALSE(u.print);
       }},
      {"corners switched off keep the window",
       [](TMapPrintForm& f) {
         // With the corners unchecked their empty texts are not parsed, and the window already
         // held in the form is used: 50 m at 1:1000 gives 50.000 mm.
         f.coordsChecked = false;
         f.corners = {"", "", "", ""};
         f.window = {0, 0, 50, 50};
         f.windowValid = true;
       },
       [](const TMapPrintUpdate& u) {
         EXPECT_TRUE(u.print);
         EXPECT_EQ(u.shownWidth, "50.000");
       }},
      {"a map sheet",
       [](TMapPrintForm& f) {
         // The form deliberately carries a pending window pick and a frame that has settings.
         // Sheet mode must override both, so the checks below would fail if either were passed
         // through.
         f.regionWindowOn = false, f.mapSheetOn = true, f.pickWindowSet = true;
         f.frameIndex = 1, f.frameHasSettings = true;
         f.window = {0, 0, 500, 500};
         f.windowValid = true;
       },
       [](const TMapPrintUpdate& u) {
         EXPECT_FALSE(u.coordsChecked) << "the sheet is its own window";
         EXPECT_TRUE(u.mapSheetEnabled);
         EXPECT_FALSE(u.frameEnabled);
         EXPECT_FALSE(u.frameSettings);
         EXPECT_FALSE(u.pickWindow);
         EXPECT_EQ(u.shownWidth, "500.000");
       }},
      {"a window pick asked for", [](TMapPrintForm& f) { f.pickWindowSet = true; },
       [](const TMapPrintUpdate& u) { EXPECT_TRUE(u.pickWindow); }},
      {"the simple frame's settings", [](TMapPrintForm& f) { f.frameIndex = 1, f.frameHasSettings = true; },
       [](const TMapPrintUpdate& u) { EXPECT_TRUE(u.frameSettings); }},
      {"no frame", [](TMapPrintForm& f) { f.frameIndex = 0, f.frameHasSettings = false; },
       [](const TMapPrintUpdate& u) { EXPECT_FALSE(u.frameSettings); }},
      {"size mode at 1:500 with 200 x 100 mm",
       [](TMapPrintForm& f) {
         // Paper millimetres become ground metres by scale / 1000: 200 mm x 500 / 1000 = 100 m and
         // 100 mm x 500 / 1000 = 50 m.
         f.sizeChecked = true, f.pickSizeSet = true, f.scale = "500", f.width = "200", f.height = "100";
       },
       [](const TMapPrintUpdate& u) {
         EXPECT_TRUE(u.pickSize);
         EXPECT_EQ(u.groundWidth, 100);
         EXPECT_EQ(u.groundHeight, 50);
         EXPECT_EQ(u.badSize, Bad::kNone);
       }},
      {"size mode with a width of 0",
       [](TMapPrintForm& f) { f.sizeChecked = true, f.pickSizeSet = true, f.width = "0", f.height = "-1"; },
       [](const TMapPrintUpdate& u) {
         // Both sizes are wrong here, 0 and -1, yet one error is reported, so the dialog has a
         // single field to send the user back to.
         EXPECT_FALSE(u.pickSize);
         EXPECT_EQ(u.badSize, Bad::kWidth) << "the width is checked first";
       }},
      {"size mode with a height that is no number",
       [](TMapPrintForm& f) { f.sizeChecked = true, f.pickSizeSet = true, f.width = "10", f.height = "x"; },
       [](const TMapPrintUpdate& u) { EXPECT_EQ(u.badSize, Bad::kHeight); }},
      {"size mode with an empty height",
       [](TMapPrintForm& f) { f.sizeChecked = true, f.pickSizeSet = true, f.width = "10", f.height = ""; },
       [](const TMapPrintUpdate& u) {
         // An empty field blocks the pick without being an error; otherwise the user would be
         // interrupted before having typed the second size.
         EXPECT_FALSE(u.pickSize);
         EXPECT_EQ(u.badSize, Bad::kNone) << "an empty size is not yet typed";
       }},
      {"size mode without a pick request",
       [](TMapPrintForm& f) { f.sizeChecked = true, f.width = "0", f.height = "0"; },
       [](const TMapPrintUpdate& u) {
         // Zero sizes are reported as bad when a pick handler is set, and pass silently when it is
         // not.
         EXPECT_FALSE(u.pickSize);
         EXPECT_EQ(u.badSize, Bad::kNone);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The form is rebuilt for every case, so a change made by one case cannot leak into the next.
    TMapPrintForm form = Window200x100At1000();
    c.change(form);
    c.check(MapPrintIdleUpdate(form));
  }
}

// --- a print larger than its page ----------------------------------------------------------------

TEST(MisfitTextTest, ARefusedPrintSaysWhichSheetScaleOrOffsetsWouldHoldIt) {
  // The numbers of a misfit come in pairs of width and height in millimetres: the map alone, the
  // room it needs with offsets and frame, the printable page, the whole sheet, and last the scale.
  // Need minus map is the part that a smaller scale does not shrink, and the advice depends on
  // that difference.
  struct Case {
    const char* name;
    TPrintMisfit misfit;  // map, need, page, sheet, scale
    std::vector<std::string> says, doesNotSay;
  };
  // The first case traced: 260.6 - 250 leaves 10.6 mm of fixed extras, so 210 - 10.6 = 199.4 mm
  // remain for the map. 250 / 199.4 x 1000 is about 1253.8, rounded up to 1:1300. Turned to
  // landscape, the 297 x 210 sheet holds 260.6 x 160.6 as it is. In the second case 2000 mm must
  // go into 200 mm, ten times 500, hence 1:5000. In the third the extras alone take 240 mm of a
  // 210 mm page, so no scale can help and smaller offsets are advised.
  const Case cases[] = {
      {"a landscape map on an upright А4",
       {250, 150, 260.6, 160.6, 210, 297, 210, 297, 1000},
       {"(А4 портрет) дава 210 x 297 мм", "е 261 x 161 мм",
        "Изберете лист А4 пейзаж в настройките на принтера, или мащаб 1:1300 или по-дребен."},
       {"по-малки отстъпи"}},
      {"no sheet holds it",
       {2000, 1500, 2010, 1510, 210, 297, 210, 297, 500},
       {"Изберете мащаб 1:5000 или по-дребен."},
       {"лист А"}},
      {"the offsets alone overrun the page",
       {10, 10, 250, 20, 210, 297, 210, 297, 1000},
       {"Изберете лист А4 пейзаж в настройките на принтера, или по-малки отстъпи от ръба на листа."},
       {"мащаб"}},
      {"the printer's margins count on the larger sheet too",
       {195, 90, 205, 100, 200, 287, 210, 297, 1000},
       {"(А4 портрет) дава 200 x 287 мм", "лист А4 пейзаж"},
       {}},
      {"a sheet of no standard size",
       {600, 100, 610, 110, 500, 500, 500, 500, 1000},
       {"(портрет) дава 500 x 500 мм", "лист А1 пейзаж", "мащаб 1:1300"},
       {}},
      {"a scale past the painter's largest is no way",
       {200000, 100, 200010, 110, 210, 297, 210, 297, 1000},
       {"дава 210 x 297 мм."},
       {"Изберете"}},
  };
  // The later cases: a 200 x 287 page on a 210 x 297 sheet loses 10 mm each way to margins, and
  // these are taken off the landscape sheet as well, leaving 287 x 200 for 205 x 100. A need of
  // 610 mm is just over the 594 mm of A2 landscape, so A1 is named. In the last case 200000 mm
  // into 200 mm would take 1:1000000, which is beyond what the painter accepts, so the text ends
  // without advice.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = MisfitText(c.misfit).toStdString();
    // Searching backwards from position 0 can match nowhere but at the start, so this is a test
    // for a prefix.
    EXPECT_EQ(text.rfind("Картата не може да се събере в подадените размери на листа.\n", 0), 0u) << text;
    for (const std::string& part : c.says) EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    for (const std::string& part : c.doesNotSay) EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
  }
}

// Rounding must go up, because a larger denominator gives a smaller map; 1253.8 rounded to the
// nearest hundred is 1300, but 1000.5 would become 1000 and still not fit. Hence 1000.5 gives 1100
// and 5015 gives 5100, while exact values such as 1000 and 150 stay unchanged.
TEST(ScaleUpToTest, TheScaleIsRoundedUpToTwoSignificantDigits) {
  const std::pair<double, int> cases[] = {{1253.8, 1300}, {1000, 1000}, {1000.5, 1100}, {26250, 27000},
                                          {150, 150},     {99.5, 100},  {5015, 5100}};
  for (const auto& [scale, rounded] : cases) EXPECT_EQ(ScaleUpTo(scale), rounded) << scale;
}

// --- the dialog over a map ----------------------------------------------------------------------

class MapPrintDlgTest : public reports_test::ReportsTest {
protected:
  // The base fixture comes first, since the polygon is added to the map it prepares. The polygon
  // starts at the origin and measures 100 x 50, the same area that TypeWindow asks for, so the map
  // fills the printed window.
  void SetUp() override {
    ReportsTest::SetUp();
    Polygon({0, 0}, 100, 50);
    dialog_ = std::make_unique<TMapPrintDlg>(nullptr);
  }
  void TearDown() override {
    // The dialog goes before the base fixture is taken down, the reverse of the order in SetUp.
    dialog_.reset();
    ReportsTest::TearDown();
  }
  // The window of the map typed in: x 0 to 100, y 0 to 50, at 1:1000.
  static void TypeWindow(TMapPrintDlg& d, const char* scale = "1000") {
    d.edScale->setText(scale);
    d.edXMin->setText("0");
    d.edYMin->setText("0");
    // In the form X is the northing, so the window's height of 50 goes into the X field and its
    // width of 100 into the Y field. Tests that later overwrite edXMax therefore change the height
    // of the print.
    d.edXMax->setText("50");
    d.edYMax->setText("100");
  }
  // Runs the dialog modally with one step for each time it is shown. A pick of a window or size
  // ends one showing and starts another, so a test with picks passes several steps, and each step
  // must finish by picking, cancelling or printing. Leftover steps fail the test through Done().
  // The result is that of Execute: true when the form closed through its print action, false when
  // it was cancelled.
  bool Run(std::deque<std::function<void(TMapPrintDlg&)>> steps) {
    Showings<TMapPrintDlg> showings(std::move(steps));
    const bool printed = dialog_->Execute(&Services());
    EXPECT_TRUE(showings.Done()) << showings.answered << " showings answered";
    return printed;
  }
  // The group is switched from the keyboard, as a user would do it, so the dialog's own handling
  // of the switch runs as well; the key goes to the group and needs it focused first.
  static void Switch(TBetterGroupBox* group) {
    group->setFocus();
    QTest::keyClick(group, Qt::Key_Space);
  }
  // One dialog serves all the runs of a test, so texts and choices of one Run are still there in
  // the next. Several tests rely on this and do not type the window again.
  std::unique_ptr<TMapPrintDlg> dialog_;
};

TEST_F(MapPrintDlgTest, TheFormStartsWithItsListsAndKeepsEveryChoiceBetweenRuns) {
  TMapPrintDlg& d = *dialog_;
  EXPECT_FALSE(d.Execute(nullptr)) << "nothing shown without services";
  EXPECT_EQ(d.windowTitle(), "Отпечатване на карта");
  std::vector<QString> frames, destinations;
  for (int i = 0; i < d.cbFramesList->count(); ++i) frames.push_back(d.cbFramesList->itemText(i));
  for (int i = 0; i < d.cbDest->count(); ++i) destinations.push_back(d.cbDest->itemText(i));
  EXPECT_EQ(frames, std::vector<QString>({"Без рамка", "Единична", "Двойна"}));
  EXPECT_EQ(destinations, std::vector<QString>({"Принтер", "Файл (SVG формат)", "Windows Clipboard"}));
  EXPECT_EQ(d.cbFramesList->currentText(), "Единична");
  EXPECT_EQ(d.SimpleFrame.LineWidth, 0.3);
  EXPECT_TRUE(d.gbRegion->Checked());
  EXPECT_FALSE(d.gbSize->Checked());
  EXPECT_TRUE(d.grpCoords->Checked());
  EXPECT_FALSE(d.grpOutsideMap->Checked());
  EXPECT_TRUE(d.edWidth->isReadOnly());
  // The texts are joined to check four defaults at once: 10 and 10 for the offsets, then 1 and 1
  // for the text and symbol scales.
  EXPECT_EQ(d.edXPos->text() + d.edYPos->text() + d.edTextScale->text() + d.edSymbolsScale->text(), "101011");
  const bool printed = Run({[](TMapPrintDlg& d) {
    // Printing is off until a window has been typed; the scale and the four corners together
    // switch it on.
    EXPECT_FALSE(d.acOK->isEnabled());
    TypeWindow(d, "500");
    EXPECT_TRUE(d.acOK->isEnabled());
    EXPECT_TRUE(d.bnOK->isEnabled());
    // 100 m at 1:500 is 200 mm.
    EXPECT_EQ(d.edWidth->text(), "200.000");
    d.cbFramesList->setCurrentIndex(2);
    d.cbDest->setCurrentIndex(2);
    d.edTextScale->setText("1.5");
    // The run ends with Cancel on purpose: the choices made above must survive a cancelled form
    // too, as the next run checks.
    d.bnCancel->click();
  }});
  EXPECT_FALSE(printed);
  EXPECT_TRUE(Run({[](TMapPrintDlg& d) {
    EXPECT_EQ(d.edScale->text(), "500");
    EXPECT_EQ(d.edYMax->text(), "100");
    EXPECT_EQ(d.cbFramesList->currentText(), "Двойна");
    EXPECT_EQ(d.edTextScale->text(), "1.5");
    EXPECT_TRUE(d.acOK->isEnabled());
    d.bnOK->click();  // to the clipboard
  }}));
}

TEST_F(MapPrintDlgTest, APickedWindowComesBackIntoTheCornersAndACancelledPickKeepsThem) {
  std::vector<TUWindow> asked;
  // The answers of two picks in order: a window, then nothing, which stands for a user who
  // cancels.
  std::deque<std::optional<TUWindow>> given = {TUWindow{10, 20, 30, 40}, std::nullopt};
  dialog_->OnPickWindow = [&](TMapPrintDlg&, TUWindow& window) {
    asked.push_back(window);
    const auto answer = given.front();
    given.pop_front();
    // On a cancelled pick the window is left untouched and false is returned; the dialog must then
    // keep its corners.
    if (answer) window = *answer;
    return answer.has_value();
  };
  EXPECT_FALSE(Run({[](TMapPrintDlg& d) {
                      d.edScale->setText("1000");
                      EXPECT_TRUE(d.acSelectRegion->isEnabled());
                      d.bnSelectRegion->click();
                    },
                    [](TMapPrintDlg& d) {
                      // The picked window has X from 10 to 30 and Y from 20 to 40. The form shows
                      // it with the axes swapped, so edXMin gets the window's YMin of 20 and
                      // edYMin its XMin of 10.
                      EXPECT_EQ(
                          d.edXMin->text() + " " + d.edYMin->text() + " " + d.edXMax->text() + " " + d.edYMax->text(),
                          "20.000 10.000 40.000 30.000");
                      EXPECT_EQ(d.edWidth->text(), "20.000");
                      d.bnSelectRegion->click();
                    },
                    [](TMapPrintDlg& d) {
                      EXPECT_EQ(d.edXMin->text(), "20.000") << "the user gave nothing";
                      d.bnCancel->click();
                    }}));
  ASSERT_EQ(asked.size(), 2u);
  // The second request carries the window from the first pick, so a new pick starts from the
  // current window and not from an empty one.
  EXPECT_EQ(asked[1].XMax, 30);
}

TEST_F(MapPrintDlgTest, SizeModeAsksForAWindowOfTheGroundSizeAndRefusesABadSize) {
  std::vector<TUWindow> asked;
  dialog_->OnPickSize = [&](TMapPrintDlg&, TUWindow& window) {
    asked.push_back(window);
    // The request brings the ground size in XMax and YMax, and the handler answers with a window
    // of that size moved to 1000, 2000. The position is the user's part, the size the dialog's.
    window = {1000, 2000, 1000 + window.XMax, 2000 + window.YMax};
    return true;
  };
  dialog_->OnPickWindow = [](TMapPrintDlg&, TUWindow&) { return false; };
  EXPECT_FALSE(Run({[&](TMapPrintDlg& d) {
                      TypeWindow(d, "500");
                      Switch(d.gbSize);
                      EXPECT_TRUE(d.gbSize->Checked());
                      EXPECT_FALSE(d.gbRegion->Checked());
                      EXPECT_TRUE(d.edXMin->text().isEmpty()) << "a mode switch clears the window";
                      EXPECT_FALSE(d.edWidth->isReadOnly());
                      // A zero width is refused by clearing its field and returning the focus to
                      // it, and the pick stays off until a usable width is typed.
                      d.edWidth->setText("0");
                      d.edHeight->setText("100");
                      EXPECT_TRUE(d.edWidth->text().isEmpty()) << "a size of nothing is refused";
                      EXPECT_TRUE(d.edWidth->hasFocus());
                      EXPECT_FALSE(d.acSelRegSize->isEnabled());
                      d.edWidth->setText("200");
                      EXPECT_TRUE(d.acSelRegSize->isEnabled());
                      d.btnSelRegSize->click();
                    },
                    [](TMapPrintDlg& d) {
                      // The easting runs from 1000 to 1100 because 200 mm at 1:500 cover 100 m.
                      // The size computed from the window goes to labels in this mode, since the
                      // edit fields hold what the user typed.
                      EXPECT_EQ(d.edYMin->text() + " " + d.edYMax->text(), "1000.000 1100.000");
                      EXPECT_EQ(d.lbWidth->text() + " " + d.lbHeight->text(), "200.000 100.000");
                      EXPECT_EQ(d.edWidth->text(), "200") << "the typed size stays";
                      // Going back to region mode clears the window again and makes the size
                      // fields read-only, as they then show a result instead of taking input.
                      Switch(d.gbRegion);
                      EXPECT_FALSE(d.gbSize->Checked());
                      EXPECT_TRUE(d.edWidth->isReadOnly());
                      EXPECT_TRUE(d.edXMin->text().isEmpty());
                      d.bnCancel->click();
                    }}));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].XMax, 100);
  EXPECT_EQ(asked[0].YMax, 50);
}

TEST_F(MapPrintDlgTest, AMapSheetIsItsOwnWindowAndAnUnknownNameLeavesNothingToPrint) {
  int zone = 0;
  // The expected values are worked out with the same nomenclature functions: the point gives a
  // zone, zone and point give the name of the 1:1000 sheet around it, and the name gives the
  // sheet's window. The test thus needs no sheet name written into it.
  ASSERT_TRUE(Calc_Zona(4799990, 8420010, &zone));
  std::string sheet;
  ASSERT_TRUE(Calc_NomerKartenList(1000, zone, 4799990, 8420010, &sheet));
  std::string w, n, e, s;
  TUWindow window{};
  EvalNomenklatur(sheet.c_str(), 1000, &w, &n, &e, &s, &window);
  EXPECT_FALSE(Run({[&](TMapPrintDlg& d) {
    d.edScale->setText("1000");
    d.rbMapSheet->click();
    EXPECT_FALSE(d.grpCoords->Checked());
    EXPECT_FALSE(d.grpFrame->isEnabled());
    EXPECT_TRUE(d.edMapSheet->isEnabled());
    d.edMapSheet->setText(QString::fromStdString(sheet));
    // The corners are filled from the sheet's name as soon as it is typed, with three decimals and
    // with the axes swapped as for a picked window.
    EXPECT_EQ(d.edYMin->text(), QString::asprintf("%.3f", window.XMin));
    EXPECT_EQ(d.edXMax->text(), QString::asprintf("%.3f", window.YMax));
    EXPECT_TRUE(d.acOK->isEnabled());
    d.edMapSheet->setText("Щ-99");
    // An unknown name must wipe the corners of the sheet before it; if they stayed, the form would
    // offer to print a window that no longer matches the name.
    EXPECT_TRUE(d.edXMin->text().isEmpty());
    EXPECT_FALSE(d.acOK->isEnabled());
    d.edMapSheet->setText(QString::fromStdString(sheet));
    EXPECT_TRUE(d.acOK->isEnabled()) << "the name mended";
    d.bnCancel->click();
  }}));
}

TEST_F(MapPrintDlgTest, AMapSheetPrintsInTheNomenclatureFrameWithItsNeighboursWhateverTheListShows) {
  int zone = 0;
  ASSERT_TRUE(Calc_Zona(4799990, 8420010, &zone));
  std::string sheet;
  ASSERT_TRUE(Calc_NomerKartenList(1000, zone, 4799990, 8420010, &sheet));
  const auto pdf = dir_ / "sheet.pdf";
  print_test::MakePdfPrinter(dialog_->Printer, pdf);
  // The page has to hold the whole map sheet with its frame and offsets, otherwise the print would
  // be refused as a misfit.
  dialog_->Printer.setPageSize(QPageSize(QPageSize::A1));
  // A marker for the wrong frame: this number is drawn by the double frame, so it would turn up
  // among the PDF's words if the list's choice were used.
  dialog_->DoubleFrame.Current = "Л-1";
  // A second frame object, set to the same sheet and scale, supplies the names of the four
  // neighbours that the print should carry.
  CNomenFrame expected;
  expected.SetSheet(QString::fromStdString(sheet), 1000);
  ASSERT_FALSE(expected.Above.isEmpty());
  EXPECT_TRUE(Run({[&](TMapPrintDlg& d) {
    d.edScale->setText("1000");
    d.cbFramesList->setCurrentIndex(2);
    d.rbMapSheet->click();
    d.edMapSheet->setText(QString::fromStdString(sheet));
    // The answer to the printer set-up is prepared before the click, because the click does not
    // return until that modal dialog has been closed. The same order holds wherever a dialog is
    // answered in these tests.
    whenModal<QPrintDialog>([](QPrintDialog* setup) { setup->accept(); });
    d.bnOK->click();
  }}));
  ASSERT_EQ(print_test::InfoOf(pdf).pages, 1);
  std::vector<std::string> texts;
  for (const auto& word : print_test::WordsOf(pdf)) texts.push_back(word.text);
  // Both lists are sorted because the order of words in the PDF does not matter here. Comparing
  // whole lists also catches any additional word.
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> names;
  for (const QString& name : {expected.Above, expected.Below, expected.Left, expected.Right})
    names.push_back(name.toStdString());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(texts, names) << "the four neighbours and no number of the double frame";
}

TEST_F(MapPrintDlgTest, TheClipboardGetsTheSvgAndAPictureOfExactlyThePrintedWindow) {
  // Cleared first, so that data left by another test cannot satisfy the checks.
  QApplication::clipboard()->clear();
  EXPECT_TRUE(Run({[](TMapPrintDlg& d) {
    TypeWindow(d);
    // Without a frame nothing is added around the map, so the picture can be measured against the
    // window alone: 100 x 50 mm times the screen's dots per millimetre.
    d.cbFramesList->setCurrentIndex(0);
    d.cbDest->setCurrentIndex(TMapPrintDlg::kClipboard);
    d.bnOK->click();
  }}));
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat("image/svg+xml"));
  EXPECT_TRUE(data->data("image/svg+xml").startsWith("<?xml"));
  const QImage image = qvariant_cast<QImage>(data->imageData());
  const double perMm = DeviceDotsPerMm(nullptr);
  EXPECT_EQ(image.width(), std::lround(100 * perMm));
  EXPECT_EQ(image.height(), std::lround(50 * perMm));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(MapPrintDlgTest, TheFileIsAnSvgFileAndACancelledSaveKeepsTheFormOpen) {
  const auto file = dir_ / "map.svg";
  EXPECT_FALSE(Run({[&](TMapPrintDlg& d) {
    TypeWindow(d);
    d.cbDest->setCurrentIndex(TMapPrintDlg::kFile);
    bool asked = false;
    whenModal<QFileDialog>([&](QFileDialog* save) {
      asked = true;
      EXPECT_EQ(save->windowTitle(), "Изберете име на файл за запис на графиката");
      EXPECT_EQ(save->nameFilters(), QStringList({"SVG файлове (*.svg)"}));
      EXPECT_EQ(save->defaultSuffix(), "svg");
      save->reject();
    });
    d.bnOK->click();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(d.isVisible()) << "no print: the form stays";
    d.bnCancel->click();
  }}));
  EXPECT_FALSE(std::filesystem::exists(file));
  // The second run types nothing: the window and the file destination are still set from the
  // cancelled one. The name is given without an extension, and the file must appear as map.svg.
  EXPECT_TRUE(Run({[&](TMapPrintDlg& d) {
    shell_test::answerNextFileDialog((dir_ / "map").string());
    d.bnOK->click();
  }}));
  ASSERT_TRUE(std::filesystem::exists(file)) << "the extension is the file's kind";
  QSvgRenderer svg(QString::fromStdString(file.string()));
  EXPECT_TRUE(svg.isValid());
  // The map in the simple frame, 0.3 mm on each side at the screen's density.
  const double perMm = DeviceDotsPerMm(nullptr);
  // The two sides of 0.3 mm are added before rounding, giving 0.6 mm for both directions; rounding
  // each side by itself could differ by a pixel.
  const int band = static_cast<int>(std::lround(0.6 * perMm));
  EXPECT_EQ(svg.viewBox().size(), QSize(std::lround(100 * perMm) + band, std::lround(50 * perMm) + band));
}

TEST_F(MapPrintDlgTest, ThePrinterGetsOnePageOfTheMapInItsDoubleFrameWithTheDecoration) {
  const auto pdf = dir_ / "print.pdf";
  print_test::MakePdfPrinter(dialog_->Printer, pdf);
  dialog_->DoubleFrame.Current = "Л-1";
  // The template is emptied so that the two placeholders set below are the known content. They
  // stand in opposite places, one under the map and one above it, so both bands of the decoration
  // get measured.
  dialog_->OutsideTemplate.Blocks = {};
  dialog_->OutsideTemplate.LowerMiddle().Texts[0] = "@@Mashtab@@";
  dialog_->OutsideTemplate.UpperLeft().Texts[0] = "@@NasMiasto@@";
  EXPECT_TRUE(Run({[&](TMapPrintDlg& d) {
    TypeWindow(d);
    d.cbFramesList->setCurrentIndex(2);
    // Switching on the decoration opens the dialog of its texts at once, so the answer has to be
    // waiting before Switch is called.
    whenModal<TMapOutsideDlg>([](TMapOutsideDlg* texts) {
      texts->Edit(1, 0)->clear();  // no title
      texts->bnOK->click();
    });
    Switch(d.grpOutsideMap);
    EXPECT_GT(d.ExtraHeight, 8) << "two bands of 4 mm at least";
    // The shown width takes in the decoration, whose extra is computed when its dialog is
    // accepted.
    EXPECT_EQ(d.edWidth->text(), QString::asprintf("%.3f", 100 + d.ExtraWidth));
    bool asked = false;
    whenModal<QPrintDialog>([&](QPrintDialog* setup) {
      asked = true;
      setup->accept();
    });
    d.bnOK->click();
    EXPECT_TRUE(asked);
  }}));
  const print_test::PdfInfo info = print_test::InfoOf(pdf);
  EXPECT_EQ(info.pages, 1);
  EXPECT_NEAR(info.widthPt, 595.28, 0.5);
  EXPECT_NEAR(info.heightPt, 841.89, 0.5);
  const auto words = print_test::WordsOf(pdf);
  // The map at 10 mm from the corner in a double frame moved down by the decoration's band.
  CSimpleOutside decoration;
  // The expected layout is rebuilt from a copy, since Substitute replaces the placeholders with
  // real texts and the layout depends on the size of those texts.
  decoration.Assign(dialog_->OutsideTemplate);
  decoration.Substitute(Services(), "", 1000);
  TDRect frame{}, total{}, inner{}, outer{};
  // At 600 dpi a millimetre is about 23.62 dots, so the 10 mm offset is 236, the width of 100 mm
  // is 2362 and the height of 50 mm is 1181. The order of the two calls matters: the frame's outer
  // rectangle is what the decoration is laid out around, and that second layout yields the final
  // place of the frame and the total area.
  dialog_->DoubleFrame.CalcLayout(&dialog_->Printer, {236, 236, 236 + 2362, 236 + 1181}, inner, outer);
  decoration.CalcLayout(&dialog_->Printer, outer, frame, total);
  const auto scale = print_test::Word(words, "1:1000"), name = print_test::Word(words, "Карта");
  EXPECT_NEAR(name.xMin, total.Left, 1) << name;
  // Under it two empty lines with their gaps; the emptied title line keeps its large font.
  const int h = name.yMax - name.yMin, g3 = 71;
  // Three lines of height h and two gaps of 71 dots, or 3 mm, are counted upwards from the bottom
  // of the upper band, which gives the top of the first line.
  EXPECT_NEAR(name.yMin, decoration.UpperBottom - 3 * h - 2 * g3, 1) << name;
  EXPECT_GT(name.yMin, total.Top + g3) << "the tallest block is the title's";
  EXPECT_NEAR(scale.yMin, frame.Bottom + 94, 1) << scale;
  const auto corner = print_test::Word(words, "Л-1");
  // The number is centred in a corner square of 378 dots, 16 mm: half of what its width leaves
  // free goes to its left. Vertically its 118 dots, 5 mm, leave (378 - 118) / 2 = 130 above it.
  EXPECT_NEAR(corner.xMin, frame.Left + (378 - (corner.xMax - corner.xMin)) / 2, 1) << corner;
  EXPECT_NEAR(corner.yMin, frame.Top + (378 - 118) / 2, 1) << corner;
  // Printing must substitute into a copy; if the template itself were filled in, the next print
  // would repeat this scale whatever was typed.
  EXPECT_EQ(dialog_->OutsideTemplate.LowerMiddle().Texts[0], "@@Mashtab@@");
}

TEST_F(MapPrintDlgTest, AFailureOfTheServicesLeavesNoPageAndIsShownAsAnError) {
  const auto pdf = dir_ / "failed.pdf";
  print_test::MakePdfPrinter(dialog_->Printer, pdf);
  std::vector<std::pair<std::string, std::string>> boxes;
  // The boxes are collected here instead of being shown, so both text and caption can be checked
  // and nothing waits for a click.
  const auto previous = MessageBoxes::SetPresenter([&](const std::string& text, const std::string& caption, int) {
    boxes.push_back({text, caption});
    return MessageBoxes::IDOK;
  });
  struct Case {
    const char* scale;
    const char* xMax;
    const char* yMax;
    const char* message;
  };
  const Case cases[] = {
      {"50", "1", "1", "Грешка при изчертаване: "},  // a scale the painter refuses
  };
  for (const Case& c : cases) {
    boxes.clear();
    EXPECT_TRUE(Run({[&](TMapPrintDlg& d) {
      TypeWindow(d, c.scale);
      d.edXMax->setText(c.xMax);
      d.edYMax->setText(c.yMax);
      whenModal<QPrintDialog>([](QPrintDialog* setup) { setup->accept(); });
      d.bnOK->click();
    }})) << "the form closes as after a print";
    ASSERT_EQ(boxes.size(), 1u) << c.scale;
    EXPECT_EQ(boxes[0].first.rfind(c.message, 0), 0u) << boxes[0].first;
    EXPECT_EQ(boxes[0].second, "Грешка");
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "no page of a failed print";
  }
  // The set-up opens on the smallest sheet that holds the print when the printer's does not.
  std::optional<QPageLayout> proposed;
  EXPECT_FALSE(Run({[&](TMapPrintDlg& d) {
    TypeWindow(d);
    // The northing of 300 m makes the print 300 mm high, more than the 297 mm of an upright A4
    // even before the offsets; an upright A3 is 297 x 420 mm and holds it.
    d.edXMax->setText("300");  // 100 x 300 mm
    whenModal<QPrintDialog>([&](QPrintDialog* setup) {
      // The layout is read while the set-up is open, before it is rejected, because what matters
      // is the sheet the user is offered.
      proposed = setup->printer()->pageLayout();
      setup->reject();
    });
    d.bnOK->click();
    d.bnCancel->click();
  }}));
  ASSERT_TRUE(proposed.has_value());
  EXPECT_EQ(proposed->pageSize().id(), QPageSize::A3);
  EXPECT_EQ(proposed->orientation(), QPageLayout::Portrait);
  // A map that no sheet holds is refused before anything is drawn, with the ways to make it fit;
  // the form stays for the change.
  boxes.clear();
  EXPECT_FALSE(Run({[&](TMapPrintDlg& d) {
    TypeWindow(d);
    // At 5000 mm the print exceeds even A0. With the 10 mm offset and the frame, about 1178 mm of
    // the 1189 are left for the map; 5000 / 1178 x 1000 is about 4243, which rounds up to the
    // 1:4300 expected below.
    d.edXMax->setText("5000");  // 100 x 5000 mm
    whenModal<QPrintDialog>([](QPrintDialog* setup) { setup->accept(); });
    d.bnOK->click();
    EXPECT_TRUE(d.isVisible()) << "the form stays";
    d.bnCancel->click();
  }}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first.rfind("Картата не може да се събере в подадените размери на листа.\n", 0), 0u)
      << boxes[0].first;
  EXPECT_NE(boxes[0].first.find("(А0 портрет) дава 841 x 1189 мм"), std::string::npos) << boxes[0].first;
  EXPECT_NE(boxes[0].first.find("Изберете мащаб 1:4300 или по-дребен."), std::string::npos) << boxes[0].first;
  EXPECT_FALSE(std::filesystem::exists(pdf));
  // A cancelled printer set-up keeps the form.
  EXPECT_FALSE(Run({[&](TMapPrintDlg& d) {
    TypeWindow(d);
    whenModal<QPrintDialog>([](QPrintDialog* setup) { setup->reject(); });
    d.bnOK->click();
    EXPECT_TRUE(d.isVisible());
    d.bnCancel->click();
  }}));
  EXPECT_FALSE(std::filesystem::exists(pdf));
  // The collecting presenter writes into the local list of boxes, so it must not stay installed
  // after the test has ended.
  MessageBoxes::SetPresenter(previous);
}

TEST_F(MapPrintDlgTest, EachRunShowsItsStepAndShareAndAStopLeavesTheFileTheClipboardAndTheFormAsBefore) {
  const auto pdf = dir_ / "stopped.pdf";
  // The temporary stream closes at the end of the statement, so the old content is on disk before
  // the printer is pointed at the file. It stands for an earlier print that a stopped run must not
  // damage.
  std::ofstream(pdf) << "старият печат";
  print_test::MakePdfPrinter(dialog_->Printer, pdf);
  QApplication::clipboard()->setText("преди");
  struct Case {
    const char* step;
    TMapPrintDlg::Destination destination;
  };
  // The printer run is stopped once while preparing and once while printing, and the clipboard run
  // while drawing. After each stop all the checks are made, so a printer stop is also shown to
  // leave the clipboard alone and a clipboard stop the file.
  for (const Case& c :
       {Case{"Подготовка на печата...", TMapPrintDlg::kPrinter}, Case{"Печат на картата...", TMapPrintDlg::kPrinter},
        Case{"Изчертаване на картата...", TMapPrintDlg::kClipboard}}) {
    SCOPED_TRACE(c.step);
    // Set before the run, so that it is in place when the named step comes up; it also records the
    // caption and gauge that are checked afterwards.
    StopAtStep stop(c.step);
    EXPECT_FALSE(Run({[&](TMapPrintDlg& d) {
      TypeWindow(d);
      d.cbDest->setCurrentIndex(c.destination);
      if (c.destination == TMapPrintDlg::kPrinter)  // the clipboard asks for no printer
        whenModal<QPrintDialog>([](QPrintDialog* setup) { setup->accept(); });
      d.bnOK->click();
      EXPECT_TRUE(d.isVisible()) << "the form stays for another try";
      d.bnCancel->click();
    }}));
    EXPECT_TRUE(stop.stopped);
    EXPECT_EQ(stop.caption, "Печат на карта");
    EXPECT_TRUE(stop.gauge.endsWith('%')) << stop.gauge.toStdString();
    std::ifstream kept(pdf);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "старият печат");
    EXPECT_TRUE(atomic_save::TempsOf(pdf).empty()) << "no temporary stays beside the file";
    // The printer must still point at the user's file after a stop, or the next print would go
    // elsewhere.
    EXPECT_EQ(dialog_->Printer.outputFileName().toStdString(), pdf.string());
    EXPECT_EQ(QApplication::clipboard()->text(), "преди");
    EXPECT_TRUE(messages_.empty()) << messages_.front();
  }
  // A whole run replaces the file.
  dialog_->cbDest->setCurrentIndex(TMapPrintDlg::kPrinter);
  EXPECT_TRUE(Run({[&](TMapPrintDlg& d) {
    whenModal<QPrintDialog>([](QPrintDialog* setup) { setup->accept(); });
    d.bnOK->click();
  }}));
  EXPECT_EQ(print_test::InfoOf(pdf).pages, 1);
  EXPECT_TRUE(atomic_save::TempsOf(pdf).empty()) << "no temporary stays beside the file";
}

TEST_F(MapPrintDlgTest, ThePreviewShowsTheMapAtItsOffsetsAndTheFormStaysOpen) {
  EXPECT_FALSE(Run({[&](TMapPrintDlg& d) {
    TypeWindow(d);
    d.cbFramesList->setCurrentIndex(0);
    d.edXPos->setText("15");
    // A text that is no number counts as an offset of 0, and the row check below depends on that.
    d.edYPos->setText("abc");  // 0
    QSize map;
    QString sheet;
    std::vector<int> inkRows;  // rows of the column past the left offset that the map inks
    const double perMm = DeviceDotsPerMm(nullptr);
    whenModal<TPrintPreviewDlg>([&](TPrintPreviewDlg* preview) {
      EXPECT_EQ(preview->windowTitle(), "Печатен преглед");
      map = QSize(preview->Metafile().Width, preview->Metafile().Height);
      sheet = preview->cbPageFormats->currentText();
      const QImage& picture = preview->Picture();
      for (int y = 0; y < picture.height(); ++y) {
        // The column lies two pixels inside the map's left edge at 15 mm, so it should cross the
        // map's ink if the left offset is right. White and red pixels are not counted as ink.
        const QColor colour = picture.pixelColor(static_cast<int>(15 * perMm) + 2, y);
        if (colour != Qt::white && colour != Qt::red) inkRows.push_back(y);
      }
      // The preview has to be closed here, as the click on bnPreview returns only then; the values
      // gathered above are checked after it.
      preview->acExit->trigger();
    });
    d.bnPreview->click();
    // The previewed picture is the map alone, 100 x 50 mm; the offsets are applied when it is
    // placed on the sheet, and count towards the choice of sheet as 15 + 100 = 115 mm.
    EXPECT_EQ(map, QSize(std::lround(100 * perMm), std::lround(50 * perMm)));
    EXPECT_EQ(sheet, "А4") << "115 x 50 mm lie on an А4 sheet";
    ASSERT_FALSE(inkRows.empty()) << "the map's left edge, 15 mm from the sheet's";
    // The last inked row must lie within the map's own height, with two pixels of tolerance. Any
    // larger top offset would push the ink further down.
    EXPECT_LT(inkRows.back(), map.height() + 2) << "no top offset";
    EXPECT_TRUE(d.isVisible());
    d.bnCancel->click();
  }}));
}

TEST_F(MapPrintDlgTest, TheFrameSettingsOpenForTheChosenFrameOnly) {
  EXPECT_FALSE(Run({[&](TMapPrintDlg& d) {
    TypeWindow(d);
    EXPECT_TRUE(d.acFrameSettings->isEnabled());
    // The settings dialog is caught by its base class and its controls are found by object name,
    // so edWidth and bnOK must keep those names for this test to work.
    whenModal<QDialog>([](QDialog* settings) {
      EXPECT_EQ(settings->windowTitle(), "Единична рамка");
      settings->findChild<QLineEdit*>("edWidth")->setText("0.5");
      settings->findChild<QPushButton*>("bnOK")->click();
    });
    d.bnFrameSettings->click();
    EXPECT_EQ(d.SimpleFrame.LineWidth, 0.5);
    // Index 0 is the entry without a frame, which has nothing to set, so the action must go off as
    // soon as the choice changes.
    d.cbFramesList->setCurrentIndex(0);
    EXPECT_FALSE(d.acFrameSettings->isEnabled());
    d.bnCancel->click();
  }}));
}

}  // namespace map_print_dlg_test
