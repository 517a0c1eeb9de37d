// The building sketch's settings dialog: the reading of its boxes in order with the failures, the
// frame's box and the floors picker, and the dialog in the program: from the floor-scheme search's
// "Скица на сграда", asked again while the grid has too few cells.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <numbers>

#include "app/core/semantic/floors/floors_sketch.h"
#include "app/gui/semantic/floors/floor_skica_params_dlg.h"
#include "app/gui/semantic/floors/floors_sheets.h"
#include "app/gui/semantic/tests/floors_window_fixture.h"
#include "formkit/tests/message_box_answer.h"

namespace floor_skica_params_test {

using semwin_test::FloorsWindowTest;

// Checks the settings of a building sketch in stages: first the reading of the texts into
// FloorSkicaParams without a window, then the dialog alone, then the dialog as the search dialog
// opens it. Filled supplies texts that parse in every box, so a case spoils just what it names.
// The dialog tests fill the boxes, press the copy button and look at the box that was emptied, the
// dialog's result and the params object handed in. The last test follows the settings into the
// drawings layer and compares its contents with and without the frame.
SkicaParamsTexts Filled() {
  SkicaParamsTexts t;
  t.columns = "2", t.rows = "3", t.rotation = "100", t.dx = "1.5", t.dy = "-2", t.scale = "500";
  return t;
}

TEST(SkicaParams, TheBoxesAreReadInOrderAndTheFirstThatDoesNotParseIsNamed) {
  struct Case {
    const char* what;
    std::function<void(SkicaParamsTexts&)> change;
    SkicaBox failed;
  };
  // Columns and rows take whole numbers, so "2.5" fails, and dx wants a decimal point, so "1,5"
  // fails. A blank rotation is accepted while an empty dy is not. With both columns and rows
  // wrong, the columns are named because they are read first.
  const Case cases[] = {
      {"all read", [](SkicaParamsTexts&) {}, kSkicaNone},
      {"no columns", [](SkicaParamsTexts& t) { t.columns = ""; }, kSkicaColumns},
      {"columns and rows wrong", [](SkicaParamsTexts& t) { t.columns = "x", t.rows = "y"; }, kSkicaColumns},
      {"rows", [](SkicaParamsTexts& t) { t.rows = "2.5"; }, kSkicaRows},
      {"a turn that is no number", [](SkicaParamsTexts& t) { t.rotation = "прав"; }, kSkicaRotation},
      {"no turn", [](SkicaParamsTexts& t) { t.rotation = " "; }, kSkicaNone},
      {"dx", [](SkicaParamsTexts& t) { t.dx = "1,5"; }, kSkicaDx},
      {"dy empty", [](SkicaParamsTexts& t) { t.dy = ""; }, kSkicaDy},
      {"scale", [](SkicaParamsTexts& t) { t.scale = "1:250"; }, kSkicaScale},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so one case's spoiled text cannot fail the next.
    SkicaParamsTexts texts = Filled();
    c.change(texts);
    FloorSkicaParams params;
    EXPECT_EQ(ReadSkicaParams(texts, params), c.failed) << c.what;
  }
  SkicaParamsTexts texts = Filled();
  texts.byRows = false, texts.frame = true, texts.a3 = true, texts.portrait = false, texts.contour = false;
  texts.floors = std::vector<bool>{true, false, true};
  FloorSkicaParams params;
  ASSERT_EQ(ReadSkicaParams(texts, params), kSkicaNone);
  EXPECT_EQ(params.Columns, 2);
  EXPECT_EQ(params.Rows, 3);
  EXPECT_FALSE(params.ByRows);
  // The box holds grads and the params radians turning the other way. Both turns checked here fit
  // (100 - g) * pi / 200: 100 gives 0 and 0 gives pi / 2. The tolerance takes up the rounding.
  EXPECT_NEAR(params.Rotation, 0, 1e-12) << "100 grads point east: no turn";
  EXPECT_DOUBLE_EQ(params.Dx, 1.5);
  EXPECT_DOUBLE_EQ(params.Dy, -2);
  EXPECT_EQ(params.Scale, 500);
  EXPECT_TRUE(params.Frame && params.A3 && !params.Portrait && !params.SgradaContur);
  EXPECT_EQ(params.Floors, (std::vector<bool>{true, false, true}));
  texts.rotation = "0";
  ASSERT_EQ(ReadSkicaParams(texts, params), kSkicaNone);
  EXPECT_NEAR(params.Rotation, std::numbers::pi / 2, 1e-12);
  // Without the picker the floors stay as they were.
  texts.floors.reset();
  // A new object is needed, since params already carries the three floors read above and could not
  // show the default length.
  FloorSkicaParams kept;
  ASSERT_EQ(ReadSkicaParams(texts, kept), kSkicaNone);
  EXPECT_EQ(kept.Floors.size(), static_cast<std::size_t>(FloorSkicaParams::kDefaultFloorBits));
}

class SkicaDialogTest : public FloorsWindowTest {};

TEST_F(SkicaDialogTest, TheDialogStartsWithItsDefaultsAndRefusesABoxAtATime) {
  FloorSkicaParams params;
  const QStringList names = {"Мазе", "Партер"};
  // The dialog writes an accepted reading into this same params object, which is why the test can
  // read Scale and Floors from it at the end.
  TFloorSkicaParamsDlg dialog(nullptr, &names, params);
  EXPECT_EQ(dialog.windowTitle(), "Генериране на схема");
  EXPECT_TRUE(dialog.edColumns->text().isEmpty());
  EXPECT_EQ(dialog.edRotation->text(), "100");
  EXPECT_EQ(dialog.edDx->text(), "0");
  EXPECT_EQ(dialog.edScale->text(), "250");
  EXPECT_TRUE(dialog.rbColumns->isChecked());
  EXPECT_TRUE(dialog.cbSgradaContur->isChecked());
  EXPECT_FALSE(dialog.gbFrame->isChecked());
  EXPECT_FALSE(dialog.FrameExpanded()) << "the frame's box starts minimised";
  EXPECT_TRUE(dialog.rbA4->isChecked() && dialog.rbPortrain->isChecked());
  ASSERT_EQ(dialog.clbFloors->count(), 2);
  EXPECT_EQ(dialog.clbFloors->item(0)->checkState(), Qt::Checked);
  EXPECT_TRUE(dialog.pnlFloors->isHidden()) << "until the picker's button is pressed";
  EXPECT_FALSE(dialog.btnFloorsPicker->isHidden());

  // The frame's check expands its box and the form grows; unchecked, both shrink again.
  dialog.show();
  // Measured after show and with the frame's box closed, so that the later comparison can ask for
  // exactly the same height.
  const int minimised = dialog.height();
  dialog.gbFrame->setChecked(true);
  EXPECT_TRUE(dialog.FrameExpanded());
  EXPECT_GT(dialog.height(), minimised);
  // The button closes the box while the frame stays checked: being expanded and being checked are
  // separate states.
  dialog.btnFrameMinimise->click();
  EXPECT_FALSE(dialog.FrameExpanded());
  dialog.gbFrame->setChecked(false);
  EXPECT_EQ(dialog.height(), minimised);
  dialog.btnFloorsPicker->click();
  EXPECT_FALSE(dialog.pnlFloors->isHidden());
  // Both floors start checked, so the invert clears both; checking the second again gives the
  // {false, true} expected in params.Floors.
  dialog.btnAllInvert->click();
  dialog.clbFloors->item(1)->setCheckState(Qt::Checked);

  dialog.edColumns->setText("1");
  dialog.edRows->setText("x");
  // Columns "1" parses, so rows "x" is the first failure: that box is emptied and the dialog does
  // not end.
  dialog.btnCopyClick();
  EXPECT_TRUE(dialog.edRows->text().isEmpty());
  EXPECT_EQ(dialog.result(), 0) << "the dialog stays";
  dialog.edRows->setText("2");
  dialog.edScale->setText("мащаб");
  dialog.btnCopyClick();
  EXPECT_TRUE(dialog.edScale->text().isEmpty());
  dialog.edScale->setText("100");
  dialog.btnCopyClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(params.Scale, 100);
  EXPECT_EQ(params.Floors, (std::vector<bool>{false, true}));

  // Without a list there is no picker.
  TFloorSkicaParamsDlg plain(nullptr, nullptr, params);
  EXPECT_TRUE(plain.btnFloorsPicker->isHidden());
}

// Two floors need at least two cells: the first answer gives 1 x 1 and is refused, the second
// gives 1 x 2 and is drawn.
TEST_F(SkicaDialogTest, TheSearchDialogsSketchAsksAgainWhileTooFewCellsAreGiven) {
  for (int etaj : {1, 2}) AddFloor(building, etaj, "Етаж " + std::to_string(etaj), 40000 + etaj, true);
  TFloorsSearchSheetDlg* sheet = forms_.FloorsSearch(Cadaster());
  sheet->btnSearch->click();
  sheet->tvShemi->setCurrentItem(sheet->tvShemi->topLevelItem(0));
  int shown = 0;
  // Held in a std::function captured by reference, so the callback can arm itself once more for
  // the second dialog.
  std::function<void()> next = [&] {
    whenModal<TFloorSkicaParamsDlg>([&](TFloorSkicaParamsDlg* d) {
      ++shown;
      d->edColumns->setText("1");
      d->edRows->setText(shown == 1 ? "1" : "2");
      // Armed before the click, because the click hands control back to the program, which puts up
      // the second dialog before the trigger returns.
      if (shown == 1) next();
      d->btnCopy->click();
    });
  };
  next();
  sheet->acSkica->trigger();
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(Said("Недостатъчно колони и редове за 2 етажа"));
  TLayer* drawings = map->Map.GetLayer(16);
  ASSERT_NE(drawings, nullptr) << "the sketch was drawn into the drawings layer";
  // Counted now as the baseline, since the second sketch replaces these drawings in the same
  // layer.
  const floors_test::Contents plain = floors_test::ContentsOf(*drawings);
  EXPECT_GT(plain.chains, 0);

  // Again with the title frame: the floors as before and the frame's rectangle, texts and arrow.
  whenModal<TFloorSkicaParamsDlg>([&](TFloorSkicaParamsDlg* d) {
    d->edColumns->setText("1");
    d->edRows->setText("2");
    d->gbFrame->setChecked(true);
    d->btnCopy->click();
  });
  // Drops the complaint about too few cells, so the count below covers the second run only.
  messages_.clear();
  answers_ = {MessageBoxes::IDYES};  // the drawings of the first sketch are replaced
  sheet->acSkica->trigger();
  EXPECT_EQ(messages_.size(), 1u) << "only the question: the two floors fit an A4 sheet at 1:250";
  const floors_test::Contents framed = floors_test::ContentsOf(*drawings);
  // One more chain is the frame's rectangle. The sum also proves the replacement: had the first
  // sketch stayed, there would be twice plain.chains plus one.
  EXPECT_EQ(framed.chains, plain.chains + 1);
  EXPECT_GT(framed.texts, plain.texts);
  EXPECT_EQ(framed.symbols, plain.symbols + 1);
}

}  // namespace floor_skica_params_test
