// The chain point-numbering window on the offscreen platform over the edit commands' map: the grid
// and its labels, numbering in sequence and "&Запис", refused cells and vertices another session
// holds listed again, and the numbers and XOR selection circles drawn through the services'
// overlay painter as the view paints.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <memory>

#include "edit_fixture.h"
#include "edkit/point_lists/geoset_vis_points_dlg.h"
#include "edkit/point_lists/line_points_dlg.h"
#include "edkit/services/tests/test_services.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/user_objects.h"
#include "shapecore/map_draw.h"
#include "viewkit/tests/canvas_fixture.h"

namespace line_points_dlg_test {

using edit_test::EditFixture;

// A pixel of the picture under the XOR pen of the selection circles (red 236, green 233, blue 39).
QColor UnderCircle(const QColor& c) { return QColor(c.red() ^ 236, c.green() ^ 233, c.blue() ^ 39); }

class LinePointsWindow : public EditFixture {
protected:
  void SetUp() override {
    EditFixture::SetUp();
    services.panel = &canvas;
    services.bundles = &bundles_;
    // As the map view paints: the map, then the overlay of the services.
    canvas.OnDraw = [this](TPrimitives& drawer, const TUWindow* update) {
      DrawMap(*map_, drawer, nullptr, bundles_, update, nullptr, nullptr, nullptr);
      services.FireOnPaint();
    };
    dlg = std::make_unique<TLinePointsDlg>(nullptr, services);
    dlg->SetLocateLineCallback([this](TLayer* l, int info) {
      EXPECT_EQ(l, layer);
      located.push_back(info);
    });
    dlg->SetSaveEndEvent([this](bool all) { savedAll.push_back(all); });
    dlg->show();
  }
  void TearDown() override {
    dlg.reset();
    EditFixture::TearDown();
  }

  QString CellText(int row, int column) {
    const QTableWidgetItem* item = dlg->PointsListEditor->item(row, column);
    return item ? item->text() : QString("<none>");
  }
  std::vector<QString> Column(int column) {
    std::vector<QString> texts;
    for (int r = 0; r < dlg->PointsListEditor->rowCount(); ++r) texts.push_back(CellText(r, column));
    return texts;
  }
  void Type(int row, const QString& text) {
    dlg->PointsListEditor->item(row, TLinePointsDlg::kNumberColumn)->setText(text);
  }
  int NumberAt(int chain, int index) {
    TPrimitiveCH* ch = layer->Get_CH();
    EXPECT_TRUE(ch->FindRecord(chain));
    return ch->Get_PointsInfosPtr() ? ch->Get_PointsInfos(index) : 0;
  }
  QPoint Device(TUPoint p) {
    TDPoint d{};
    canvas.Primitives().WorldToDevicePnts(&p, 1, &d);
    return {d.X, d.Y};
  }
  // The picture with only the map on it.
  QImage MapPicture() {
    const auto painter = services.OnPaint;
    services.OnPaint = nullptr;
    const QImage picture = FreshPicture();
    services.OnPaint = painter;
    return picture;
  }
  static int DiffIn(const QImage& a, const QImage& b, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }

