// The primitive properties window as a user sees it on the offscreen platform: the page and
// caption of each kind, its controls and defaults, the filter edit, the grid of symbol samples,
// the sample box, the bundles it loads, and the choices it reports only while it is ready.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "edkit/tool_windows/class_sampler.h"
#include "edkit/tool_windows/sample_grid.h"
#include "formkit/hint_list_box.h"
#include "formkit/tool_header.h"
#include "tool_window_fixture.h"

namespace prim_props_window_test {

using namespace tool_window_test;

using WindowTest = ToolWindowFixture;

// Types the text key by key (the test library's key clicks know only ASCII).
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

// The mouse moved over the widget without a button.
void Hover(QWidget* widget, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// Pixels of the widget that are not near white.
int Drawn(QWidget* widget, const QRect& area) {
  const QImage image = widget->grab().toImage();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 160) ++n;
  return n;
}

TEST_F(WindowTest, EachKindShowsItsPageCaptionAndGroups) {
  struct Case {
    short kind;
    const char* page;
    const char* caption;
    int groupCode;
    const char* classPanelOn;  // the page that shows the shared class panel, or the grid's panel
  };
  for (const Case c :
       {Case{1, "tsCH", "Нов примитив - верига", 201, "tsCH"}, Case{3, "tsPG", "Нов примитив - полигон", 202, "tsPG"},
        Case{4, "tsSB", "Нов примитив - условен знак", 203, "pnSB"},
        Case{5, "tsTX", "Нов примитив - текст", 204, "tsTX"},
        Case{6, "tsGS", "Нов примитив - геодезична точка", 205, "pnGS"}, Case{8, "tsIX", "Нов примитив - ", 206, ""}}) {
    NewMode(c.kind);
    EXPECT_EQ(dlg->tcPrimitives->currentWidget()->objectName(), c.page) << c.kind;
    EXPECT_EQ(dlg->windowTitle(), c.caption) << c.kind;
    EXPECT_EQ(dlg->Header->GetCaption(), c.caption) << c.kind;
    EXPECT_EQ(dlg->GroupCode, c.groupCode) << c.kind;
    EXPECT_TRUE(dlg->Ready) << c.kind;
    if (c.kind == 4 || c.kind == 6) {
      EXPECT_EQ(dlg->dgSBGS->parentWidget()->objectName(), c.classPanelOn) << c.kind;
    } else if (c.kind != 8) {
      EXPECT_EQ(dlg->pnCHPGTX->parentWidget()->objectName(), c.classPanelOn) << c.kind;
    }
  }
  // The panel ends five pixels above the control below it on each page.
  NewMode(3);
  EXPECT_EQ(dlg->pnCHPGTX->y() + dlg->pnCHPGTX->height(), dlg->tbPGClass->y() - 5);
  NewMode(5);
  EXPECT_EQ(dlg->pnCHPGTX->y() + dlg->pnCHPGTX->height(), dlg->grpTXAlign->y() - 5);
  // A kind the window does not handle leaves it as it was, not ready.
  dlg->SetPrimType(2);
  EXPECT_EQ(dlg->Kind, 5);
  EXPECT_FALSE(dlg->Ready);
}

TEST_F(WindowTest, ControlsStartWithTheirDefaults) {
  EXPECT_EQ(dlg->edTX->text(), "НАДПИС");
  for (auto [edit, upDown] : {std::pair{dlg->edSBRot, dlg->udSBRot}, std::pair{dlg->edTXRot, dlg->udTXRot}}) {
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(upDown->value(), 100);
    EXPECT_EQ(upDown->minimum(), -400);
    EXPECT_EQ(upDown->maximum(), 400);
    EXPECT_FALSE(upDown->wrapping());
  }
  EXPECT_EQ(dlg->tbLNClass->minimum(), 1);
  EXPECT_EQ(dlg->tbLNClass->maximum(), 6);
  EXPECT_EQ(dlg->tbLNClass->value(), 2);
  EXPECT_EQ(dlg->tbLNClass->toolTip(), "Имот(2)");
  EXPECT_EQ(dlg->tbPGClass->maximum(), 4);
  EXPECT_EQ(dlg->tbPGClass->toolTip(), "Имот");
  EXPECT_TRUE(dlg->cbClassEnabled->isChecked());
  EXPECT_EQ(dlg->edNumLines->text(), "1");
  EXPECT_EQ(dlg->edDist->text(), "1");
  EXPECT_TRUE(dlg->rbLeftRight->isChecked());
  EXPECT_EQ(dlg->CircleType(), 0);
  EXPECT_EQ(dlg->ArcType(), 0);
  EXPECT_EQ(dlg->edHorda->text(), "0.2");
  EXPECT_EQ(dlg->edIXHeight->text(), "20");
  EXPECT_EQ(dlg->edIXWidth->text(), "20");
  EXPECT_EQ(dlg->edGSh->text(), "0");
  EXPECT_TRUE(dlg->edGSXCoord->isReadOnly());
  EXPECT_EQ(dlg->GetTXAlign(), 12);
  EXPECT_EQ(dlg->sbLinObj->toolTip(), "Параметри на линейния обект");
  EXPECT_FALSE(dlg->sbLinObj->isEnabled());
  EXPECT_EQ(dlg->bnChange->text(), "Смяна");
  EXPECT_TRUE(dlg->bnChange->isDefault());
  EXPECT_EQ(dlg->grpTXAlign->title(), "Прикрепване");
  EXPECT_EQ(dlg->lbUO->FilterType(), ftContaining);
  const TPrimitivePropsDlg fresh(nullptr, &canvas, 1, nullptr);
  EXPECT_EQ(fresh.BundlesFile,
            std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "DisplayBundles.ini");
  EXPECT_EQ(dlg->EditInfo, 0);
  EXPECT_FALSE(dlg->Ready);

  NewMode(1);
  EXPECT_FALSE(dlg->bnChange->isVisible());
  EXPECT_FALSE(dlg->cbWindow->isVisible());
  EXPECT_TRUE(dlg->cbLinObj->isVisible());
  EXPECT_FALSE(dlg->btnCirArcProps->isVisible());
  dlg->SetPrimST(nstCircle);
  EXPECT_TRUE(dlg->btnCirArcProps->isVisible());
  QTest::mouseClick(dlg->btnCirArcProps, Qt::LeftButton);
  EXPECT_TRUE(dlg->pnlCirProps->isVisible());
  EXPECT_EQ(dlg->pcCirArcProps->tabText(dlg->pcCirArcProps->currentIndex()), "Кръг");
  dlg->SetPrimST(nstPlain);
  EXPECT_FALSE(dlg->btnCirArcProps->isVisible());
}

TEST_F(WindowTest, TheClassAndLinearObjectControlsEnableWhatTheyGovern) {
  NewMode(1);
  dlg->cbLinObj->click();
  EXPECT_TRUE(dlg->sbLinObj->isEnabled());
  dlg->sbLinObj->click();
  EXPECT_TRUE(dlg->pnLinParams->isVisible());
  dlg->sbLinObj->click();
  EXPECT_FALSE(dlg->pnLinParams->isVisible());

  // A disabled chain class keeps its position when a class is chosen.
  dlg->cbClassEnabled->click();
  EXPECT_FALSE(dlg->tbLNClass->isEnabled());
  dlg->tbLNClass->setValue(4);
  dlg->lbUO->setCurrentRow(1);
  dlg->lbUOClick();
  EXPECT_EQ(dlg->tbLNClass->value(), 4);
  dlg->cbClassEnabled->click();
  dlg->lbUO->setCurrentRow(0);
  dlg->lbUOClick();
  EXPECT_EQ(dlg->tbLNClass->value(), 6);
  EXPECT_EQ(dlg->tbLNClass->toolTip(), "Свободна линия без възли (0)");

  dlg->cbWindow->click();
  dlg->cbSelected->click();
  EXPECT_FALSE(dlg->cbWindow->isChecked());
  dlg->cbWindow->click();
  EXPECT_FALSE(dlg->cbSelected->isChecked());
}

TEST_F(WindowTest, TheFilterEditNarrowsTheClassesAndChoosesTheFirst) {
  NewMode(1);
  Type(dlg->edCHType, "гран");
  EXPECT_EQ(ClassList(), QStringList{"Имотна граница"});
  EXPECT_EQ(dlg->UserIndex, 1);
  EXPECT_EQ(dlg->UserName, "Имотна граница");
  QTest::keyClick(dlg->edCHType, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(dlg->edCHType, Qt::Key_Backspace);
  // Every class is back, the first of the list chosen.
  QStringList all = ClassList();
  all.sort();
  EXPECT_EQ(all, (QStringList{"Имотна граница", "Ограда"}));
  EXPECT_EQ(dlg->UserName, dlg->lbUO->RowText(0));
  // The arrows in the edit move through the list.
  QTest::keyClick(dlg->edCHType, Qt::Key_Down);
  EXPECT_EQ(dlg->UserName, dlg->lbUO->RowText(1));
  EXPECT_EQ(dlg->UserIndex, dlg->lbUO->RowObject(1).toInt());
}

TEST_F(WindowTest, TheSymbolGridHoldsOneCellPerClassAndNamesItsClass) {
  NewMode(4);
  TSampleGrid* grid = dlg->dgSBGS;
  ASSERT_EQ(grid->ClassCount(), kSymbolClasses);
  EXPECT_EQ(grid->rowCount(), kSymbolClasses / 5 + 1);
  EXPECT_EQ(grid->columnCount(), 5);
  EXPECT_EQ(grid->horizontalHeader()->defaultSectionSize(), grid->DefaultColumnWidth());
  EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), grid->DefaultColumnWidth() - 4);
  EXPECT_EQ(grid->ClassAt(1, 1), 6);
  EXPECT_EQ(grid->ClassAt(2, 1), -1);
  EXPECT_EQ(grid->item(1, 2)->flags(), Qt::NoItemFlags);
  EXPECT_EQ(grid->CurrentClass(), 0);
  EXPECT_EQ(dlg->UserIndex, 1);

