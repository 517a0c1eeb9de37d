// The go-to-coordinates and view-scale dialogs: their rules as tables, then what a user sees and
// does in them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/gui/views/goto_view_coord_dlg.h"
#include "app/gui/views/scale_dlg.h"
#include "formkit/tests/message_box_answer.h"

namespace view_dialogs_test {

// Table tests pin the parsing and range rules of both dialogs directly, then the fixture's tests
// drive real dialogs as a user would. exec() blocks until the dialog closes, so each modal test
// first queues its steps with a zero timer, and they run inside the dialog's own event loop. The
// last queued click has to close the dialog, otherwise exec() would never return. What exec()
// returned and what the public fields hold are checked afterwards.
class ViewDialogsTest : public testing::Test {
protected:
  void SetUp() override {
    // QApplication keeps references to argc and argv for its whole life, so they are static. The
    // application is left alive for later tests, and a second one is not created.
    static int argc = 1;
    static char name[] = "trvviews_window_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
};

TEST(ViewScaleRule, AcceptsTheRangeAndReadsOnlyIntegers) {
  // An unreadable text gives -1, while 99 and 200001 are read as they are and fail only the range
  // check, so the table tells the two rules apart.
  struct Case {
    const char* text;
    int scale;
    bool acceptable;
  } cases[] = {
      {"100", 100, true}, {"200000", 200000, true}, {"99", 99, false},      {"200001", 200001, false}, {"", -1, false},
      {"abc", -1, false}, {"12a", -1, false},       {" 5000 ", 5000, true}, {"2000.5", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.scale, view_scale::Parse(QString::fromUtf8(c.text)));
    EXPECT_EQ(c.acceptable, view_scale::Acceptable(view_scale::Parse(QString::fromUtf8(c.text))));
  }
}

TEST(GotoCoordsRule, ReadsDecimalNumbersAndShowsOnlyAFullPoint) {
  EXPECT_EQ(4737296.5, goto_coords::Parse("4737296.5"));
  EXPECT_EQ(-3.0, goto_coords::Parse(" -3 "));
  EXPECT_FALSE(goto_coords::Parse(""));
  EXPECT_FALSE(goto_coords::Parse("12x"));
  // A zero in either coordinate counts as no point, so even a usable first coordinate stays blank
  // when the second is 0.
  EXPECT_EQ("", goto_coords::Shown(0, 9469170));
  EXPECT_EQ("", goto_coords::Shown(4737296, 0));
  EXPECT_EQ("4737296.000", goto_coords::Shown(4737296, 9469170));
}

TEST_F(ViewDialogsTest, TheScaleDialogKeepsARefusedScaleAndClosesOnAGoodOne) {
  TScaleDlg dialog(nullptr);
  EXPECT_EQ("Мащаб", dialog.windowTitle());
  EXPECT_EQ("1 :", dialog.findChild<QLabel*>("Label1")->text());
  EXPECT_TRUE(dialog.findChild<QLabel*>("Label1")->font().bold());
  EXPECT_EQ("Отказ", dialog.findChild<QPushButton*>("btCancel")->text());
  EXPECT_TRUE(dialog.findChild<QPushButton*>("bnOK")->isDefault());
  dialog.Scale = 5000;
  QTimer::singleShot(0, &dialog, [&] {
    QLineEdit* edit = dialog.edScale;
    EXPECT_EQ("5000", edit->text());
    edit->setText("99");
    QTest::mouseClick(dialog.bnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // Refusing keeps the dialog open but still stores the value, here 99 and later -1, so Scale is
    // meaningful to a caller only after Accepted.
    EXPECT_EQ(99, dialog.Scale);
    // The refused text is left selected in full, so the next typing replaces it.
    EXPECT_EQ("99", edit->selectedText());
    edit->setText("letters");
    QTest::mouseClick(dialog.bnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(-1, dialog.Scale);
    edit->setText("200000");
    QTest::mouseClick(dialog.bnOK, Qt::LeftButton);
  });
  EXPECT_EQ(QDialog::Accepted, dialog.exec());
  EXPECT_EQ(200000, dialog.Scale);
}

TEST_F(ViewDialogsTest, TheGotoDialogShowsAFullPointOnlyAndKeepsAnUnreadableY) {
  TGotoViewCoordDlg dialog(nullptr);
  EXPECT_EQ("Позициониране", dialog.windowTitle());
  EXPECT_EQ("Координати:", dialog.findChild<QGroupBox*>("GroupBox1")->title());
  dialog.X = 0;
  // X of 0 makes the point incomplete, so the 15 in Y is not shown either.
  dialog.Y = 15;
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_EQ("", dialog.edXCoord->text());
    EXPECT_EQ("", dialog.edYCoord->text());
    dialog.edXCoord->setText("20");
    dialog.edYCoord->setText("y");
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ("20", dialog.edXCoord->text());
    EXPECT_EQ("", dialog.edYCoord->text());
    EXPECT_EQ(dialog.edYCoord, dialog.focusWidget());
    // The readable "20" is not stored while Y is refused: X keeps its old value until both texts
    // can be read.
    EXPECT_EQ(0, dialog.X);
    dialog.edYCoord->setText("10.5");
    QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
  });
  ASSERT_EQ(QDialog::Accepted, dialog.exec());
  EXPECT_EQ(20, dialog.X);
  EXPECT_EQ(10.5, dialog.Y);

  TGotoViewCoordDlg again(nullptr);
  again.X = 4737296;
  again.Y = 9469170;
  QTimer::singleShot(0, &again, [&] {
    EXPECT_EQ("4737296.000", again.edXCoord->text());
    EXPECT_EQ("9469170.000", again.edYCoord->text());
    QTest::mouseClick(again.CancelBtn, Qt::LeftButton);
  });
  EXPECT_EQ(QDialog::Rejected, again.exec());
  EXPECT_EQ(4737296, again.X);
}

}  // namespace view_dialogs_test
