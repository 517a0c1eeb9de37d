// The cadastre's semantic-data window: hosting, going between the sheets, the dictionary sets.
#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>

#include <algorithm>
#include <type_traits>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/document_listener.h"
#include "app/core/semantic/cadastre/dm_nomen.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/pad/sd_pad.h"
#include "app/gui/semantic/cadastre/imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/imoti_srch_sheet_dlg.h"
#include "app/gui/semantic/cadastre/nomen_sheet_dlg.h"
#include "app/gui/semantic/cadastre/ogr_imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/ogr_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/person_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/persons_srch_sheet_dlg.h"
#include "app/gui/semantic/cadastre/prava_imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/pravo_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/serv_imot_sd_sheet_dlg.h"
#include "app/gui/semantic/cadastre/serv_sd_sheet_dlg.h"
#include "app/gui/semantic/common/sd_view_hosting.h"
#include "app/gui/semantic/floors/floors_sheets.h"
#include "app/gui/shell/clf_set_fill.h"
#include "app/gui/shell/menu_merge.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

TSemanticDataViewWnd* SemanticDataViewWnd = nullptr;

SheetHost* CadastreSheetHost() { return SemanticDataViewWnd; }

MapViewCommands* SheetHost::ActiveMapCommands() const {
  CDocViewBase* view = Documents().GetActiveMapView();
  return view ? view->MapCommands() : nullptr;
}

namespace {

using Wnd = TSemanticDataViewWnd;

// The pages hosted when the window is made, in tab order, and whether each shows its tab then.
// The restrictions and easements of a property come in when they are first shown.
struct HostedPage {
  Wnd::Sheet sheet;
  bool visible;
};
constexpr HostedPage kHostedPages[] = {
    {Wnd::kImotSheet, false},   {Wnd::kImotiSearch, true},     {Wnd::kNomenSheet, true},  {Wnd::kPersonsSearch, true},
    {Wnd::kPersonSheet, false}, {Wnd::kPravaImotSheet, false}, {Wnd::kPravoSheet, false}, {Wnd::kOgrSheet, false},
    {Wnd::kServSheet, false},   {Wnd::kFloorsListSheet, false}};

// The pages that a reset hides.
constexpr Wnd::Sheet kRecordSheets[] = {Wnd::kImotSheet,      Wnd::kPersonSheet,  Wnd::kPravoSheet,
                                        Wnd::kPravaImotSheet, Wnd::kOgrImotSheet, Wnd::kOgrSheet,
                                        Wnd::kServImotSheet,  Wnd::kServSheet,    Wnd::kFloorsListSheet};

// The items of "Команди": the group commands, each in the menu or in one of its two sub-menus.
enum CommandMenu { kTopItem, kEditSelected, kRemove };
struct Command {
  const char* name;
  const char* caption;
  const char* hint;
  CommandMenu menu;
};
constexpr Command kCommands[] = {
    {"acPrenomerirane", "Преномериране...", "Преномериране на кадастрален район", kTopItem},
    {"acNaredbaConvert", "Конвертиране на класификатори...", "Конвертиране от нар.№5 към нар. №14", kTopItem},
    {"acRemoveDuplicates", "Премахване на дублирани улици", "", kTopItem},
    {"acCopyVidsToImot", "Копиране на Вид Собственост в Имоти", "", kTopItem},
    {"acPersonUlic", "Генериране на улици за собствениците", "", kTopItem},
    {"acAdminNom", "Генериране на административни номера", "", kTopItem},
    {"acGroupEditSgrada", "Редакция на избраните сгради", "", kEditSelected},
    {"acGroupImotEdit", "Редакция на избраните имоти", "", kEditSelected},
    {"acGroupEditPrava", "Редакция правата на избраните имоти", "", kEditSelected},
    {"acGroupCreateOgr", "Групово създаване на ограничения", "", kEditSelected},
    {"acGroupEditOgr", "Редакция на ограниченията на избраните", "", kEditSelected},
    {"acRemovePersons", "Премахване на хора без собственост", "", kRemove},
    {"acRemoveDocs", "Премахване на неизползвани документи", "", kRemove}};

// Asks for the room of its pages, as the pages would without it, up to the room it is given.
class RegisterPagesScroll : public QScrollArea {
public:
  using QScrollArea::QScrollArea;
  QSize sizeHint() const override { return widget() ? widget()->sizeHint() : QScrollArea::sizeHint(); }
  QSize minimumSizeHint() const override {
    const QSize least = QScrollArea::minimumSizeHint();
    return widget() ? widget()->minimumSizeHint().boundedTo(room).expandedTo(least) : least;
  }
  QSize room{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};

protected:
  // A page that needs more or less room, as a panel shown or hidden, changes the window's need.
  bool event(QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::event(event);
  }
};

// The tabs' stack asks for the height of its tallest page, hidden ones too: only the page shown asks
// for its height, so that a short page does not scroll for the room of a tall one it hides. A page
// laid out by hand states no height of its own (it takes the window's room): while it is shown every
// page asks, as before. The page's own vertical policy is kept for the time it asks.
void OnlyTheShownPageAsksForHeight(QTabWidget& pages) {
  static constexpr char kOwnPolicy[] = "trvVerticalPolicy";
  const QWidget* shown = pages.currentWidget();
  const bool byLayout = shown && shown->layout();
  for (int i = 0; i < pages.count(); ++i) {
    QWidget* page = pages.widget(i);
    if (!page->property(kOwnPolicy).isValid()) page->setProperty(kOwnPolicy, page->sizePolicy().verticalPolicy());
    QSizePolicy policy = page->sizePolicy();
    policy.setVerticalPolicy(page == shown || !byLayout
                                 ? static_cast<QSizePolicy::Policy>(page->property(kOwnPolicy).toInt())
                                 : QSizePolicy::Ignored);
    if (policy != page->sizePolicy()) page->setSizePolicy(policy);
  }
}

constexpr TClfOptions kDictionaryOptions = coUseID | coUseNumber | coUsePrefix;
constexpr TClfOptions kPersonOptions = coUseID | coUseNumber | coUseTextNumber;

}  // namespace

