// TImotSDSheetDlg: the sheet "Имот" of the cadastre window: one property of the table IMOTI (a land
// property, a building or a self-contained object), its controls grouped and enabled by the kind
// of its number. It saves the record with the order of a land property, lists a building's
// self-contained objects and moves among them, adds and deletes objects, and leads to the map and
// to the rights, restrictions and easements of the property. The PAD panel fills its empty
// controls from a property or apartment found there.
#pragma once

#include <cstdint>
#include <functional>

#include "app/gui/semantic/cadastre/imot_group_edit.h"
#include "app/gui/semantic/cadastre/imot_sheet_fields.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "app/gui/semantic/pad/pad_search_panel.h"
#include "formkit/clf_data_set.h"

class CSDCadaster;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class TBetterGroupBox;
class TClfSelector;
class SheetHost;

class TImotSDSheetDlg : public CSDViewPageBase {
public:
  // The designed page holds the PAD panel open at the right of the fields; the home tab widget's
  // frame takes a few pixels of the page, which the fields keep as their right margin.
  static constexpr int kFieldsWidth = 887, kDesignHeight = 472, kFrameWidth = 4;
  static constexpr int kDesignWidth = kFieldsWidth + kFrameWidth + TPadSearchPanel::kDesignWidth;
  static constexpr std::int32_t kNoImot = 0;
  static constexpr std::int32_t kGroupLand = static_cast<std::int32_t>(ImotGroupMode::kLand);
  static constexpr std::int32_t kGroupBuildings = static_cast<std::int32_t>(ImotGroupMode::kBuilding);

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre or a floor scheme (whose cadastre is then used).
  TImotSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TImotSDSheetDlg() override;

  QWidget* GetPageControl() override { return ImotSheet; }
  bool AdjustHost(QWidget* host) override;

  // Loads the property; a failure to read it passes on (ESemanticData). RecordShown() tells then
  // whether the page may come forward: not for a district alone or an invalid number. The IDs -1
  // and -2 start the group modes over the land properties or the buildings selected on the active
  // map view.
  void LoadImot(std::int32_t id);
  bool InGroupMode() const { return imotId_ == kGroupLand || imotId_ == kGroupBuildings; }
  bool RecordShown() const { return shown_; }
  std::int32_t ImotId() const { return imotId_; }
  std::uint8_t Kind() const { return kind_; }
  const ImotRecords& Records() const { return records_; }

  // --- the handlers ---------------------------------------------------------------------------------
  void SaveBtnClick();
  void LocateBtnClick();
  void ImotPravaBtnClick();
  void ImotOgrBtnClick();
  void btnServClick();
  void btnShowFloorsClick();
  void AddObektBtnClick();
  void ToAppBtnClick();
  void ObektToImotBtnClick();
  void btnDeleteApClick();
  void ImotSheetResize();
  void gbZapovedMinimize();
  void gbVyvodMinimize();
  void cbVavodEndClick();

  const ImotSheetFields& Fields() const { return fields_; }
  // The edit of a field the save refuses.
  QLineEdit* FieldEdit(ImotField field) const;

  QWidget* ImotSheet = nullptr;
  QGroupBox* AddrAddGB = nullptr;
  QGroupBox* PozemGB = nullptr;
  QScrollArea* scbPozeml = nullptr;
  TBetterGroupBox* gbVyvod = nullptr;
  TBetterGroupBox* gbZapoved = nullptr;
  QGroupBox* SgradaGB = nullptr;
  QGroupBox* ApartamentGB = nullptr;
  QFrame* pnlBottom = nullptr;
  QGroupBox* grpApps = nullptr;
  QComboBox* cbApps = nullptr;
  QPushButton *ToAppBtn = nullptr, *AddObektBtn = nullptr, *ObektToImotBtn = nullptr, *btnDeleteAp = nullptr;
  QPushButton *LocateBtn = nullptr, *ImotPravaBtn = nullptr, *ImotOgrBtn = nullptr, *btnServ = nullptr,
              *btnShowFloors = nullptr, *SaveBtn = nullptr;
  TPadSearchPanel* gbPadSearch = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TClfDataSet* Dictionary(ImotField field);
  // Every row of the field tables bound to its control, by object name.
  void BindControls();
  // The control of a field, reached by its row.
  template <class W>
  W* Field(ImotField field) const {
    return static_cast<W*>(fields_.Control(field));
  }
  // The box that says whether the entry into possession has an end.
  QCheckBox* VavodEndBox() const;
  void BuildTop();
  void BuildAddress();
  void BuildPozem();
  void BuildSgrada();
  void BuildApartament();
  void BuildPad();
  void BuildBottom();
  void ShowImotData();
  void InitGroupEdit();
  void SaveGroupEdit();
  void ShowApps();
  void ShowOrder(std::int32_t regdoc);
  SheetHost* Window() const;
  // Loads another property of the sheet's moves; a failure is shown as fatal.
  void MoveTo(std::int32_t id);

  CSDCadaster* cadaster_;
  ImotSheetFields fields_;
  std::function<TClfDataSet*(ImotField)> sets_;
  std::int32_t imotId_ = kNoImot;
  std::int32_t grId_ = 0;
  std::uint8_t kind_ = 0;
  ImotRecords records_;
  TSDImotBaseData loadedNumber_;  // the number the controls show, to tell a changed one
  bool shown_ = true;
  // The group modes write a date only when the user set its picker.
  bool vavodStartSet_ = false, zapDateSet_ = false;
  QWidget *vyvodBody_ = nullptr, *zapovedBody_ = nullptr;  // hidden while their groups are rolled up
  // The cadastre's classifiers, for the selectors.
  TClfDataSet cdsVids_, cdsVidt_, cdsNtp_, cdsVidt_n14_, cdsNtp_n14_, cdsZakon_, cdsWtype_, cdsConstr_, cdsFunc_,
      cdsFunc_n14_, cdsPrednaz_;
};