  const QRect last = grid->visualRect(grid->model()->index(1, 1));
  Hover(grid->viewport(), last.center());
  EXPECT_EQ(grid->toolTip(), "Храст");
  Hover(grid->viewport(), grid->visualRect(grid->model()->index(1, 3)).center());
  EXPECT_EQ(grid->toolTip(), "");
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, last.center());
  EXPECT_EQ(dlg->UserIndex, 7);
  EXPECT_EQ(dlg->UserName, "Храст");
  // An empty cell cannot be chosen.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                    grid->visualRect(grid->model()->index(1, 4)).center());
  EXPECT_EQ(dlg->UserIndex, 7);
}

TEST_F(WindowTest, SamplesAreDrawnWithTheLoadedBundlesOnlyForClassesThatExist) {
  dlg->BundlesFile = std::filesystem::path(TRV_RESOURCES) / "DisplayBundles.ini";
  NewMode(4);
  int lines = 0;
  dlg->Bundles.BundleCount(BundleKind::kLines, lines);
  EXPECT_GT(lines, 0);
  TSampleGrid* grid = dlg->dgSBGS;
  EXPECT_GT(Drawn(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).adjusted(1, 1, -1, -1)), 0);
  EXPECT_EQ(Drawn(grid->viewport(), grid->visualRect(grid->model()->index(1, 4)).adjusted(1, 1, -1, -1)), 0);

  NewMode(1);
  const QRect box = dlg->pbView->rect();
  EXPECT_GT(Drawn(dlg->pbView, QRect(0, box.height() / 2 - 2, box.width(), 5)), 0);
  EXPECT_EQ(Drawn(dlg->pbView, QRect(0, 0, box.width(), box.height() / 4)), 0);
  dlg->cbGroup->setCurrentIndex(3);
  dlg->cbGroupChange();
  EXPECT_EQ(Drawn(dlg->pbView, box), 0);
}

