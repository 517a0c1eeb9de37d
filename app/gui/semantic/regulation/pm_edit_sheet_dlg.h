// TPMEditSheetDlg: the sheet "Придаваемо място" of the regulation window: the status and the order
// of one place to be added. The place is found by its number in its contour and property when it
// is loaded and saved by its row ID, together with its order.
#pragma once

#include <cstdint>

#include "app/gui/semantic/common/sd_view_page_base.h"
#include "app/gui/semantic/regulation/order_group.h"
#include "app/gui/semantic/regulation/place_sheet_fields.h"
#include "formkit/clf_data_set.h"

class CSDRegulacia;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TClfSelector;
class RegulationSheetHost;

class TPMEditSheetDlg : public CSDViewPageBase {
public:
  static constexpr int kDesignWidth = 380, kDesignHeight = 460;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // the regulation one.
  TPMEditSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

  QWidget* GetPageControl() override { return PMEditSheet; }

  // ESemanticData when the contour has no such place of that property.
  void LoadPriMesto(std::int32_t conturId, std::int32_t imotId, std::int32_t number, std::int32_t orderId,
                    std::int32_t status);
  // The place and its order in one transaction; a number box without an integer stops it with the
  // beep, a failure is shown and saves nothing. The places sheet comes forward after a save.
  void SaveButtonClick();

  std::int32_t PlaceId() const { return placeId_; }
  std::int32_t OrderId() const { return orderId_; }

  QWidget* PMEditSheet = nullptr;
  QGroupBox* RegConturGroupBox = nullptr;
  QLineEdit *RCEKNMEdit = nullptr, *RCNumEdit = nullptr, *RCKvartalEdit = nullptr, *RCParcelEdit = nullptr,
            *RCNNEdit = nullptr;
  QPushButton* ToConturButton = nullptr;
  QGroupBox* ImotGroupBox = nullptr;
  QLineEdit *edEKNM = nullptr, *edRaion = nullptr, *edImot = nullptr, *edSgrada = nullptr, *edAp = nullptr;
  QPushButton* SaveButton = nullptr;
  OrderGroup GroupBox1;

private:
  RegulationSheetHost* window_;
  CSDRegulacia& regulacia_;
  TClfDataSet cdsUredSmetki_;
  sheets::SheetFields<TSDPriMestoData, PlaceField> fields_{PlaceFields()};
  std::int32_t conturId_ = -1, imotId_ = 0, placeId_ = 0, orderId_ = 0;
};
