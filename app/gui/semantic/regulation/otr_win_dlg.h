// TOtrWinDlg: the sheet "Автоматични отреждания" of the regulation window: the automatic assignment
// of properties to the contours of a window of the map, the window typed or picked on a map view,
// with a minimum area in square metres or in per cent, optionally replacing the older results.
#pragma once

#include <optional>

#include "app/gui/semantic/common/sd_view_page_base.h"
#include "utils/coordinates.h"

class CSDRegulacia;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TProgressMngrBase;
class RegulationSheetHost;

class TOtrWinDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 360, kDesignHeight = 300;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // the regulation one.
  TOtrWinDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

  QWidget* GetPageControl() override { return OtrWinSheet; }

  // The window picked on the active map view (or a new one) fills the four boxes.
  void SelectWindowButtonClick();
  // The run with the frame's progress.
  void CalculateButtonClick();
  // The run: a minimum area that is no number of 0 or more is refused with the beep and nothing
  // runs; the end is told with the counts.
  void Run(TProgressMngrBase* progress);

  // The threshold of the run: square metres above 0, a percentage as its negative; none, after the
  // beep, for a box that holds no number of 0 or more.
  std::optional<double> Threshold();
  // The window of the four boxes; a box that holds no number counts 0.
  TUWindow Window() const;

  QWidget* OtrWinSheet = nullptr;
  QLineEdit *X1Edit = nullptr, *Y1Edit = nullptr, *X2Edit = nullptr, *Y2Edit = nullptr;
  QPushButton* SelectWindowButton = nullptr;
  QCheckBox* DelOldCheckBox = nullptr;
  QLineEdit* edMinArea = nullptr;
  QRadioButton *rbProcent = nullptr, *rbKvm = nullptr;
  QPushButton* CalculateButton = nullptr;

private:
  RegulationSheetHost* window_;
  CSDRegulacia& regulacia_;
};
