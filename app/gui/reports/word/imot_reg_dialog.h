// TRepImotRegDlg: the Word sketch with regulation. A template whose layers include the regulation
// layer sketches a regulation contour with its neighbours and the properties assigned or to be
// added to it; any other sketches a cadastral property with its regulation.
#pragma once

#include "app/gui/reports/word/polygon_sketch_form.h"

class CSDCadaster;
class CSDRegulacia;
class QGroupBox;

class TRepImotRegDlg : public TPolygonSketchForm {
public:
  TRepImotRegDlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services);

  bool ContourMode() const { return contour_; }
  // Finds the typed number; false (the message shown) when it names nothing of the mode.
  bool FindButtonClick();

  QGroupBox* grpImot;

protected:
  void FillBookmarks(TWTReport& report) override;
  void ObjectPicked() override;

private:
  CSDCadaster& Cadastre();
  CSDRegulacia& Regulation();

  bool contour_ = false;
};
