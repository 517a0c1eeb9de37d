// CIATools: the input aids of one map view. It owns one dialog of each kind, starts them from the
// view's running locator and hands the point an aid computes to that locator, exactly as a click;
// with no running locator nothing happens. Paint draws the marks of the aids in use over the map
// and is called after every drawing of the view.
#pragma once

#include <memory>

class TBundles;
class TLayer;
class TPanelWst;
class TIA_AbsCoordDlg;
class TIA_OffsetCoordDlg;
class TIA_PolarDlg;
class TIA_OrthoDlg;
class TIA_TwoPointsTwoAnglesDlg;
class TIA_LineAngleDistDlg;
class TIA_TwoPnts2DistDlg;
class TIA_MakeAreaPolygonDlg;
class TIA_AngleDistDlg;
class TIA_GeosetDlg;

class CIATools {
public:
  CIATools(TPanelWst* view, TBundles* bundles);
  ~CIATools();
  CIATools(const CIATools&) = delete;
  CIATools& operator=(const CIATools&) = delete;

  void Paint();

  void Absolute();
  void Offset();
  void Polar();
  void Ortho();
  void LineAngleDist();
  void TwoPnts2Angles();
  void TwoPnts2Dist();
  void AngleDist();
  void AngleDistFromCurr();
  void MakeAreaPolygon(TLayer* layer, int info);
  void GeosetPnt(TLayer* layer);

  TPanelWst* view;
  TBundles* bundles;
  // The owner sets their pick events after construction.
  std::unique_ptr<TIA_AbsCoordDlg> absolute;
  std::unique_ptr<TIA_OffsetCoordDlg> offset;
  std::unique_ptr<TIA_PolarDlg> polar;
  std::unique_ptr<TIA_OrthoDlg> ortho;
  std::unique_ptr<TIA_TwoPointsTwoAnglesDlg> twoAngles;
  std::unique_ptr<TIA_LineAngleDistDlg> lineAngleDist;
  std::unique_ptr<TIA_TwoPnts2DistDlg> twoDist;
  std::unique_ptr<TIA_MakeAreaPolygonDlg> areaCut;
  std::unique_ptr<TIA_AngleDistDlg> angleDist;
  std::unique_ptr<TIA_GeosetDlg> geoset;
};
