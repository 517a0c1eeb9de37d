// TRegconturiSDSheetDlg: the sheet "Регулационен контур" of the regulation window: the number, the
// three classifier codes and the comment of one contour with the order under which it appeared;
// saves both together, shows the polygon on the map and leads to the contour's assignments,
// places to be added and the issuers.
#pragma once

#include <cstdint>

#include "app/core/semantic/regulation/regulation_records.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "app/gui/semantic/regulation/contur_sheet_fields.h"
#include "app/gui/semantic/regulation/order_group.h"
#include "formkit/clf_data_set.h"

class CSDRegulacia;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TClfSelector;
class RegulationSheetHost;

class TRegconturiSDSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 420, kDesignHeight = 430;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // the regulation one.
  TRegconturiSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);
  ~TRegconturiSDSheetDlg() override;

  QWidget* GetPageControl() override { return RegconturSheet; }

  // ESemanticData when there is no such contour; the sheet keeps what it showed then.
  void LoadContur(std::int32_t conturId);
  void ShowConturData();
  // The contour and its order in one transaction; a box that holds no integer stops it first, a
  // failure is shown and saves nothing.
  void SaveBtnClick();
  void LocateBtnClick();

  std::int32_t ConturId() const { return conturId_; }
  std::int32_t OrderId() const { return orderId_; }

  QWidget* RegconturSheet = nullptr;
  QGroupBox* RegDocGroupBox = nullptr;
  QPushButton* ToNomenButton = nullptr;
  QPushButton *SaveBtn = nullptr, *LocateBtn = nullptr, *OtrButton = nullptr, *PMButton = nullptr;

private:
  // The contour's fields in the rows of a form, the number's parts in one row.
  QFormLayout* BuildFields();
  void LockRegNN(bool locked);

  sheets::SheetFields<TSDRegConturiData, ConturField> fields_{ConturFields()};
  OrderGroup order_;

  RegulationSheetHost* window_;
  CSDRegulacia& regulacia_;
  TClfDataSet cdsPrednTerit_, cdsNachinZastr_, cdsHarakterZastr_;
  std::int32_t conturId_ = -1;
  std::int32_t grId_ = 0;
  std::int32_t orderId_ = 0;
  TSDRegConturiData contur_;
};
