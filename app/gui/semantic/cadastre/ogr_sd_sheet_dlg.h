// TOgrSDSheetDlg: the sheet "Ограничение върху имот" of the cadastre window: one restriction of a
// property, shown and saved with its documents or started anew, and the two group modes over the
// properties selected on the active map view: the edit of all their restrictions and the creation
// of one restriction for each.
#pragma once

#include <cstdint>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/gui/semantic/cadastre/encumbrance_fields.h"
#include "app/gui/semantic/cadastre/encumbrance_record_sheet.h"
#include "app/gui/semantic/cadastre/encumbrance_sheet_fields.h"

class TOgrSDSheetDlg : public TEncumbranceRecordSheet {
public:
  static constexpr const char* kNoSelection = "Трябва да има избрани имоти";
  static constexpr const char* kGroupDone = "Успешно редактирани %d ограничения";

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre.
  TOgrSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

  // A failed read passes on.
  void LoadOgr(std::int32_t ogrId);
  void LoadNewOgr(std::int32_t imotId, int ogrType);
  void StartGroupEdit();
  void StartGroupCreate();
  void ClearForGroup();
  // What a group run takes from the sheet.
  encumbrance::OgrGroupValues GroupValues() const;

  const sheets::SheetFields<TSDOgrData, OgrField>& Fields() const { return fields_; }
  std::int32_t OgrId() const { return ogrId_; }
  bool GroupEdit() const { return groupEdit_; }
  bool GroupCreate() const { return groupCreate_; }

protected:
  bool Saved() const override { return ogrId_ != 0; }
  bool InGroupMode() const override { return groupEdit_ || groupCreate_; }
  std::int32_t HeaderImot() const override { return imotId_; }
  void Save() override;
  void AfterCancel(SheetHost& window) override;
  std::array<QDateEdit*, 2> DatePickers() const override;

private:
  void ShowOgrData();
  void SaveOne();
  void SaveGroup();

  sheets::SheetFields<TSDOgrData, OgrField> fields_{OgrFields()};
  std::int32_t ogrId_ = 0;
  TSDOgrData ogr_;
  std::int32_t imotId_ = 0;
  bool groupEdit_ = false, groupCreate_ = false;
};
