// TOtrSDSheetDlg: the sheet "Отреждане" of the regulation window: the cadastral properties
// assigned to one contour with the area of their overlap; a property added by its number (the
// overlap computed), an assignment deleted after the user's yes, a property shown on the map.
#pragma once

#include "app/gui/semantic/regulation/reg_imot_list_sheet.h"

class TOtrSDSheetDlg : public TRegImotListSheet {
public:
  static constexpr int kImotWidth = 90, kAreaWidth = 86;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // the regulation one.
  TOtrSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

  QWidget* OtrSheet = nullptr;

protected:
  std::unique_ptr<db::Query> OpenRows() override;
  // The overlap of the property with the contour, whatever the threshold; ESemanticData when the
  // two do not meet.
  void AddImot(int imotInfo) override;
  void DeleteRow() override;
};
