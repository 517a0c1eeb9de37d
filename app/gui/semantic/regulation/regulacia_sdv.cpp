// The regulation window: hosting the sheets, the show operations, the issuers list, closing.
#include "app/gui/semantic/regulation/regulacia_sdv.h"

#include <QCloseEvent>
#include <QTabWidget>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/document_listener.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/regulation/dmc_regulacia.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/semantic/common/sd_view_hosting.h"
#include "app/gui/semantic/regulation/conturi_srch_sheet_dlg.h"
#include "app/gui/semantic/regulation/otr_sd_sheet_dlg.h"
#include "app/gui/semantic/regulation/otr_win_dlg.h"
#include "app/gui/semantic/regulation/pm_edit_sheet_dlg.h"
#include "app/gui/semantic/regulation/pm_sd_sheet_dlg.h"
#include "app/gui/semantic/regulation/reg_nomen_sheet_dlg.h"
#include "app/gui/semantic/regulation/regconturi_sd_sheet_dlg.h"
#include "app/gui/shell/clf_set_fill.h"
#include "utils/message_box.h"

TRegulaciaSDV* RegulaciaSDV = nullptr;

namespace {

using RegWnd = TRegulaciaSDV;

// The record sheets: hidden until a show operation first brings them up.
constexpr bool HiddenAtStart(RegWnd::Sheet sheet) {
  return sheet >= RegWnd::kConturSheet && sheet <= RegWnd::kPMEditSheet;
}

}  // namespace

TRegulaciaSDV::TRegulaciaSDV(QWidget* owner, CMapDocument& document, CDocManager& documents)
    : QMainWindow(owner),
      CDocViewBase(&document, kRegulationView),
      documents_(documents),
      TopDock(this, Qt::TopToolBarArea),
      LeftDock(this, Qt::LeftToolBarArea),
      RightDock(this, Qt::RightToolBarArea) {
  setObjectName("RegulaciaSDV");
  setWindowTitle("Семантични данни - регулация");
  Pages = new QTabWidget(this);
  Pages->setObjectName("Pages");
  Pages->setTabPosition(QTabWidget::South);
  setCentralWidget(Pages);
  // The issuers are picked by their row ID, which the orders store.
  cdsIzdateli.SetOptions(coUseID | coUseNumber);

  CSDBase* current = document.GetCurrentSD();
  auto* regulation = document.RegisterOf<CSDRegulacia>(document.CurrentLID());
  modules_ = std::make_unique<DMC_Regulacia>(current, regulation ? regulation->Map() : nullptr, ShowErrorText);
  regulacia_ = &document.CurrentRegister<CSDRegulacia>();
  sheets_[kConturiSearch] = new TConturiSrchSheetDlg(this, this, Document);
  sheets_[kConturSheet] = new TRegconturiSDSheetDlg(this, this, Document);
  sheets_[kOtrSheet] = new TOtrSDSheetDlg(this, this, Document);
  sheets_[kPMSheet] = new TPMSDSheetDlg(this, this, Document);
  sheets_[kPMEditSheet] = new TPMEditSheetDlg(this, this, Document);
  sheets_[kNomenSheet] = new TRegNomenSheetDlg(this, this, Document);
  sheets_[kOtrWinSheet] = new TOtrWinDlg(this, this, Document);

  const QSignalBlocker quiet(Pages);
  for (int s = 0; s < kSheetCount; ++s)
    if (sheets_[s]) pageHomes_.Host(Pages, sheets_[s], !HiddenAtStart(static_cast<Sheet>(s)));
  Pages->setCurrentIndex(0);
  RegulaciaSDV = this;
  connect(Pages, &QTabWidget::currentChanged, this, [this] { PagesChange(); });
}

TRegulaciaSDV::~TRegulaciaSDV() {
  pageHomes_.FreeSheets(Pages, sheets_);
  modules_.reset();
  if (RegulaciaSDV == this) RegulaciaSDV = nullptr;
  documents_.RemoveView(this);
}

// --- CDocViewBase --------------------------------------------------------------------------------------

void TRegulaciaSDV::InitView() {
  if (Initialised) return;
  CDocViewBase::InitView();
  FillIzdateli();
}

void TRegulaciaSDV::CurrentLayerChanged() { Close(); }

void TRegulaciaSDV::RedactionChanged(int state) {
  if (state == DocumentListener::kRedactionApplied) Close();
}

bool TRegulaciaSDV::Close() {
  sdview::CloseView(this, this, documents_, closing_);
  return true;
}

void TRegulaciaSDV::closeEvent(QCloseEvent* event) {
  sdview::ViewClosed(this, this, documents_, closing_);
  event->accept();
}

void TRegulaciaSDV::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && documents_.Frame)
    documents_.Frame->CheckViewMenuItem(this);
}

bool TRegulaciaSDV::IsActive() const { return sdview::IsActiveChild(this); }
void TRegulaciaSDV::Activate() { sdview::ActivateChild(this); }

// --- pages -----------------------------------------------------------------------------------------------

QTabWidget* TRegulaciaSDV::HomeOf(QWidget* page) const { return pageHomes_.HomeOf(page); }
void TRegulaciaSDV::PagesChange() { pageHomes_.SizeForCurrent(this, Pages); }

void TRegulaciaSDV::BringForward(Sheet sheet) {
  const int index = Pages->indexOf(sheets_[sheet]->GetPageControl());
  Pages->setTabVisible(index, true);
  {
    // A show operation keeps the window's size.
    const QSignalBlocker quiet(Pages);
    Pages->setCurrentIndex(index);
  }
  sdview::KeepTabsInSight(this, Pages);
  Activate();
}

template <class Form, class Step>
void TRegulaciaSDV::GoTo(Sheet sheet, Step step) {
  // Every sheet is made with the window.
  auto* form = static_cast<Form*>(sheets_[sheet]);
  try {
    step(*form);
    BringForward(sheet);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

// --- show operations ------------------------------------------------------------------------------------

void TRegulaciaSDV::ShowContur(std::int32_t conturId) {
  GoTo<TRegconturiSDSheetDlg>(kConturSheet, [conturId](TRegconturiSDSheetDlg& sheet) { sheet.LoadContur(conturId); });
}

void TRegulaciaSDV::ShowOtrejdania(std::int32_t conturId) {
  GoTo<TOtrSDSheetDlg>(kOtrSheet, [conturId](TOtrSDSheetDlg& sheet) { sheet.LoadContur(conturId); });
}

void TRegulaciaSDV::ShowPriMesta(std::int32_t conturId) {
  GoTo<TPMSDSheetDlg>(kPMSheet, [conturId](TPMSDSheetDlg& sheet) { sheet.LoadContur(conturId); });
}

void TRegulaciaSDV::ShowPriMesto(std::int32_t conturId, std::int32_t imotId, std::int32_t number, std::int32_t orderId,
                                 std::int32_t status) {
  GoTo<TPMEditSheetDlg>(kPMEditSheet,
                        [&](TPMEditSheetDlg& sheet) { sheet.LoadPriMesto(conturId, imotId, number, orderId, status); });
}

void TRegulaciaSDV::ShowNomenclature() {
  GoTo<CSDViewPageBase>(kNomenSheet, [](CSDViewPageBase&) {});
}

void TRegulaciaSDV::FillIzdateli() { FillFromRechnik(regulacia_->Izdateli(), cdsIzdateli, false); }
