// TRegulaciaSDV: the child window "Семантични данни - регулация" of the regulation plan's
// registers. It makes the sheets, takes each sheet's page into its tabs (the record pages hidden
// until first shown, then kept in the tab row), shows a contour, its assignments, its places and
// the issuers on the sheets' asking, and lists the issuers for the order pickers. One exists at a
// time (RegulaciaSDV): the data modules' holder refuses a second.
#pragma once

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <memory>

#include "app/core/document/doc_view_base.h"
#include "app/gui/semantic/common/sd_view_hosting.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "app/gui/shell/toolbar_dock.h"
#include "formkit/clf_data_set.h"

class CDocManager;
class CSDRegulacia;
class DMC_Regulacia;
class QTabWidget;

class TRegulaciaSDV : public QMainWindow, public CDocViewBase, public RegulationSheetHost {
public:
  // The sheets, in the order they are made and take their tabs.
  enum Sheet {
    kConturiSearch,
    kConturSheet,
    kOtrSheet,
    kPMSheet,
    kPMEditSheet,
    kNomenSheet,
    kOtrWinSheet,
    kSheetCount
  };

  // The holder's "Unexpected call to DMC_Regualcia!" while another window lives; the data module's
  // refusal, or "Невалиден обект за семантични данни.", when the current database is not the
  // regulation one. No sheet exists then.
  TRegulaciaSDV(QWidget* owner, CMapDocument& document, CDocManager& documents);
  ~TRegulaciaSDV() override;

  // --- CDocViewBase -------------------------------------------------------------------------------
  void InitView() override;
  void CurrentLayerChanged() override;
  void RedactionChanged(int state) override;
  void DataChanged(int) override {}
  bool Close() override;
  bool IsActive() const override;
  void Activate() override;

  // --- show operations ----------------------------------------------------------------------------
  void ShowContur(std::int32_t conturId) override;
  void ShowOtrejdania(std::int32_t conturId) override;
  void ShowPriMesta(std::int32_t conturId) override;
  void ShowPriMesto(std::int32_t conturId, std::int32_t imotId, std::int32_t number, std::int32_t orderId,
                    std::int32_t status) override;
  void ShowNomenclature() override;
  // Sizes a normal window so that its tabs take the active sheet's design size.
  void PagesChange();
  // The issuers, ordered by name, for every picker bound to cdsIzdateli.
  void FillIzdateli();

  CSDRegulacia& Regulacia() const { return *regulacia_; }
  CDocManager& Documents() const override { return documents_; }
  CDocViewBase& HostingView() override { return *this; }
  TClfDataSet& Issuers() override { return cdsIzdateli; }
  CSDViewPageBase* SheetForm(Sheet sheet) const { return sheets_[sheet]; }
  // The home tab widget of a hosted page; null for a page never hosted.
  QTabWidget* HomeOf(QWidget* page) const;

  QTabWidget* Pages = nullptr;
  TClfDataSet cdsIzdateli;

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void BringForward(Sheet sheet);
  template <class Form, class Step>
  void GoTo(Sheet sheet, Step step);

  CDocManager& documents_;
  std::unique_ptr<DMC_Regulacia> modules_;
  CSDRegulacia* regulacia_ = nullptr;
  sdview::PageHomes pageHomes_;
  std::array<CSDViewPageBase*, kSheetCount> sheets_{};
  TToolbarDock TopDock, LeftDock, RightDock;
  bool closing_ = false;
};

extern TRegulaciaSDV* RegulaciaSDV;