TSemanticDataViewWnd::TSemanticDataViewWnd(QWidget* owner, CMapDocument& document, CDocManager& documents)
    : QMainWindow(owner),
      CDocViewBase(&document, kCadastreView),
      documents_(documents),
      TopDock(this, Qt::TopToolBarArea),
      LeftDock(this, Qt::LeftToolBarArea),
      RightDock(this, Qt::RightToolBarArea) {
  setObjectName("SemanticDataViewWnd");
  setWindowTitle("Семантични данни");
  Pages = new QTabWidget(this);
  Pages->setObjectName("Pages");
  Pages->setTabPosition(QTabWidget::South);
  // A page taller than the work area of a small screen scrolls in the window, which stays whole on
  // the screen.
  auto* scroll = new RegisterPagesScroll(this);
  scroll->setObjectName("PagesScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(Pages);
  setCentralWidget(scroll);
  for (TClfDataSet* set : {&cdsMestnosti, &cdsUlici, &cdsIzdateli, &cdsPadUlici}) set->SetOptions(kDictionaryOptions);
  for (TClfDataSet* set : {&cdsPersons, &cdsPadPersons}) set->SetOptions(kPersonOptions);

  const ServedCadastre served = CadastreOfDocument(document);
  cadaster_ = served.cadaster;
  direct_ = served.direct;
  modules_ = std::make_unique<DMC_Cadaster>(cadaster_, cadaster_->MapLink(), CadastreClf(), ShowErrorText);
  dmNomen->SetDataChanged([this](int code) { documents_.NotifyDataChanged(code); });
  // The sheets' selectors find the sets through the window.
  SemanticDataViewWnd = this;
  MakeSheets();
  BuildCommands();
  HostPages();
  connect(Pages, &QTabWidget::currentChanged, this, [this] { PagesChange(); });
  // Ctrl+Tab steps the window's pages from anywhere in it, also from a sheet with tabs of its own
  // or a grid, which would take the key for itself.
  for (const auto& [keys, step] :
       {std::pair{Qt::CTRL | Qt::Key_Tab, 1}, std::pair{Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1}}) {
    auto* shortcut = new QShortcut(QKeySequence(keys), Pages);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, step = step] { StepPage(step); });
  }
  PagesChange();
}