  TestServices services;
  std::unique_ptr<TLinePointsDlg> dlg;
  std::vector<int> located;
  std::vector<bool> savedAll;
};

TEST_F(LinePointsWindow, TheGridListsTheVerticesAndTheLabelsFollowTheRow) {
  TUserObjects* classes = layer->Get_UO();
  classes->Insert();
  classes->Set_PrimitiveType(prim_kind::Chain);
  classes->Set_UserIndex(1);
  classes->Set_Name("Граница на имот");
  classes->Post(false);

  dlg->SetChains(layer, {made.a, made.b, made.c, 999999});
  EXPECT_EQ(Column(TLinePointsDlg::kPointColumn),
            (std::vector<QString>{"20.000; 20.000", "20.000; 80.000", "60.000; 80.000", "20.000; 130.000"}));
  // No number is an empty cell.
  EXPECT_EQ(Column(TLinePointsDlg::kNumberColumn), (std::vector<QString>{"", "", "", ""}));
  EXPECT_EQ(dlg->PointsListEditor->horizontalHeaderItem(0)->text(), "Точка");
  EXPECT_EQ(dlg->PointsListEditor->horizontalHeaderItem(1)->text(), "Номер");
  EXPECT_EQ(located, (std::vector<int>{made.a, made.b, made.c}));
  EXPECT_EQ(dlg->Selected(), -1);
  EXPECT_EQ(dlg->LineLabel->text(), "Номер на линия: ");
  // The point column is not typed into.
  EXPECT_FALSE(dlg->PointsListEditor->item(0, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(dlg->PointsListEditor->item(0, 1)->flags() & Qt::ItemIsEditable);

  dlg->PointsListEditor->setCurrentCell(2, TLinePointsDlg::kNumberColumn);
  EXPECT_EQ(dlg->Selected(), 2);
  EXPECT_EQ(dlg->LineLabel->text(), "Номер на линия: " + QString::number(made.b));
  EXPECT_EQ(dlg->TypeLabel->text(), "Тип: Граница на имот");
  EXPECT_EQ(dlg->windowTitle(), "Номериране на точките на линия");
  EXPECT_TRUE(dlg->cgProgress->isHidden());
}

TEST_F(LinePointsWindow, NumberingInSequenceStoresNothingUntilSaveThenReachesEveryChainAtTheNode) {
  dlg->SetChains(layer, {made.a, made.b, made.c});
  dlg->StartFromEdit->setText("10");
  QTest::mouseClick(dlg->AutoNumberButton, Qt::LeftButton);
  EXPECT_EQ(Column(TLinePointsDlg::kNumberColumn), (std::vector<QString>{"10", "11", "12", "13"}));
  EXPECT_EQ(NumberAt(made.a, 0), 0);
  EXPECT_EQ(NumberAt(made.b, 0), 0);

  // A start that is not an integer empties the field and leaves the cells.
  dlg->StartFromEdit->setText("1a");
  QTest::mouseClick(dlg->AutoNumberButton, Qt::LeftButton);
  EXPECT_EQ(dlg->StartFromEdit->text(), "");
  EXPECT_EQ(CellText(0, 1), "10");

  QTest::mouseClick(dlg->SaveButton, Qt::LeftButton);
  EXPECT_EQ(NumberAt(made.a, 0), 10);
  // The shared end (80,20): the same end of a, b and c.
  EXPECT_EQ(NumberAt(made.a, 1), 11);
  EXPECT_EQ(NumberAt(made.b, 0), 11);
  EXPECT_EQ(NumberAt(made.c, 0), 11);
  // (80,60) is where b meets d, which was not listed: d takes the number too.
  EXPECT_EQ(NumberAt(made.b, 1), 12);
  EXPECT_EQ(NumberAt(made.d, 0), 12);
  EXPECT_EQ(NumberAt(made.c, 1), 13);
  EXPECT_EQ(savedAll, std::vector<bool>{true});
  EXPECT_EQ(dlg->PointsListEditor->rowCount(), 0);
  EXPECT_TRUE(dlg->Points().empty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(dlg->cgProgress->isHidden());
  // Each number was its own undo step.
  layer->UndoUpdate();
  EXPECT_EQ(NumberAt(made.c, 1), 0);
  EXPECT_EQ(NumberAt(made.b, 1), 12);
}

TEST_F(LinePointsWindow, ARefusedCellAndAVertexAnotherSessionHoldsAreListedAgain) {
  // Another session holds the right part of the layer, where the chain `outside` lies.
  TLayer other(layer->Get_Path(), 0);
  other.BeginRedaction({161, 0, 200, 150}, "");
  ASSERT_TRUE(chain_points::SaveNumber(*layer, {made.a, 0, {20, 20}}, 4));
  ASSERT_TRUE(chain_points::SaveNumber(*layer, {made.ring, 1, {60, 80}}, 8));

  dlg->SetPoints(
      layer,
      {{made.a, 0, {20, 20}}, {made.outside, 0, {170, 40}}, {made.ring, 1, {60, 80}}, {made.ring, 2, {60, 120}}});
  EXPECT_EQ(Column(TLinePointsDlg::kNumberColumn), (std::vector<QString>{"4", "", "8", "0"}));
  Type(0, "");     // no number: the stored 4 is erased
  Type(1, "5");    // held by the other session
  Type(2, "1.5");  // refused: the stored 8 stays
  Type(3, " 21 ");
  QTest::mouseClick(dlg->SaveButton, Qt::LeftButton);

  EXPECT_EQ(NumberAt(made.a, 0), 0);
  EXPECT_EQ(NumberAt(made.outside, 0), 0);
  EXPECT_EQ(NumberAt(made.ring, 1), 8);
  EXPECT_EQ(NumberAt(made.ring, 2), 21);
  EXPECT_EQ(savedAll, std::vector<bool>{false});
  ASSERT_EQ(dlg->Points().size(), 2u);
  EXPECT_EQ(dlg->Points()[0].Info, made.outside);
  EXPECT_EQ(dlg->Points()[1].Info, made.ring);
  EXPECT_EQ(dlg->Points()[1].Index, 1);
  EXPECT_EQ(Column(TLinePointsDlg::kPointColumn), (std::vector<QString>{"40.000; 170.000", "80.000; 60.000"}));
  EXPECT_EQ(Column(TLinePointsDlg::kNumberColumn), (std::vector<QString>{"", "8"}));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("80.000; 60.000 - 1.5"), std::string::npos);
  EXPECT_EQ(boxes[0].text.find("170.000"), std::string::npos);
  other.CancelRedaction();
}

TEST_F(LinePointsWindow, NumbersAndTheSelectionAreDrawnOverTheViewAndHiddenAgain) {
  ASSERT_TRUE(chain_points::SaveNumber(*layer, {made.ring, 2, {60, 120}}, 37));
  const QImage map = MapPicture();
  dlg->SetChains(layer, {made.ring});
  const QPoint numbered = Device({60, 120});
  // The number's text hangs below and right of its vertex; a vertex without one has none.
  const QRect text(numbered.x(), numbered.y() + 1, 14, 12);
  EXPECT_GT(DiffIn(Picture(), map, text), 0);
  const QPoint plain = Device({60, 80});
  EXPECT_EQ(DiffIn(Picture(), map, QRect(plain.x(), plain.y() + 1, 14, 12)), 0);

  // The row of (60,80): two XOR circles of radius 6 and 5 around it.
  dlg->PointsListEditor->setCurrentCell(1, TLinePointsDlg::kNumberColumn);
  ASSERT_EQ(dlg->Selected(), 1);
  const QImage selected = Picture();
  for (const QPoint& on : {QPoint(-6, 0), QPoint(-5, 0), QPoint(0, -6), QPoint(6, 0), QPoint(0, 5)}) {
    SCOPED_TRACE(on.x() * 10 + on.y());
    EXPECT_EQ(selected.pixelColor(plain + on), UnderCircle(map.pixelColor(plain + on)));
  }
  EXPECT_EQ(selected.pixelColor(plain + QPoint(-3, -1)), map.pixelColor(plain + QPoint(-3, -1)));
  // Drawn a second time over the same picture, the circles are gone.
  services.FireOnPaint();
  const QRect ring(plain - QPoint(7, 7), plain + QPoint(7, 7));
  EXPECT_EQ(DiffIn(Picture(), map, ring), 0);

  dlg->HideNumbers();
  EXPECT_EQ(canvas_test::DiffCount(Picture(), map), 0);
  EXPECT_FALSE(services.OnPaint);
}

TEST_F(LinePointsWindow, ThePainterItReplacedStillRunsAndComesBackWhenTheWindowGoes) {
  dlg.reset();
  int earlier = 0;
  services.OnPaint = [&](TPanelWst*, TBundles*) { ++earlier; };
  dlg = std::make_unique<TLinePointsDlg>(nullptr, services);
  dlg->SetChain(layer, made.a);
  EXPECT_GT(earlier, 0);
  const int before = earlier;
  dlg.reset();
  services.FireOnPaint();
  EXPECT_EQ(earlier, before + 1);

  // Once the numbers are hidden, a painter installed later outlives the window.
  dlg = std::make_unique<TLinePointsDlg>(nullptr, services);
  dlg->HideNumbers();
  int later = 0;
  services.OnPaint = [&](TPanelWst*, TBundles*) { ++later; };
  dlg.reset();
  services.FireOnPaint();
  EXPECT_EQ(later, 1);
}

TEST_F(LinePointsWindow, TheCloseButtonCallsTheExitClosure) {
  QObject* sender = nullptr;
  dlg->OnExitClick = [&](QObject* s) { sender = s; };
  EXPECT_EQ(dlg->btnClose->toolTip(), "Изход");
  QTest::mouseClick(dlg->btnClose, Qt::LeftButton);
  EXPECT_EQ(sender, dlg.get());
}

TEST_F(LinePointsWindow, BothWindowsStandFifteenPixelsInsideTheMainWindowsRightEdge) {
  QMainWindow main;
  main.setGeometry(40, 30, 700, 500);
  main.show();
  const int rightEdge = main.mapToGlobal(QPoint(main.width(), 0)).x();
  TLinePointsDlg numbering(nullptr, services);
  EXPECT_EQ(numbering.x() + numbering.width(), rightEdge - 15);
  TGeosetVisPointsDlg visible(nullptr, &canvas, nullptr, &bundles_);
  EXPECT_EQ(visible.x() + visible.width(), rightEdge - 15);
}

}  // namespace line_points_dlg_test
