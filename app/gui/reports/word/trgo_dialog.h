// TRepWordTRGODlg: the sketch of the working geodetic base points that lie in a window picked on
// the map. No picture and no free fields; "Печат" waits for a window picked in this session.
#pragma once

#include "app/gui/reports/word/report_form.h"

class TRepWordTRGODlg : public TWordReportForm {
public:
  TRepWordTRGODlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services);

protected:
  bool WritesUserField(const std::string&) const override { return false; }
  void FillBookmarks(TWTReport& report) override;
};