TEST(ClassSample, AnExtentWithoutSizeIsDrawnAtFactorOne) {
  struct Case {
    double room, range, share, factor;
  };
  for (const Case c :
       {Case{100, 50, 0.9, 1.8}, Case{100, 0, 0.9, 1.0}, Case{100, -1, 0.8, 1.0}, Case{80, 40, 0.8, 1.6}})
    EXPECT_DOUBLE_EQ(c.factor, SampleFillFactor(c.room, c.range, c.share)) << c.range;
}

TEST_F(WindowTest, ChoicesAreReportedOnlyWhileTheWindowIsReady) {
  last.Remember(1, kChainGroupB, 3);
  NewMode(1);
  // The remembered choice is shown, and the switch reports nothing.
  EXPECT_EQ(dlg->cbGroup->currentText(), "Пътища");
  EXPECT_EQ(dlg->UserIndex, 3);
  EXPECT_TRUE(last.calls.empty());

  dlg->cbGroup->setCurrentIndex(0);
  dlg->cbGroupChange();
  QTest::mouseClick(dlg->lbUO->viewport(), Qt::LeftButton, Qt::NoModifier,
                    dlg->lbUO->visualItemRect(dlg->lbUO->item(1)).center());
  ASSERT_EQ(last.calls.size(), 2u);
  EXPECT_EQ(last.calls.back(), (TLastSelected::TCall{1, kChainGroupA, 1}));

  dlg->hide();
  EXPECT_FALSE(dlg->Ready);
  last.calls.clear();
  dlg->lbUO->setCurrentRow(0);
  dlg->lbUOClick();
  EXPECT_TRUE(last.calls.empty());
}

TEST_F(WindowTest, ARememberedClassNoLongerInItsGroupGivesTheFirstClass) {
  last.Remember(4, kOneGroup, 99);
  NewMode(4);
  EXPECT_EQ(dlg->dgSBGS->CurrentClass(), 0);
  EXPECT_EQ(dlg->UserIndex, 1);
  // A remembered group that is gone gives the first group.
  last.Remember(1, 77, 3);
  NewMode(1);
  EXPECT_EQ(dlg->cbGroup->currentIndex(), 0);
  EXPECT_EQ(dlg->UserIndex, 2);
}

}  // namespace prim_props_window_test
