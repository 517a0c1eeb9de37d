// The settings dialogs of the frames and of the out-of-frame texts worked as a user works them:
// what they show, what OK and "Отказ" keep, the font buttons, and ".out" files saved and loaded.
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "app/gui/reports/print/frame_dlgs.h"
#include "app/gui/reports/print/map_frames.h"
#include "app/gui/reports/print/map_outside.h"
#include "app/gui/reports/print/map_outside_dlg.h"
#include "app/gui/reports/print/out_file.h"
#include "app/tests/shell/maps_dialog_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "print_fixture.h"

namespace settings_dialogs_test {

using print_test::PrintTest;

// Each test sets a whenModal handler and then calls EditSettings, which shows the dialog and
// returns true after OK and false after cancel. The frame or decoration outlives the dialogs, so
// what one of them kept is what the next one shows.
class SettingsDialogsTest : public PrintTest {};

TEST_F(SettingsDialogsTest, TheSimpleFramesWidthMustReadAsANumber) {
  CSimpleFrame frame;
  // The handler has to be set before EditSettings, which does not return until the dialog is
  // closed.
  whenModal<TSimpleFrameDlg>([](TSimpleFrameDlg* d) {
    EXPECT_EQ(d->windowTitle(), "Единична рамка");
    EXPECT_EQ(d->edWidth->text(), "0.3");
    d->edWidth->setText("дебела");
    // The refused OK must leave the dialog open, because the same handler goes on to type a good
    // width and press OK again.
    d->bnOK->click();
    EXPECT_TRUE(d->isVisible()) << "a width that does not read keeps the dialog";
    EXPECT_TRUE(d->edWidth->hasFocus());
    d->edWidth->setText("1.26");
    d->bnOK->click();
  });
  EXPECT_TRUE(frame.EditSettings());
  EXPECT_EQ(frame.LineWidth, 1.26);
  whenModal<TSimpleFrameDlg>([](TSimpleFrameDlg* d) {
    // Only the shown text is rounded: the frame still holds 1.26, and the cancel leaves it so.
    EXPECT_EQ(d->edWidth->text(), "1.3") << "shown with one decimal";
    d->edWidth->setText("2");
    d->bnCancel->click();
  });
  EXPECT_FALSE(frame.EditSettings());
  EXPECT_EQ(frame.LineWidth, 1.26);
}

TEST_F(SettingsDialogsTest, TheDoubleFrameTakesItsFiveNumbersOnOkOnly) {
  CDoubleFrame frame;
  // Set in the frame beforehand to show that the dialog starts from the frame's values.
  frame.Current = "К-1";
  whenModal<TDoubleFrameDlg>([](TDoubleFrameDlg* d) {
    EXPECT_EQ(d->windowTitle(), "Двойна рамка");
    EXPECT_EQ(d->edCurrent->text(), "К-1");
    d->edTop->setText("Горе");
    d->bnCancel->click();
  });
  EXPECT_FALSE(frame.EditSettings());
  EXPECT_TRUE(frame.Above.isEmpty());
  whenModal<TDoubleFrameDlg>([](TDoubleFrameDlg* d) {
    d->edCurrent->setText("К-2");
    d->edTop->setText("Горе");
    d->edBottom->setText("Долу");
    d->edLeft->setText("Ляво");
    d->edRight->setText("Дясно");
    d->bnOK->click();
  });
  EXPECT_TRUE(frame.EditSettings());
  // All five are compared at once and in a fixed order, so two sides swapped on the way would
  // show.
  EXPECT_EQ(QStringList({frame.Current, frame.Above, frame.Below, frame.Left, frame.Right}),
            QStringList({"К-2", "Горе", "Долу", "Ляво", "Дясно"}));
}

TEST_F(SettingsDialogsTest, TheTitleLineShowsItsOwnTitleWhileTheDecorationHasNone) {
  CSimpleOutside outside;
  EXPECT_TRUE(outside.UpperMiddle().Texts[0].isEmpty());
  whenModal<TMapOutsideDlg>([](TMapOutsideDlg* d) {
    EXPECT_EQ(d->windowTitle(), "Текстове за извънкартно оформление");
    EXPECT_EQ(d->Edit(1, 0)->objectName(), "edUpperMiddle1");
    EXPECT_EQ(d->Edit(5, 2)->objectName(), "edDownRight3");
    EXPECT_EQ(d->Edit(1, 0)->text(), "КАДАСТРАЛНА КАРТА");
    EXPECT_TRUE(d->Edit(1, 0)->font().bold());
    EXPECT_EQ(d->Edit(1, 0)->font().family(), "Times New Roman");
    // QFontInfo gives the size of the font really in use, which can differ from the size asked
    // for.
    EXPECT_EQ(QFontInfo(d->Edit(1, 0)->font()).pointSize(), 36);
    // The @@ marks are shown as they are; the dialog does not put values in their place.
    EXPECT_EQ(d->Edit(4, 0)->text(), "@@Mashtab@@");
    EXPECT_EQ(d->Edit(4, 0)->font().family(), "Times New Roman");
    EXPECT_EQ(d->Edit(2, 2)->text(), "@@EKNM@@ - @@NasMiasto@@, общ. @@Obshtina@@, обл. @@Oblast@@");
    d->bnOK->click();
  });
  EXPECT_TRUE(outside.EditSettings());
  // OK with nothing typed still stores the title the dialog showed, together with its bold font.
  EXPECT_EQ(outside.UpperMiddle().Texts[0], "КАДАСТРАЛНА КАРТА");
  EXPECT_TRUE(outside.UpperMiddle().Fonts[0].bold());
  whenModal<TMapOutsideDlg>([](TMapOutsideDlg* d) {
    d->Edit(1, 0)->clear();
    d->Edit(0, 1)->setText("Нов ред");
    d->bnOK->click();
  });
  EXPECT_TRUE(outside.EditSettings());
  // An emptied title is kept as empty in the decoration, yet the next dialog shows the standard
  // title again.
  EXPECT_TRUE(outside.UpperMiddle().Texts[0].isEmpty());
  EXPECT_EQ(outside.UpperLeft().Texts[1], "Нов ред");
  whenModal<TMapOutsideDlg>([](TMapOutsideDlg* d) {
    EXPECT_EQ(d->Edit(1, 0)->text(), "КАДАСТРАЛНА КАРТА") << "the title again";
    d->Edit(0, 1)->setText("Отказан");
    d->bnCancel->click();
  });
  EXPECT_FALSE(outside.EditSettings());
  EXPECT_EQ(outside.UpperLeft().Texts[1], "Нов ред");
}

TEST_F(SettingsDialogsTest, AFontButtonGivesItsEditTheChosenFontUpTo36Points) {
  CSimpleOutside outside;
  whenModal<TMapOutsideDlg>([](TMapOutsideDlg* d) {
    // Each pair is the size chosen and the size kept: 14 stays, 48 is cut to 36.
    for (const auto& [points, kept] : {std::pair{14, 14}, std::pair{48, 36}}) {
      // The font dialog opens inside the settings dialog, so it needs a handler of its own, set
      // anew for each click. The size is copied by name because a C++17 lambda cannot capture a
      // structured binding directly.
      whenModal<QFontDialog>([points = points](QFontDialog* fonts) {
        QFont font("Arial", points);
        font.setItalic(true);
        fonts->setCurrentFont(font);
        fonts->accept();
      });
      d->FontButtons[3 * 3 + 1]->click();  // lower-left, line 2
      EXPECT_EQ(QFontInfo(d->Edit(3, 1)->font()).pointSize(), kept);
      EXPECT_TRUE(d->Edit(3, 1)->font().italic());
    }
    whenModal<QFontDialog>([](QFontDialog* fonts) { fonts->reject(); });
    d->FontButtons[0]->click();
    EXPECT_FALSE(d->Edit(0, 0)->font().italic()) << "a cancelled font changes nothing";
    d->bnOK->click();
  });
  EXPECT_TRUE(outside.EditSettings());
  // The chosen fonts reach the decoration only with OK, just like the texts.
  EXPECT_TRUE(outside.LowerLeft().Fonts[1].italic());
  EXPECT_EQ(QFontInfo(outside.LowerLeft().Fonts[1]).pointSize(), 36);
}

TEST_F(SettingsDialogsTest, SaveWritesTheEditsAndLoadFillsThemWhileTheDecorationWaitsForOk) {
  CSimpleOutside outside;
  const auto file = dir_ / "decoration.out";
  whenModal<TMapOutsideDlg>([&](TMapOutsideDlg* d) {
    d->Edit(0, 0)->setText("Записан ред");
    QFont bold("Courier New", 11);
    bold.setBold(true);
    bold.setUnderline(true);
    d->Edit(0, 0)->setFont(bold);
    // The name is given without an extension, so the file found below shows that saving adds
    // ".out". The answer has to be ready before the click.
    shell_test::answerNextFileDialog((dir_ / "decoration").string());
    d->bnSave->click();
    d->bnCancel->click();
  });
  EXPECT_FALSE(outside.EditSettings());
  EXPECT_TRUE(outside.UpperLeft().Texts[0].isEmpty()) << "saving does not touch the decoration";
  ASSERT_TRUE(std::filesystem::exists(file)) << "the default extension";
  TOutsideBlocks saved;
  // Reading the file directly checks what was written without going through the dialog's own load.
  // The blocks have the same order as in Edit.
  ReadOutFile(file, saved);
  EXPECT_EQ(saved[0].Texts[0], "Записан ред");
  EXPECT_TRUE(saved[0].Fonts[0].underline());
  EXPECT_EQ(saved[4].Texts[0], "@@Mashtab@@");
  EXPECT_EQ(saved[1].Texts[0], "КАДАСТРАЛНА КАРТА") << "the edits, not the decoration";

  whenModal<TMapOutsideDlg>([&](TMapOutsideDlg* d) {
    shell_test::answerNextFileDialog(file.string());
    d->bnLoad->click();
    EXPECT_EQ(d->Edit(0, 0)->text(), "Записан ред");
    EXPECT_EQ(d->Edit(0, 0)->font().family(), "Courier New");
    EXPECT_EQ(QFontInfo(d->Edit(0, 0)->font()).pointSize(), 11);
    EXPECT_TRUE(d->Edit(0, 0)->font().bold());
    // The edits are filled by now, but the decoration stays empty until OK.
    EXPECT_TRUE(outside.UpperLeft().Texts[0].isEmpty());
    // The cancel is set for the second load only, to show that it does not clear what the first
    // one filled in.
    shell_test::cancelNextFileDialog();
    d->bnLoad->click();
    EXPECT_EQ(d->Edit(0, 0)->text(), "Записан ред") << "a cancelled load leaves the edits";
    d->bnOK->click();
  });
  EXPECT_TRUE(outside.EditSettings());
  EXPECT_EQ(outside.UpperLeft().Texts[0], "Записан ред");
  EXPECT_TRUE(outside.UpperLeft().Fonts[0].bold());
}

}  // namespace settings_dialogs_test
