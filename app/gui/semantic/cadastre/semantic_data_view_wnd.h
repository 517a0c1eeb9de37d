// TSemanticDataViewWnd: the child window "Семантични данни" of the cadastre's registers. It holds
// no editing of its own: it makes the record and search sheets, takes each sheet's page into its
// tabs, shows and hides the pages as the user goes from one record to another through its go-to
// operations, owns the dictionary sets that the sheets' selectors list and keeps them current on
// the document manager's notices, and carries the menu "Команди". One exists at a time
// (SemanticDataViewWnd); the view creator hands it out while it lives.
#pragma once

#include <QMainWindow>
#include <QMenu>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "app/core/document/doc_view_base.h"
#include "app/gui/semantic/common/sd_view_hosting.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "app/gui/shell/toolbar_dock.h"
#include "app/gui/shell/view_menus.h"
#include "formkit/clf_data_set.h"

class CDocManager;
class DMC_Cadaster;
class QTabWidget;
class TPersonSDSheetDlg;

class TSemanticDataViewWnd : public QMainWindow, public CDocViewBase, public ViewMenus, public SheetHost {
public:
  // The sheets, in the order they are made (and freed).
  enum Sheet {
    kImotSheet,
    kImotiSearch,
    kPersonsSearch,
    kPersonSheet,
    kPravaImotSheet,
    kPravoSheet,
    kNomenSheet,
    kOgrImotSheet,
    kOgrSheet,
    kServImotSheet,
    kServSheet,
    kFloorsListSheet,
    kSheetCount
  };
  static constexpr int kMenuGroup = 31;  // where "Команди" merges into the main menu
  static constexpr int kPlacementMargin = 65;

  // ESemanticData "Невалиден обект за семантични данни." when the document's current database is
  // neither a cadastre nor a floor scheme; no data modules are made then.
  TSemanticDataViewWnd(QWidget* owner, CMapDocument& document, CDocManager& documents);
  ~TSemanticDataViewWnd() override;

  // --- CDocViewBase -------------------------------------------------------------------------------
  void InitView() override;
  void CurrentLayerChanged() override;
  void RedactionChanged(int state) override;
  void DataChanged(int code) override;
  bool Close() override;
  bool IsActive() const override;
  void Activate() override;
  // The property of the record sheet while its page is the one shown.
  std::optional<std::int32_t> ShownRecord() const override;
  void ShowRecordAgain(std::int32_t id) override;

  // --- ViewMenus ----------------------------------------------------------------------------------
  QWidget* ViewMenu() override { return &CadSDVMenu; }
  const TToolbarDock* ViewDock(Qt::ToolBarArea area) override;

  // --- go-to operations ---------------------------------------------------------------------------
  void ShowImot(std::int32_t imotId) override;
  void ShowPerson(std::int32_t personId) override;
  void ShowPersonsSearch() override;
  void ShowPravo(std::int32_t pravoId) override;
  void NewPravo(std::int32_t imotId, std::int32_t personId) override;
  void ShowImotPrava(std::int32_t imotId) override;
  void ShowOgr(std::int32_t ogrId) override;
  void NewOgr(std::int32_t imotId, int ogrType) override;
  void GroupEditOgr();
  void GroupCreateOgr();
  void ShowImotOgr(std::int32_t imotId) override;
  void ShowServ(std::int32_t servId) override;
  void NewServ(std::int32_t imotId, int servType) override;
  void ShowImotServ(std::int32_t imotId) override;
  void ShowImotFloors(std::int32_t imotId) override;
  void ResetPages() override;
  // Sizes a normal window to the active sheet's design size.
  void PagesChange();
  // The next (1) or previous (-1) page whose tab shows, round the end: Ctrl+Tab, Ctrl+Shift+Tab.
  void StepPage(int step);

  // --- the dictionary sets ------------------------------------------------------------------------
  void LoadNomenclature();
  void LoadPersons();
  void LoadPadData();

  CSDCadaster& Cadaster() const { return *cadaster_; }
  CDocManager& Documents() const override { return documents_; }
  CDocViewBase& HostingView() override { return *this; }
  TClfDataSet& DictionarySet(Dictionary dictionary) override;
  void HidePageOf(QWidget* page) override;
  bool ServesCadastreDirectly() const { return direct_; }
  CSDViewPageBase* SheetForm(Sheet sheet) const { return sheets_[sheet]; }
  // The home tab widget of a hosted page, as first recorded; null for a page never hosted.
  QTabWidget* HomeOf(QWidget* page) const;

  QTabWidget* Pages = nullptr;
  TClfDataSet cdsMestnosti, cdsUlici, cdsIzdateli, cdsPersons, cdsPadUlici, cdsPadPersons;
  QMenu CadSDVMenu;

protected:
  void closeEvent(QCloseEvent* event) override;
  // Once shown in its frame, the window is fitted into the work area.
  void showEvent(QShowEvent* event) override;

private:
  // A normal window no taller or wider than its work area: what its page cannot show there, it
  // scrolls; widened, the window sized for its page gets the room of the scroll bar besides.
  void FitInArea(bool widen);
  void MakeSheets();
  void HostPages();
  void BuildCommands();
  // The handler of the item of "Команди" with that action name (sd_window_commands.cpp); every item
  // has one.
  std::function<void()> CommandHandler(const char* name);
  void PlaceInFrame();
  QWidget* FrameWindow();
  void Host(CSDViewPageBase* sheet, bool visible);
  void BringPageForward(CSDViewPageBase* sheet);
  void HidePage(Sheet sheet);
  // Runs one go-to step on a present sheet; an ESemanticData is shown and nothing comes forward.
  template <class Form, class Step>
  void GoTo(Sheet sheet, Step step);
  // The go-to operation of a sheet not in this program yet: the optional sheets of a floor-scheme
  // window are simply absent, the others say that they are missing.

  CDocManager& documents_;
  CSDCadaster* cadaster_ = nullptr;
  bool direct_ = false;
  std::unique_ptr<DMC_Cadaster> modules_;
  std::array<CSDViewPageBase*, kSheetCount> sheets_{};
  sdview::PageHomes pageHomes_;
  TToolbarDock TopDock, LeftDock, RightDock;
  bool closing_ = false;
};

extern TSemanticDataViewWnd* SemanticDataViewWnd;
