// TRepWordTrasKDlg: the staking-out card. The user lists stations (geodetic points of the map) and,
// for each, the points to stake out from it, picked on the map view while the dialog is hidden;
// the selected station is drawn over the view. "Печат" makes the Word card of every station with
// the polar or orthogonal elements of its points.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "app/gui/reports/print/tras_elements.h"
#include "app/gui/reports/word/report_form.h"
#include "ui_tras_card_dlg.h"

class QAction;
class TLocator;
class TPrimitive;
class TPrimitives;

// What the dialog lets the user do, from its state alone.
struct TrasEnabling {
  bool Print;  // also the three ways of adding points
  bool Delete;
  bool Method;     // the method is fixed while there are stations
  bool Distances;  // distances only along direction lines
};
TrasEnabling TrasEnablingOf(std::size_t stations, bool directionLines);

// The card's own part of the form is laid out in tras_card_dlg.ui, a panel over the report form's
// content; the report form's grid of free fields stands in its first group.
class TRepWordTrasKDlg : public TWordReportForm, public Ui::TRepWordTrasKDlg {
public:
  // What the loop does once the dialog is hidden.
  enum Command { kEnd = 0, kAddStation = 1, kAddDetailPoints = 2, kAddGeodeticPoint = 3, kAddSmallParcel = 4 };

  TRepWordTrasKDlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services);

  // Shows the dialog until it is closed, running each command on the map between two shows; the
  // echo over the view lasts as long. A failure of a command is shown; the lists stay.
  int Execute(int mode) override;
  bool Print() override;

  const std::vector<TrasGS>& Stations() const { return stations_; }
  TrasMethod Method() const;
  // The station of the grid's current row, or null.
  const TrasGS* CurrentStation() const;
  int PictureScale() const { return pictureScale_; }

  QAction *acAddPosochna, *acDelete, *acAddNode, *acAddGS, *acAddSmallPG;

protected:
  // A template of no picture size has no place for one.
  bool HasPicture() const override { return Template().ImageWidth > 0 && Template().ImageHeight > 0; }
  void DrawPicture(TMetafile& picture, const TDrawArea& area, int& scale) override;
  void FillBookmarks(TWTReport& report) override;
  void FillBookmarksAfterPicture(TWTReport& report) override;
  LinkedFieldPass LinkedFields() const override { return LinkedFieldPass::kNone; }

private:
  void Run(Command command);
  void AddStation();
  void AddDetailPoints();
  void OnDetailPoint(TLocator& sender);
  void AddGeodeticPoint();
  void AddSmallParcel();
  void AddPolygonVertices(TrasGS& station, const PrimInfoGS& polygon);
  void AddVisiblePoints(TrasGS& station);
  // A geodetic point picked over the map's layers; false when the user gave none.
  bool PickGeodeticPoint(const char* prompt, PrimInfoGS& record);
  void FillPrimInfo(PrimInfoGS& record, TPrimitive& cursor);
  // The kind table positioned on the record's primitive, or null; raises for a layer the map lacks.
  TPrimitive* FindPrimitive(const PrimInfoGS& record);
  // Adds the point unless the station holds it; a polar point on its station is refused.
  bool AddPoint(TrasGS& station, TrasPoint point);
  void TellRefused();
  TrasGS* Selected();

  void PaintCurrentStation(TPrimitives& drawer, TBundles& bundles);
  void DrawStation(TPrimitives& drawer, TBundles& bundles, const TrasGS& station);
  void DrawAllStations(TPrimitives& drawer, TBundles& bundles);
  void RedrawOverlay();
  void ShowStations();
  void UpdateActions();
  void MethodChanged();
  void DirectionLinesClicked();

  std::vector<TrasGS> stations_;
  Command command_ = kEnd;
  int runningNumber_ = 1;
  int pictureScale_ = 0;
  bool refused_ = false;
};

// The dialog for the Word reports' registry.
std::unique_ptr<ReportDialog> MakeTrasCard(QWidget* owner, int templateIndex, CSDReportServicesImp& services);
