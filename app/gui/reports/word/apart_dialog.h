// TRepWordApartDlg: the Word sketch of a self-contained object, picked as its polygon in the floor
// scheme of the current layer or found by its cadastral number.
#pragma once

#include "app/gui/reports/word/polygon_sketch_form.h"

class CSDFloorsObject;
class QGroupBox;

class TRepWordApartDlg : public TPolygonSketchForm {
public:
  TRepWordApartDlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services);

  // Finds the typed number's polygon in the scheme; false (the message shown) when there is none.
  bool FindButtonClick();

  QGroupBox* GroupBox3;

protected:
  void FillBookmarks(TWTReport& report) override;
  void ObjectPicked() override;
  // The object's fields are filled before its picture goes in.
  LinkedFieldPass LinkedFields() const override { return LinkedFieldPass::kBeforePicture; }

private:
  CSDFloorsObject& Scheme();
};