void TSemanticDataViewWnd::StepPage(int step) {
  const int count = Pages->count();
  for (int page = Pages->currentIndex(), pass = 0; pass < count; ++pass) {
    page = (page + step + count) % count;
    if (Pages->isTabVisible(page) && Pages->isTabEnabled(page)) {
      Pages->setCurrentIndex(page);
      return;
    }
  }
}

TSemanticDataViewWnd::~TSemanticDataViewWnd() {
  pageHomes_.FreeSheets(Pages, sheets_);
  modules_.reset();
  SemanticDataViewWnd = nullptr;
  documents_.RemoveView(this);
}

// --- making ------------------------------------------------------------------------------------------

void TSemanticDataViewWnd::MakeSheets() {
  sheets_[kImotSheet] = new TImotSDSheetDlg(this, this, Document);
  sheets_[kImotiSearch] = new TImotiSrchSheetDlg(this, this, Document);
  sheets_[kPersonsSearch] = new TPersonsSrchSheetDlg(this, this, Document);
  sheets_[kPersonSheet] = new TPersonSDSheetDlg(this, this, Document);
  sheets_[kPravaImotSheet] = new TPravaImotSDSheetDlg(this, this, Document);
  sheets_[kPravoSheet] = new TPravoSDSheetDlg(this, this, Document);
  sheets_[kNomenSheet] = new TNomenSheetDlg(this, this, Document);
  if (direct_) {
    sheets_[kOgrImotSheet] = new TOgrImotSDSheetDlg(this, this, Document);
    sheets_[kOgrSheet] = new TOgrSDSheetDlg(this, this, Document);
    sheets_[kServImotSheet] = new TServImotSDSheetDlg(this, this, Document);
    sheets_[kServSheet] = new TServSDSheetDlg(this, this, Document);
    sheets_[kFloorsListSheet] = new TFloorsListSheetDlg(this, this, Document, documents_);
  }
}

void TSemanticDataViewWnd::Host(CSDViewPageBase* sheet, bool visible) { pageHomes_.Host(Pages, sheet, visible); }

void TSemanticDataViewWnd::HostPages() {
  const QSignalBlocker quiet(Pages);
  for (const HostedPage& hosted : kHostedPages)
    if (CSDViewPageBase* sheet = sheets_[hosted.sheet]) Host(sheet, hosted.visible);
  for (const Sheet first : {kImotiSearch, kNomenSheet, kPersonsSearch})
    if (sheets_[first]) {
      Pages->setCurrentWidget(sheets_[first]->GetPageControl());
      break;
    }
}

void TSemanticDataViewWnd::BuildCommands() {
  QMenu* commands = CadSDVMenu.addMenu("Команди");
  SetGroupIndex(commands->menuAction(), kMenuGroup);
  QMenu* editSelected = nullptr;
  QMenu* remove = nullptr;
  for (const Command& command : kCommands) {
    auto* action = new QAction(QString::fromUtf8(command.caption), this);
    action->setObjectName(command.name);
    action->setStatusTip(QString::fromUtf8(command.hint));
    connect(action, &QAction::triggered, this, CommandHandler(command.name));
    QMenu* menu = commands;
    if (command.menu == kEditSelected) {
      if (!editSelected) editSelected = commands->addMenu("Редакция на избраните");
      menu = editSelected;
    } else if (command.menu == kRemove) {
      if (!remove) remove = commands->addMenu("Премахване");
      menu = remove;
    }
    menu->addAction(action);
  }
}

