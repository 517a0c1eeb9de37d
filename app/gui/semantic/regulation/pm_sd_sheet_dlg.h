// TPMSDSheetDlg: the sheet "Придаваеми места" of the regulation window: the places to be added of
// one contour by property; the places of a property given by its number computed anew, a place
// deleted after the user's yes, a property shown on the map, a place opened in the editor.
#pragma once

#include "app/gui/semantic/regulation/reg_imot_list_sheet.h"

class TPMSDSheetDlg : public TRegImotListSheet {
public:
  static constexpr int kColumnWidth = 85;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // the regulation one.
  TPMSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

  // The current place in the place editor.
  void EditPMActionExecute();

  QWidget* PMSheet = nullptr;
  QAction* EditPMAction = nullptr;

protected:
  std::unique_ptr<db::Query> OpenRows() override;
  void AddImot(int imotInfo) override;
  void DeleteRow() override;
};
