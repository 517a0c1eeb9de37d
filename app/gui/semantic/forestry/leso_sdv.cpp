// The forestry window: hosting its two sheets, showing a sub-compartment, closing.
#include "app/gui/semantic/forestry/leso_sdv.h"

#include <QCloseEvent>
#include <QTabBar>
#include <QTabWidget>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/document_listener.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/forestry/dmc_leso.h"
#include "app/core/semantic/forestry/sd_leso.h"
#include "app/gui/semantic/common/imot_on_map.h"
#include "app/gui/semantic/forestry/leso_sd_sheets.h"
#include "utils/message_box.h"

// Runs a tabbed window that hosts a search page and a record page, each taken from a sheet object
// made here. The constructor resolves the forestry register and the classifiers' holder, publishes
// the window in this global, then makes and hosts the sheets; the destructor frees the sheets
// first and leaves the view list last. ShowPodotdel leads from an id to a visible record: load,
// reveal the tab, resize, activate. Layer changes and applied redactions close the window.
TLesoDataViewWnd* LesoDataViewWnd = nullptr;

TLesoDataViewWnd::TLesoDataViewWnd(QWidget* owner, CMapDocument& document, CDocManager& documents)
    : QMainWindow(owner),
      CDocViewBase(&document, kForestryView),
      TopDock(this, Qt::TopToolBarArea),
      LeftDock(this, Qt::LeftToolBarArea),
      RightDock(this, Qt::RightToolBarArea),
      documents_(documents) {
  setObjectName("LesoDataViewWnd");
  setWindowTitle("Семантични данни");
  resize(486, 518);
  Pages = new QTabWidget(this);
  Pages->setObjectName("Pages");
  Pages->setTabPosition(QTabWidget::South);
  Pages->tabBar()->setAttribute(Qt::WA_Hover);
  setCentralWidget(Pages);
  LesoPochSDVMenu.setObjectName("LesoPochSDVMenu");

  leso_ = &document.CurrentRegister<CSDLeso>();
  modules_ = std::make_unique<DMC_Leso>(LesoClf(), ShowErrorText);
  LesoDataViewWnd = this;
  sheets_[kRecordSheet] = new TPodotdelSDSheetDlg(this, this, Document);
  sheets_[kSearchSheet] = new TPodotdeliSrchSheetDlg(this, this, Document);
  {
    const QSignalBlocker quiet(Pages);
    // The record page goes in with false; ShowPodotdel later turns its tab visible.
    pageHomes_.Host(Pages, sheets_[kSearchSheet], true);
    pageHomes_.Host(Pages, sheets_[kRecordSheet], false);
    Pages->setCurrentIndex(0);
  }
  // Connected after the pages are in, so filling the tabs does not reach PagesChange.
  connect(Pages, &QTabWidget::currentChanged, this, [this] { PagesChange(); });
}

TLesoDataViewWnd::~TLesoDataViewWnd() {
  // Freed by hand while modules_ and leso_ still live: child widgets left to Qt would be deleted
  // only after the members are gone.
  pageHomes_.FreeSheets(Pages, sheets_);
  modules_.reset();
  if (LesoDataViewWnd == this) LesoDataViewWnd = nullptr;
  documents_.RemoveView(this);
}

// --- CDocViewBase --------------------------------------------------------------------------------------

void TLesoDataViewWnd::InitView() {
  // Once Initialised is set, a repeated call must not move a window the user has already placed
  // elsewhere.
  if (Initialised) return;
  CDocViewBase::InitView();
  sdview::PlaceAtRight(this, kPlacementMargin);
}

void TLesoDataViewWnd::CurrentLayerChanged() { Close(); }

void TLesoDataViewWnd::RedactionChanged(int state) {
  if (state == DocumentListener::kRedactionApplied) Close();
}

bool TLesoDataViewWnd::Close() {
  // closing_ is shared with closeEvent, so closing by code and closing by the user work on one
  // flag.
  sdview::CloseView(this, this, documents_, closing_);
  return true;
}

void TLesoDataViewWnd::closeEvent(QCloseEvent* event) {
  sdview::ViewClosed(this, this, documents_, closing_);
  event->accept();
}

void TLesoDataViewWnd::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // ActivationChange comes on losing activation as well as on gaining it; isActiveWindow lets only
  // the gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && documents_.Frame)
    documents_.Frame->CheckViewMenuItem(this);
}

bool TLesoDataViewWnd::IsActive() const { return sdview::IsActiveChild(this); }
void TLesoDataViewWnd::Activate() { sdview::ActivateChild(this); }

const TToolbarDock* TLesoDataViewWnd::ViewDock(Qt::ToolBarArea area) {
  switch (area) {
    case Qt::TopToolBarArea: return &TopDock;
    case Qt::LeftToolBarArea: return &LeftDock;
    case Qt::RightToolBarArea: return &RightDock;
    default: return nullptr;
  }
}

// --- pages and showing -------------------------------------------------------------------------------------

void TLesoDataViewWnd::PagesChange() { pageHomes_.SizeForCurrent(this, Pages); }

void TLesoDataViewWnd::ShowPodotdel(std::int32_t podotdelId) {
  auto* record = static_cast<TPodotdelSDSheetDlg*>(sheets_[kRecordSheet]);
  try {
    // Loading precedes any change to the tabs, so a failed read leaves the current page in front.
    // Exceptions other than ESemanticData pass on to the caller.
    record->LoadPodotdel(podotdelId);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  const int index = Pages->indexOf(record->GetPageControl());
  Pages->setTabVisible(index, true);
  {
    // Qt emits currentChanged only when the index really changes. With the signal silenced and
    // PagesChange called below, sizing runs exactly once, even if the record tab was already
    // current.
    const QSignalBlocker quiet(Pages);
    Pages->setCurrentIndex(index);
  }
  PagesChange();
  Activate();
}

void TLesoDataViewWnd::ShowPodotdelOnMap(std::int32_t grId) { ShowImotOnMap(documents_, *Document, grId); }
void TLesoDataViewWnd::MarkPodotdelOnMap(std::int32_t grId) { MarkImotOnMap(documents_, *Document, grId); }

QWidget* OpenLesoView(CMapDocument& document, CDocManager& documents) {
  if (LesoDataViewWnd) return LesoDataViewWnd;
  try {
    return new TLesoDataViewWnd(nullptr, document, documents);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return nullptr;
  }
}