QWidget* TSemanticDataViewWnd::FrameWindow() { return sdview::FrameOf(this); }

void TSemanticDataViewWnd::PlaceInFrame() { sdview::PlaceAtRight(this, kPlacementMargin); }

// --- CDocViewBase --------------------------------------------------------------------------------------

void TSemanticDataViewWnd::InitView() {
  if (Initialised) return;
  CDocViewBase::InitView();
  PlaceInFrame();
  LoadNomenclature();
  LoadPersons();
  LoadPadData();
}

void TSemanticDataViewWnd::CurrentLayerChanged() { Close(); }

void TSemanticDataViewWnd::RedactionChanged(int state) {
  if (state == DocumentListener::kRedactionApplied) Close();
}

void TSemanticDataViewWnd::DataChanged(int code) {
  switch (code) {
    case kNomenclatureChanged: LoadNomenclature(); break;
    case kOwnersChanged: LoadPersons(); break;
    case kPadDataChanged: LoadPadData(); break;
    default: break;
  }
}

bool TSemanticDataViewWnd::Close() {
  sdview::CloseView(this, this, documents_, closing_);
  return true;
}

void TSemanticDataViewWnd::closeEvent(QCloseEvent* event) {
  sdview::ViewClosed(this, this, documents_, closing_);
  event->accept();
}

bool TSemanticDataViewWnd::IsActive() const { return sdview::IsActiveChild(this); }
void TSemanticDataViewWnd::Activate() { sdview::ActivateChild(this); }

const TToolbarDock* TSemanticDataViewWnd::ViewDock(Qt::ToolBarArea area) {
  switch (area) {
    case Qt::TopToolBarArea: return &TopDock;
    case Qt::LeftToolBarArea: return &LeftDock;
    case Qt::RightToolBarArea: return &RightDock;
    default: return nullptr;
  }
}

// --- pages -----------------------------------------------------------------------------------------------

QTabWidget* TSemanticDataViewWnd::HomeOf(QWidget* page) const { return pageHomes_.HomeOf(page); }
void TSemanticDataViewWnd::PagesChange() {
  OnlyTheShownPageAsksForHeight(*Pages);
  pageHomes_.SizeForCurrent(this, Pages);
  FitInArea(true);
}

