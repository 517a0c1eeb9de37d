// TRepSkicaDlg: "Изготвяне на скица", the sketch of a land property or of a building printed from
// the report forms TQRSkica and TQRPointsPage. The user picks the polygon on the map, types the
// texts the registers do not hold, previews and prints; the points table goes to a continuation
// page, and the owners below the picture, when the owners and points are too many for one page.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/gui/reports/word/report_form.h"
#include "platform/report/composite_report.h"
#include "ui_rep_skica_dlg.h"

class CSDCadaster;
class QKeyEvent;
class TQRPointsPage;
class TQRSkica;

// Runs a button's step; a failure shows its message and the dialog stays.
void ShowingFailures(const std::function<void()>& step);

// The form is laid out in rep_skica_dlg.ui; its dates start today.
class TRepSkicaDlg : public TSDReportForm, public Ui::TRepSkicaDlg {
public:
  // The choice codes of Execute.
  static constexpr int kPickImot = 1;
  static constexpr int kPickSgrada = 2;

  TRepSkicaDlg(QWidget* owner, bool isSgrada, CSDReportServicesImp& services);
  ~TRepSkicaDlg() override;

  int Execute(int mode) override;

  // Where the owners and the points go: points on the continuation page, owners below the picture.
  struct TLayoutChoice {
    bool PointsOnPage = false;
    bool OwnersBelow = false;
    bool operator==(const TLayoutChoice&) const = default;
  };
  static TLayoutChoice ChooseLayout(int owners, int points);

  void BPrintPreviewClick();
  void BPrintClick();
  // The forms filled for the object and the typed texts, the pages counted: what the preview and
  // the print show, the composite report when the points go to the continuation page.
  qrep::IPrintableReport& PrepareReport();

  TQRSkica& Sketch() const { return *sketch_; }
  TQRPointsPage& PointsPage() const { return *pointsPage_; }
  bool PointsOnPage() const { return FPointsOnPage; }
  bool OwnersBelow() const { return FOwnersBelow; }
  int FinishedCount() const { return FFinishedCount; }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void SetupImotLayout();
  void SetupSgradaLayout();
  // False (the message shown) when the polygon has no property row.
  bool FillSketch();
  void MakeSketchPicture();
  void FillImotData();
  void FillOwners();
  void CountPages();
  void FillPointsTable();
  void ArrangeHeaderLabels();
  void FillDialogTexts();
  void FillMapAttributes();
  void ShowObject(bool shown);
  CSDCadaster& Cadastre();

  int FChoice = 0;
  int FPolygonInfo = 0;
  std::int32_t FImotId = 0;
  int FEknm = 0;
  int FScale = 0;
  std::vector<TUPoint> FPoints;
  double FArea = 0;
  bool FPointsOnPage = false;
  bool FOwnersBelow = false;
  int FOwnerCount = 0;
  int FFinishedCount = 0;
  bool FIsSgrada;
  int FRowCount = 0;
  int FSketchRows = 0;
  int FPageRows = 0;
  std::unique_ptr<TQRSkica> sketch_;
  std::unique_ptr<TQRPointsPage> pointsPage_;
  qrep::TQRCompositeReport QRCReport{"Скица"};
};
