// TServSDSheetDlg: the sheet "Сервитут върху имот" of the cadastre window: one easement of a main
// property over a subordinate one, shown and saved with its documents or started anew. The
// subordinate property is typed as its cadastral number in the map's EKATTE, or picked on a map
// view.
#pragma once

#include <cstdint>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/gui/semantic/cadastre/encumbrance_record_sheet.h"
#include "app/gui/semantic/cadastre/encumbrance_sheet_fields.h"

class TServSDSheetDlg : public TEncumbranceRecordSheet {
public:
  static constexpr const char* kNotFound = "Този имот не е намерен";

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre.
  TServSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

  // A failed read passes on.
  void LoadServ(std::int32_t servId);
  void LoadNewServ(std::int32_t imotId, int servType);
  // Finds the subordinate property of the typed number; says so, focuses the district and gives
  // false when there is none.
  bool FindSubordinate();
  void ToImotPageBtn1Click();
  void PointButtonClick();

  const sheets::SheetFields<TSDServData, ServField>& Fields() const { return fields_; }
  std::int32_t ServId() const { return servId_; }
  std::int32_t SubordinateId() const { return subordinateId_; }

  QLineEdit *edRaion = nullptr, *edImot = nullptr, *edSgrada = nullptr, *edAp = nullptr;
  QPushButton *ToImotPageBtn1 = nullptr, *PointButton = nullptr;

protected:
  bool Saved() const override { return servId_ != 0; }
  std::int32_t HeaderImot() const override { return imotId_; }
  void Save() override;
  void AfterCancel(SheetHost& window) override;
  std::array<QDateEdit*, 2> DatePickers() const override;

private:
  void ShowServData();
  void ShowSubordinate(const TSDImotBaseData& number, bool zeroAsText);

  sheets::SheetFields<TSDServData, ServField> fields_{ServFields()};
  std::int32_t servId_ = 0;
  TSDServData serv_;
  std::int32_t imotId_ = 0, subordinateId_ = 0;
  std::int32_t ekatte_ = 0;
};
