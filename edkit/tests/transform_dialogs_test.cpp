// The coordinate and transformation dialogs as the user drives them, and the vector
// transformation of a real layer: a known shift moves every chain, a selection handed over is
// emptied in the caller's list, and a refused run is shown as its numbered message.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <filesystem>
#include <fstream>

#include "edit_fixture.h"
#include "edkit/transform/fix_coord_dlg.h"
#include "edkit/transform/rt_params_dlg.h"
#include "edkit/transform/transform_files.h"
#include "edkit/transform/vector_transform.h"
#include "layerstore/layer_errors.h"
#include "layerstore/prim_kind.h"
#include "utils/nx_errors.h"

namespace transform_dialogs_test {

using namespace edit_test;
using control_points::TMatrix9;

TLocalArray<TUPoint, 0> List(std::initializer_list<TUPoint> points) {
  TLocalArray<TUPoint, 0> list;
  for (const TUPoint& p : points) list.Add(p);
  return list;
}

class TransformDialogs : public EditFixture {
protected:
  QString Cell(TRTParamsDlg& d, int row, int column) { return d.gridPoints->item(row, column)->text(); }
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    const std::string file = folder_ + name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // Three pairs of a shift by (10, 5) and a fourth that is wrong by 3 m in x.
  TLocalArray<TUPoint, 0> sources = List({{0, 0}, {100, 0}, {0, 100}, {100, 100}});
  TLocalArray<TUPoint, 0> targets = List({{10, 5}, {110, 5}, {10, 105}, {113, 105}});
};

TEST_F(TransformDialogs, SwitchingAPairOffBelowThreeDisablesOkAndEmptiesTheErrors) {
  TLocalArray<TUPoint, 0> three = List({{0, 0}, {100, 0}, {0, 100}});
  TLocalArray<TUPoint, 0> moved = List({{10, 5}, {110, 5}, {10, 106}});
  TRTParamsDlg d(nullptr, &moved, &three);
  d.FormShow();
  EXPECT_TRUE(d.bnOK->isEnabled());
  EXPECT_TRUE(d.bnSaveToFile->isEnabled());
  EXPECT_FALSE(d.bnLoadMatrix->isEnabled());
  EXPECT_EQ(d.edTotalDiff->text(), "0.000");
  d.TogglePair(2);
  EXPECT_FALSE(d.bnOK->isEnabled());
  EXPECT_FALSE(d.bnSaveToFile->isEnabled());
  EXPECT_TRUE(d.edTotalDiff->text().isEmpty());
  EXPECT_TRUE(d.edXDiff->text().isEmpty());
  EXPECT_EQ(d.gridPoints->item(2, TRTParamsDlg::kCheckColumn)->checkState(), Qt::Unchecked);
  // Saving the matrices asks for three pairs first and writes nothing.
  d.bnSaveMatrix->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Изберете поне три точки");
  d.TogglePair(2);
  EXPECT_TRUE(d.bnOK->isEnabled());
  EXPECT_EQ(d.edTotalDiff->text(), "0.000");
}

TEST_F(TransformDialogs, APairSwitchedOffShowsItsTargetAndNoResidual) {
  TRTParamsDlg d(nullptr, &targets, &sources);
  d.FormShow();
  // All four used: the wrong pair pulls the fit and shows a residual.
  EXPECT_NE(Cell(d, 4, 8), "0.00");
  EXPECT_NE(d.edYDiff->text(), "0.000");
  d.TogglePair(4);
  EXPECT_EQ(Cell(d, 4, 5), "105.000");  // the target's y under "Трансформирани X"
  EXPECT_EQ(Cell(d, 4, 6), "113.000");
  EXPECT_EQ(Cell(d, 4, 7), "0.00");
  EXPECT_EQ(Cell(d, 4, 8), "0.00");
  EXPECT_EQ(Cell(d, 1, 6), "10.000");
  EXPECT_EQ(d.edTotalDiff->text(), "0.000");
  EXPECT_EQ(d.FitResult().used, 3);
  const TMatrix9 shift{1, 0, 0, 0, 1, 0, 10, 5, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(d.ActiveMatrix[i], shift[i], 1e-9) << i;
}

TEST_F(TransformDialogs, InVectorModeTheOldPointsNorthingStandsUnderOldX) {
  TRTParamsDlg d(nullptr, &targets, &sources);
  sources[1] = {4500123.25, 8500456.5};
  d.VectorMode = true;
  d.HasSelection = true;
  d.FormShow();
  EXPECT_EQ(Cell(d, 0, 1), "Стар Гео. X");
  EXPECT_EQ(Cell(d, 0, 2), "Стар Гео. Y");
  EXPECT_EQ(Cell(d, 2, 1), "8500456.500");
  EXPECT_EQ(Cell(d, 2, 2), "4500123.250");
  EXPECT_FALSE(d.gbTransformRange->isVisibleTo(&d));
  EXPECT_TRUE(d.cbOnlySelected->isVisibleTo(&d));
}

TEST_F(TransformDialogs, WithoutPairsOnlyALoadedMatrixTransformsAndTheKindPicksItsRows) {
  TRTParamsDlg d(nullptr, nullptr, nullptr);
  d.FormShow();
  EXPECT_TRUE(d.bnLoadMatrix->isEnabled());
  for (QWidget* w :
       std::initializer_list<QWidget*>{d.bnOK, d.bnSaveMatrix, d.bnSaveToFile, d.gbTransformType, d.gbTransformRange})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_FALSE(d.rbPointsExtent->isVisibleTo(&d));

  const TMatrix9 aphine{2, 0, 0, 0, 2, 0, 1, 1, 1}, helmert{0, 1, 0, -1, 0, 0, 5, 6, 1};
  const std::string file = WriteFile("m.txt", transform_files::MatrixFileBytes(aphine, helmert));
  const std::string bad = WriteFile("bad.txt", "Афинна:\r\n1 0 0\r\n");
  // A bad file changes nothing.
  EXPECT_FALSE(d.LoadMatrix(bad));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, transform_files::kBadMatrixFile);
  EXPECT_FALSE(d.bnOK->isEnabled());
  EXPECT_EQ(d.ActiveMatrix, control_points::kIdentity);

  d.rbTransHel->setChecked(true);
  ASSERT_TRUE(d.LoadMatrix(file));
  EXPECT_EQ(d.ActiveMatrix, helmert);
  for (QWidget* w : std::initializer_list<QWidget*>{d.bnOK, d.bnSaveMatrix, d.gbTransformType, d.gbTransformRange})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  d.rbTransAph->click();
  EXPECT_EQ(d.ActiveMatrix, aphine);
  EXPECT_EQ(d.TransformType(), control_points::kAphine);
  d.rbTransHel->click();
  EXPECT_EQ(d.ActiveMatrix, helmert);
}

TEST_F(TransformDialogs, TheCoordinateDialogKeepsABadNumberOutAndReadsXAsTheNorthing) {
  TFixCoordDlg d(nullptr, {4500100.4, 8500200.6});
  d.FormShow();
  EXPECT_EQ(d.edRasterX->text(), "4500100");
  EXPECT_EQ(d.edRasterY->text(), "8500201");
  EXPECT_FALSE(d.btnSelectPoint->isVisibleTo(&d));
  d.edGeoX->setText("8500300.5");
  d.edGeoY->setText("45001x");
  d.bnOKClick();
  EXPECT_EQ(d.ResultCode, TFixCoordDlg::kCancelled);
  EXPECT_TRUE(d.edGeoY->text().isEmpty());
  EXPECT_EQ(d.result(), 0);
  d.edGeoY->setText("4500400,25");
  d.bnOKClick();
  EXPECT_EQ(d.ResultCode, TFixCoordDlg::kAccepted);
  EXPECT_EQ(d.EnteredPoint.x, 4500400.25);
  EXPECT_EQ(d.EnteredPoint.y, 8500300.5);

  TFixCoordDlg v(nullptr, {4500100.4, 8500200.6});
  v.VectorMode = true;
  v.EnteredPoint = {1.5, 2.25};
  v.FormShow();
  EXPECT_EQ(v.edRasterX->text(), "8500200.600");
  EXPECT_EQ(v.edRasterY->text(), "4500100.400");
  EXPECT_EQ(v.gbOldCoords->title(), "Стари координати");
  EXPECT_EQ(v.gbGeoCoords->title(), "Нови координати");
  EXPECT_EQ(v.edGeoX->text(), "2.250");
  EXPECT_TRUE(v.btnSelectPoint->isVisibleTo(&v));
}

class VectorTransform : public EditFixture {
protected:
  // A pair whose new place is the old one shifted by (7, 3).
  void AddShiftedPair(CVectorTransform& t, TUPoint old) {
    InDialog<TFixCoordDlg>([old](TFixCoordDlg& d) {
      d.edGeoX->setText(QString::number(old.y + 3));
      d.edGeoY->setText(QString::number(old.x + 7));
      d.bnOK->click();
    });
    EXPECT_TRUE(t.AddTransfPoint(old));
  }
  std::vector<TUPoint> ChainPoints(int info) {
    for (const TChainRow& row : Chains())
      if (row.Info == info) return row.Points;
    return {};
  }
};

TEST_F(VectorTransform, AKnownShiftMovesTheLayerAndEmptiesTheCallersSelection) {
  CVectorTransform t(nullptr);
  for (const TUPoint p : {TUPoint{0, 0}, TUPoint{100, 0}, TUPoint{0, 100}}) AddShiftedPair(t, p);
  // A point picked on the map replaces what the dialog held.
  t.OnPickPoint = [](CVectorTransform&, TUPoint& p) {
    p = {107, 103};
    return true;
  };
  InDialog<TFixCoordDlg>([](TFixCoordDlg& d) { d.btnSelectPoint->click(); });
  InDialog<TFixCoordDlg>([](TFixCoordDlg& d) {
    EXPECT_EQ(d.edGeoX->text(), "103.000");
    d.bnOK->click();
  });
  EXPECT_TRUE(t.AddTransfPoint({100, 100}));
  ASSERT_EQ(t.NewPoints.Count(), 4);
  EXPECT_EQ(t.NewPoints[3].x, 107);

  layer->ApplyRedaction();  // the run holds the whole layer itself
  const std::vector<TUPoint> before = ChainPoints(made.a);
  TLocalArray<TPrimInfo, 0> selection;
  selection.Add({1, prim_kind::Chain, made.a});
  InDialog<TRTParamsDlg>([](TRTParamsDlg& d) {
    EXPECT_TRUE(d.cbOnlySelected->isVisible());
    d.bnOK->click();
  });
  EXPECT_TRUE(t.Transform(layer, nullptr, &selection));
  EXPECT_EQ(selection.Count(), 0);
  EXPECT_EQ(t.Selection.Count(), 1);
  EXPECT_TRUE(boxes.empty());
  const std::vector<TUPoint> after = ChainPoints(made.a);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].x, before[i].x + 7, 1e-3);
    EXPECT_NEAR(after[i].y, before[i].y + 3, 1e-3);
  }
  // A cancel answers false and moves nothing.
  InDialog<TRTParamsDlg>([](TRTParamsDlg& d) { d.bnCancel->click(); });
  EXPECT_FALSE(t.Transform(layer, nullptr, nullptr));
  EXPECT_EQ(ChainPoints(made.a)[0].x, after[0].x);
  EXPECT_FALSE(stalled);
}

TEST_F(VectorTransform, ARefusedRunIsShownAsItsNumberedMessageAndAnswersFalse) {
  CVectorTransform t(nullptr);
  for (const TUPoint p : {TUPoint{0, 0}, TUPoint{100, 0}, TUPoint{0, 100}}) AddShiftedPair(t, p);
  // The fixture's own redaction holds part of the layer: the engine cannot take the whole of it.
  const std::vector<TUPoint> before = ChainPoints(made.a);
  InDialog<TRTParamsDlg>([](TRTParamsDlg& d) { d.bnOK->click(); });
  EXPECT_FALSE(t.Transform(layer, nullptr, nullptr));
  ASSERT_EQ(boxes.size(), 1u);
  std::string text;
  Nxerrors::LoadResStrEx(layer_error::kRedactionRefused, text);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(ChainPoints(made.a)[0].x, before[0].x);
  EXPECT_FALSE(stalled);
}

}  // namespace transform_dialogs_test