void TSemanticDataViewWnd::FitInArea(bool widen) {
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  QWidget* area = frame ? frame->parentWidget() : nullptr;
  if (!area || frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  auto* scroll = static_cast<RegisterPagesScroll*>(centralWidget());
  // The frame's title and borders and the window's bars, measured once the layouts have settled.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QSize room = area->size() - (frame->size() - scroll->size());
  if (room != scroll->room) {
    scroll->room = room;
    scroll->updateGeometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
  QSize fitted = frame->size().boundedTo(area->size()).expandedTo(frame->minimumSizeHint());
  if (fitted != frame->size()) frame->resize(fitted);
  // The page sized for its sheet keeps its width beside the scroll bar it takes where the pages
  // need more height than the area has.
  if (widen && Pages->minimumSizeHint().height() > room.height()) {
    fitted.setWidth(std::min(area->width(), fitted.width() + scroll->verticalScrollBar()->sizeHint().width()));
    frame->resize(fitted);
  }
  frame->move(std::max(0, std::min(frame->x(), area->width() - fitted.width())),
              std::max(0, std::min(frame->y(), area->height() - fitted.height())));
}

void TSemanticDataViewWnd::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  QMetaObject::invokeMethod(
      this, [this] { FitInArea(false); }, Qt::QueuedConnection);
}

void TSemanticDataViewWnd::BringPageForward(CSDViewPageBase* sheet) {
  QWidget* page = sheet->GetPageControl();
  // The lists of a property's restrictions and easements join the tabs when first shown.
  if (Pages->indexOf(page) < 0) Host(sheet, false);
  const int index = Pages->indexOf(page);
  Pages->setTabVisible(index, true);
  {
    const QSignalBlocker quiet(Pages);
    Pages->setCurrentIndex(index);
  }
  PagesChange();
  Activate();
}

void TSemanticDataViewWnd::HidePage(Sheet sheet) {
  if (!sheets_[sheet]) return;
  HidePageOf(sheets_[sheet]->GetPageControl());
}

void TSemanticDataViewWnd::HidePageOf(QWidget* page) {
  const int index = Pages->indexOf(page);
  if (index >= 0) Pages->setTabVisible(index, false);
}

TClfDataSet& TSemanticDataViewWnd::DictionarySet(Dictionary dictionary) {
  switch (dictionary) {
    case Dictionary::kMestnosti: return cdsMestnosti;
    case Dictionary::kUlici: return cdsUlici;
    case Dictionary::kIzdateli: return cdsIzdateli;
    case Dictionary::kPersons: return cdsPersons;
    case Dictionary::kPadUlici: return cdsPadUlici;
    case Dictionary::kPadPersons: return cdsPadPersons;
  }
  return cdsPersons;
}

void TSemanticDataViewWnd::ResetPages() {
  if (CSDViewPageBase* search = sheets_[kImotiSearch]) {
    const int index = Pages->indexOf(search->GetPageControl());
    Pages->setTabVisible(index, true);
    const QSignalBlocker quiet(Pages);
    Pages->setCurrentIndex(index);
  }
  for (const Sheet sheet : kRecordSheets) HidePage(sheet);
  PagesChange();
}

// --- go-to operations ------------------------------------------------------------------------------------

template <class Form, class Step>
void TSemanticDataViewWnd::GoTo(Sheet sheet, Step step) {
  auto* form = static_cast<Form*>(sheets_[sheet]);
  if (!form) return;
  try {
    // A step that tells whether its sheet now shows something comes forward only then.
    if constexpr (std::is_same_v<decltype(step(*form)), bool>) {
      if (!step(*form)) return;
    } else {
      step(*form);
    }
    BringPageForward(form);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

std::optional<std::int32_t> TSemanticDataViewWnd::ShownRecord() const {
  auto* sheet = dynamic_cast<TImotSDSheetDlg*>(sheets_[kImotSheet]);
  if (!sheet || sheet->ImotId() < 0 || Pages->currentWidget() != sheet->GetPageControl()) return std::nullopt;
  return sheet->ImotId();
}

void TSemanticDataViewWnd::ShowRecordAgain(std::int32_t id) {
  if (!cadaster_) return;
  try {
    TSDImotBaseData number;
    cadaster_->Imoti().GetImotBase(id, number);
  } catch (const std::exception&) {
    return;  // gone with the change of the map
  }
  ShowImot(id);
}

void TSemanticDataViewWnd::ShowImot(std::int32_t imotId) {
  GoTo<TImotSDSheetDlg>(kImotSheet, [imotId](TImotSDSheetDlg& sheet) {
    sheet.LoadImot(imotId);
    return sheet.RecordShown();
  });
}

void TSemanticDataViewWnd::ShowPerson(std::int32_t personId) {
  GoTo<TPersonSDSheetDlg>(kPersonSheet, [personId](TPersonSDSheetDlg& sheet) { sheet.LoadPerson(personId); });
}

void TSemanticDataViewWnd::ShowPersonsSearch() {
  CSDViewPageBase* search = sheets_[kPersonsSearch];
  if (!search) return;
  {
    const QSignalBlocker quiet(Pages);
    Pages->setCurrentWidget(search->GetPageControl());
  }
  PagesChange();
  Activate();
}

void TSemanticDataViewWnd::ShowPravo(std::int32_t pravoId) {
  GoTo<TPravoSDSheetDlg>(kPravoSheet, [pravoId](TPravoSDSheetDlg& sheet) { sheet.LoadPravo(pravoId); });
}

void TSemanticDataViewWnd::NewPravo(std::int32_t imotId, std::int32_t personId) {
  GoTo<TPravoSDSheetDlg>(kPravoSheet, [=](TPravoSDSheetDlg& sheet) { sheet.LoadNewPravo(imotId, personId); });
}

void TSemanticDataViewWnd::ShowImotPrava(std::int32_t imotId) {
  GoTo<TPravaImotSDSheetDlg>(kPravaImotSheet, [imotId](TPravaImotSDSheetDlg& sheet) { sheet.LoadImot(imotId); });
}

void TSemanticDataViewWnd::ShowOgr(std::int32_t ogrId) {
  GoTo<TOgrSDSheetDlg>(kOgrSheet, [ogrId](TOgrSDSheetDlg& sheet) { sheet.LoadOgr(ogrId); });
}
void TSemanticDataViewWnd::NewOgr(std::int32_t imotId, int ogrType) {
  GoTo<TOgrSDSheetDlg>(kOgrSheet, [=](TOgrSDSheetDlg& sheet) { sheet.LoadNewOgr(imotId, ogrType); });
}
void TSemanticDataViewWnd::GroupEditOgr() {
  GoTo<TOgrSDSheetDlg>(kOgrSheet, [](TOgrSDSheetDlg& sheet) { sheet.StartGroupEdit(); });
}
void TSemanticDataViewWnd::GroupCreateOgr() {
  GoTo<TOgrSDSheetDlg>(kOgrSheet, [](TOgrSDSheetDlg& sheet) { sheet.StartGroupCreate(); });
}
void TSemanticDataViewWnd::ShowImotOgr(std::int32_t imotId) {
  GoTo<TOgrImotSDSheetDlg>(kOgrImotSheet, [imotId](TOgrImotSDSheetDlg& sheet) { sheet.LoadImot(imotId); });
}
void TSemanticDataViewWnd::ShowServ(std::int32_t servId) {
  GoTo<TServSDSheetDlg>(kServSheet, [servId](TServSDSheetDlg& sheet) { sheet.LoadServ(servId); });
}
void TSemanticDataViewWnd::NewServ(std::int32_t imotId, int servType) {
  GoTo<TServSDSheetDlg>(kServSheet, [=](TServSDSheetDlg& sheet) { sheet.LoadNewServ(imotId, servType); });
}
void TSemanticDataViewWnd::ShowImotServ(std::int32_t imotId) {
  GoTo<TServImotSDSheetDlg>(kServImotSheet, [imotId](TServImotSDSheetDlg& sheet) { sheet.LoadImot(imotId); });
}
void TSemanticDataViewWnd::ShowImotFloors(std::int32_t imotId) {
  GoTo<TFloorsListSheetDlg>(kFloorsListSheet, [imotId](TFloorsListSheetDlg& sheet) { sheet.ShowFloors(imotId); });
}

// --- the dictionary sets ---------------------------------------------------------------------------------

void TSemanticDataViewWnd::LoadNomenclature() {
  FillFromRechnik(cadaster_->Mestnosti(), cdsMestnosti, true);
  FillFromRechnik(cadaster_->Ulici(), cdsUlici, true);
  FillFromRechnik(cadaster_->Izdateli(), cdsIzdateli, false);
}

void TSemanticDataViewWnd::LoadPersons() {
  const std::unique_ptr<db::Query> list = cadaster_->Persons().QueryPersonList();
  FillFromRows(*list, {"ID", "Person", nullptr, "Name"}, cdsPersons);
}

void TSemanticDataViewWnd::LoadPadData() {
  CSDPad* pad = cadaster_->GetPad();
  if (!pad) return;
  const std::unique_ptr<db::Query> persons = pad->Persons.QueryPersons();
  FillFromRows(*persons, {"id", "egnbstat", nullptr, "name"}, cdsPadPersons);
  const std::unique_ptr<db::Query> streets = pad->Ulici.QueryUlici();
  FillFromRows(*streets, {"id", "code", "type", "name"}, cdsPadUlici);
}
