// TOgrImotSDSheetDlg: the sheet "Ограничения върху имот" of the cadastre window: the restrictions
// of one property, opened, started, deleted and refreshed from there.
#pragma once

#include "app/gui/semantic/cadastre/encumbrance_list_sheet.h"

class TOgrImotSDSheetDlg : public TEncumbranceListSheet {
public:
  static constexpr int kOgrTypeClassifier = 9;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre.
  TOgrImotSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

protected:
  std::unique_ptr<db::Query> OpenRows(std::int32_t imotId) override;
  void DeleteRow(std::int32_t id) override;
  void GoTo(SheetHost& window, std::int32_t id) override;
  void New(SheetHost& window, std::int32_t imotId, int type) override;
};
