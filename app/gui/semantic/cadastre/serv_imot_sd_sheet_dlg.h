// TServImotSDSheetDlg: the sheet "Сервитути за имот" of the cadastre window: the easements whose
// main property is the one shown, with the subordinate property's number, opened, started,
// deleted and refreshed from there.
#pragma once

#include "app/gui/semantic/cadastre/encumbrance_list_sheet.h"

class TServImotSDSheetDlg : public TEncumbranceListSheet {
public:
  static constexpr int kServTypeClassifier = 16;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre.
  TServImotSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

protected:
  std::unique_ptr<db::Query> OpenRows(std::int32_t imotId) override;
  void DeleteRow(std::int32_t id) override;
  void GoTo(SheetHost& window, std::int32_t id) override;
  void New(SheetHost& window, std::int32_t imotId, int type) override;
  void SetOwnFieldTexts() override;

private:
  Cached imotCache_;
};
