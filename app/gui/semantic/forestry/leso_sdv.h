// TLesoDataViewWnd: the child window "Семантични данни" of the forestry layer's sub-compartments.
// It takes the pages of its search and record sheets into its tabs (the record page hidden until a
// sub-compartment is first shown), shows a sub-compartment on the record sheet and its polygon on
// the map, and gives its menu and docks to the main window while it is the active view. One exists
// at a time (LesoDataViewWnd): the classifiers' holder refuses a second.
#pragma once

#include <QMainWindow>
#include <QMenu>

#include <array>
#include <cstdint>
#include <memory>

#include "app/core/document/doc_view_base.h"
#include "app/gui/semantic/common/sd_view_hosting.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "app/gui/shell/toolbar_dock.h"
#include "app/gui/shell/view_menus.h"

class CDocManager;
class CSDLeso;
class DMC_Leso;
class QTabWidget;

class TLesoDataViewWnd : public QMainWindow, public CDocViewBase, public ViewMenus, public ForestSheetHost {
public:
  enum Sheet { kSearchSheet, kRecordSheet, kSheetCount };
  static constexpr int kPlacementMargin = 20;

  // "Невалиден обект за семантични данни." when the current database is not the forestry one, the
  // holder's "Unexpected call to DMC_Leso!" while another window lives; no sheet exists then.
  TLesoDataViewWnd(QWidget* owner, CMapDocument& document, CDocManager& documents);
  ~TLesoDataViewWnd() override;

  // --- CDocViewBase -------------------------------------------------------------------------------
  void InitView() override;
  void CurrentLayerChanged() override;
  void RedactionChanged(int state) override;
  void DataChanged(int) override {}
  bool Close() override;
  bool IsActive() const override;
  void Activate() override;

  // --- ViewMenus ----------------------------------------------------------------------------------
  QWidget* ViewMenu() override { return &LesoPochSDVMenu; }
  const TToolbarDock* ViewDock(Qt::ToolBarArea area) override;

  // Loads the sub-compartment into the record sheet and brings it forward; a failure to read it is
  // shown and the page stays where it was.
  void ShowPodotdel(std::int32_t podotdelId) override;
  // The polygon in the active map view (a new one when none is open), highlighted.
  void ShowPodotdelOnMap(std::int32_t grId) override;
  void MarkPodotdelOnMap(std::int32_t grId) override;
  void PagesChange();

  CSDLeso& Leso() const { return *leso_; }
  CDocManager& Documents() const { return documents_; }
  CSDViewPageBase* SheetForm(Sheet sheet) const { return sheets_[sheet]; }
  QTabWidget* HomeOf(QWidget* page) const { return pageHomes_.HomeOf(page); }

  QTabWidget* Pages = nullptr;
  QMenu LesoPochSDVMenu;
  TToolbarDock TopDock, LeftDock, RightDock;

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  CDocManager& documents_;
  CSDLeso* leso_ = nullptr;
  std::unique_ptr<DMC_Leso> modules_;
  sdview::PageHomes pageHomes_;
  std::array<CSDViewPageBase*, kSheetCount> sheets_{};
  bool closing_ = false;
};

extern TLesoDataViewWnd* LesoDataViewWnd;

// The open forestry window, or a new one; null, after the message, when it cannot be made.
QWidget* OpenLesoView(CMapDocument& document, CDocManager& documents);
