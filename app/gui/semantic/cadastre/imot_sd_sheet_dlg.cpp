// The property sheet. The blocks of the page (the number row, the address, the group of the kind
// and the bottom panel) stand where the layout handlers put them; inside each block a layout
// arranges the controls.
#include "app/gui/semantic/cadastre/imot_sd_sheet_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cad_static.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/cadastre/sd_zapovedi.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/cadastre/imot_sd_dlg.h"
#include "app/gui/semantic/cadastre/ogr_group_save.h"
#include "app/gui/semantic/common/imot_on_map.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "app/gui/shell/map_view_commands.h"
#include "formkit/better_group_box.h"
#include "formkit/clf_selector.h"
#include "platform/db/query.h"
#include "utils/message_box.h"
#include "utils/qt_text.h"

namespace {

constexpr int kDotFontPixels = 24;
constexpr int kMargin = 4, kGap = 5;
// The bottom height is a minimum: BuildBottom takes more when the panel's contents need it.
constexpr int kTopHeight = 64, kBottomHeight = 130;
constexpr const char* kNoSelection = "Трябва да има избрани имоти";
// The %d of this text and the next takes the number of rows that SaveImotGroup reports as written.
constexpr const char* kLandDone = "Успешно редактирани %d имота";
constexpr const char* kBuildingsDone = "Успешно редактирани %d сгради";

using sheets::DayOf;

// The current day in the number form that the order's date and the save functions take.
double Today() { return DayOf(QDate::currentDate()); }

// Enter on the sheet moves to the next field, and never presses a button. Named apart from the other
// sheets' helpers, which share a unity batch with this one.
QPushButton* NoDefaultButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

QGroupBox* ImotGroupBox(QWidget* parent, const char* name, const QString& caption) {
  auto* group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  return group;
}

// A group box of the land property that rolls up to its title; its controls lie in one body,
// hidden while the group is rolled up so that Tab passes them by.
TBetterGroupBox* RollingGroup(QWidget* parent, const char* name, const QString& caption, QWidget*& body) {
  // The caller gets the body through the reference parameter and puts the fields there, not on the
  // group itself. Hiding that single widget is then enough to take the contents out of the layout
  // and the Tab order.
  auto* group = new TBetterGroupBox(parent);
  group->setObjectName(name);
  group->setTitle(caption);
  group->SetShowEnableBtn(false);
  group->SetShowMinimizeBtn(true);
  // Reached by Tab; Space rolls it up or down, as its button does.
  group->setFocusPolicy(Qt::TabFocus);
  body = new QWidget(group);
  auto* layout = new QVBoxLayout(group);
  // The larger top margin leaves room for the title and the button beside it.
  layout->setContentsMargins(6, 16, 6, 4);
  layout->addWidget(body);
  return group;
}

// Compares the five parts that make up the number and nothing else, so a changed area or address
// does not count as a renumbering. SaveBtnClick relies on that.
bool SameNumber(const TSDImotBaseData& a, const TSDImotBaseData& b) {
  return a.eknm == b.eknm && a.identm == b.identm && a.identi == b.identi && a.identn == b.identn &&
         a.identa == b.identa;
}

// Auto-repeat is left out, so holding Space down rolls a group once instead of flickering it up
// and down.
bool IsSpace(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat();
}

}  // namespace

// Builds the page in an order that matters. The dictionaries are filled before the fields that use
// them are made. The address block comes before PozemGB, which is placed under it, and PozemGB
// before the two groups that copy its position. The PAD panel comes before the bottom panel, whose
// button row takes over its btnPad. Showing a record is left to LoadImot.
TImotSDSheetDlg::TImotSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      cadaster_(CadastreOfDocument(*document).cadaster),
      sets_([this](ImotField field) { return Dictionary(field); }) {
  ImotSheet = MakePage("ImotSDSheetDlg", "ImotSheet", "Имот", {kDesignWidth, kDesignHeight});
  // The groups stand where the design puts them: the page never gets less room than they take.
  ImotSheet->setMinimumSize(kFieldsWidth, kDesignHeight);
  // Without the static classifiers the sets stay empty and the page is still built.
  if (SDCadStatic) {
    const TSDCadStatic& c = *SDCadStatic;
    for (const auto& [from, to] : {std::pair{&c.cdsVids, &cdsVids_},
                                   {&c.cdsVidt, &cdsVidt_},
                                   {&c.cdsNtp, &cdsNtp_},
                                   {&c.cdsVidt_n14, &cdsVidt_n14_},
                                   {&c.cdsNtp_n14, &cdsNtp_n14_},
                                   {&c.cdsZakon, &cdsZakon_},
                                   {&c.cdsWtype, &cdsWtype_},
                                   {&c.cdsConstr, &cdsConstr_},
                                   {&c.cdsFunc, &cdsFunc_},
                                   {&c.cdsFunc_n14, &cdsFunc_n14_},
                                   {&c.cdsPrednaz, &cdsPrednaz_}})
      sheets::FillFromClassifier(from, *to);
  }
  BuildTop();
  BuildAddress();
  BuildPozem();
  BuildSgrada();
  BuildApartament();
  BuildPad();
  BuildBottom();
  // Needs the fields of the whole page, so it follows the last Build call.
  BindControls();
  // Installed after the blocks exist: a resize runs ImotSheetResize, which dereferences pnlBottom,
  // PozemGB and gbPadSearch.
  ImotSheet->installEventFilter(this);
  // Enter in an edit saves, as the default button would; the PAD panel's edits search.
  for (QLineEdit* edit : ImotSheet->findChildren<QLineEdit*>())
    if (!dynamic_cast<TClfSelector*>(edit->parentWidget()) && !gbPadSearch->isAncestorOf(edit))
      connect(edit, &QLineEdit::returnPressed, this, [this] {
        if (SaveBtn->isEnabled()) SaveBtnClick();
      });

  // Nothing to save before a record is shown.
  SaveBtn->setEnabled(false);
  pnlBottom->setFrameShape(QFrame::NoFrame);
  // Changing the state in code is followed by a direct call of the handler, as in eventFilter,
  // because the handler is what hides the body and moves the blocks below.
  gbZapoved->SetMinimized(true);
  gbZapovedMinimize();
  gbVyvod->SetMinimized(true);
  gbVyvodMinimize();
  // The handlers leave the panel kGap under PozemGB; this puts it right against the group's lower
  // edge.
  pnlBottom->move(pnlBottom->x(), PozemGB->y() + PozemGB->height());
}

TImotSDSheetDlg::~TImotSDSheetDlg() = default;

// --- building the page ---------------------------------------------------------------------------------

TClfDataSet* TImotSDSheetDlg::Dictionary(ImotField field) {
  // Looked up on each call instead of being kept, so the answer follows the window present at that
  // moment.
  SheetHost* window = CadastreSheetHost();
  const auto host = [window](SheetHost::Dictionary d) { return window ? &window->DictionarySet(d) : nullptr; };
  switch (field) {
    case ImotField::kVids: return &cdsVids_;
    case ImotField::kMestnost: return host(SheetHost::Dictionary::kMestnosti);
    case ImotField::kUlic: return host(SheetHost::Dictionary::kUlici);
    case ImotField::kIzdatel: return host(SheetHost::Dictionary::kIzdateli);
    case ImotField::kVidt: return &cdsVidt_;
    case ImotField::kNtp: return &cdsNtp_;
    case ImotField::kVidtN14: return &cdsVidt_n14_;
    case ImotField::kNtpN14: return &cdsNtp_n14_;
    case ImotField::kZakon: return &cdsZakon_;
    case ImotField::kWtype: return &cdsWtype_;
    case ImotField::kConstr: return &cdsConstr_;
    case ImotField::kFunc: return &cdsFunc_;
    case ImotField::kFuncN14: return &cdsFunc_n14_;
    case ImotField::kPrednaz: return &cdsPrednaz_;
    default: return nullptr;
  }
}

// Attaches the five field sets to the page once the Build methods have made their controls. A set
// added to fields_ has to be attached here as well.
void TImotSDSheetDlg::BindControls() {
  fields_.common.Attach(ImotSheet);
  fields_.land.Attach(ImotSheet);
  fields_.building.Attach(ImotSheet);
  fields_.object.Attach(ImotSheet);
  fields_.order.Attach(ImotSheet);
}

// Makes the first third of the common fields. BuildAddress and BuildBottom add theirs to the same
// fields_.common, so the three blocks are cleared together by one call in InitGroupEdit.
void TImotSDSheetDlg::BuildTop() {
  auto* top = new QWidget(ImotSheet);
  top->setObjectName("pnlTop");
  top->setGeometry(kMargin, kMargin, kFieldsWidth - 2 * kMargin, kTopHeight);
  auto& fields = fields_.common;
  fields.Make("pnlTop", top, sets_);
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(0, 0, 0, 0);
  // Each caption above its controls.
  auto column = [&](ImotField field, const std::vector<QWidget*>& content) {
    auto* box = new QVBoxLayout;
    box->addWidget(fields.Caption(field));
    auto* line = new QHBoxLayout;
    for (QWidget* w : content) line->addWidget(w);
    box->addLayout(line);
    row->addLayout(box);
  };
  auto* eknm = fields.ControlAs<QLineEdit>(ImotField::kEknm);
  eknm->setReadOnly(true);
  eknm->setFrame(false);
  // Tab passes this read-only edit by, but a click can still focus it to select and copy the text.
  eknm->setFocusPolicy(Qt::ClickFocus);
  eknm->setBackgroundRole(QPalette::Window);
  eknm->setFixedWidth(60);
  column(ImotField::kEknm, {eknm});

  QFont dotFont = font();
  dotFont.setBold(true);
  dotFont.setPixelSize(kDotFontPixels);
  std::vector<QWidget*> number;
  // The lengths match the part limits of the number dialog: 9999 fits in 4 characters and 999 in
  // 3.
  for (const auto& [field, length] :
       {std::pair{ImotField::kRaion, 4}, {ImotField::kImot, 4}, {ImotField::kSgrada, 3}, {ImotField::kAp, 3}}) {
    // A dot goes before each part except the first, so the row reads like 12.40.3.1.
    if (field != ImotField::kRaion) {
      auto* dot = new QLabel(".", top);
      dot->setFont(dotFont);
      number.push_back(dot);
    }
    auto* part = fields.ControlAs<QLineEdit>(field);
    part->setMaxLength(length);
    part->setFixedWidth(48);
    number.push_back(part);
  }
  // The four edits and their dots share one caption, that of the first part.
  column(ImotField::kRaion, number);

  QWidget* vids = fields.Control(ImotField::kVids);
  vids->setMinimumWidth(260);
  column(ImotField::kVids, {vids});

  QWidget* area = fields.Control(ImotField::kDocarea);
  area->setFixedWidth(110);
  column(ImotField::kDocarea, {area, new QLabel("кв. м", top)});
}

// The block is as high as its contents ask, so its geometry is set last. BuildPozem then starts
// from its lower edge.
void TImotSDSheetDlg::BuildAddress() {
  AddrAddGB = ImotGroupBox(ImotSheet, "AddrAddGB", "Адрес");
  auto& fields = fields_.common;
  fields.Make("AddrAddGB", AddrAddGB, sets_);
  // Two rows across the sheet: where, then the parts of the building.
  auto* grid = new QGridLayout(AddrAddGB);
  // A field takes two grid columns, its caption at `column` and its control in the next one.
  const auto cell = [&](int row, int column, ImotField field, int span = 1) {
    grid->addWidget(fields.Caption(field), row, column);
    grid->addWidget(fields.Control(field), row, column + 1, 1, span);
  };
  cell(0, 0, ImotField::kMestnost);
  cell(1, 0, ImotField::kUlic);
  cell(0, 2, ImotField::kAddrNum);
  // The control starts in column 5 and spans three, so it ends level with the control in column 7
  // of the row below.
  cell(0, 4, ImotField::kAddrBlok, 3);
  cell(1, 2, ImotField::kAddrVhod);
  cell(1, 4, ImotField::kAddrEt);
  cell(1, 6, ImotField::kAddrAp);
  // Stretch goes to the control columns alone, so captions keep their natural width when the sheet
  // is wide.
  grid->setColumnStretch(1, 3);
  for (const int column : {3, 5, 7}) grid->setColumnStretch(column, 1);
  // 4 + 64 + 5 puts the block 73 pixels down, one gap below the number row.
  const int top = kMargin + kTopHeight + kGap;
  AddrAddGB->setGeometry(kMargin, top, kFieldsWidth - 2 * kMargin, AddrAddGB->sizeHint().height());
}

// Puts the land fields and the two rolling groups into one scrolled column. The order's fields
// form a set of their own, fields_.order, because they are loaded and saved as a separate record,
// TSDCadZapovedData.
void TImotSDSheetDlg::BuildPozem() {
  PozemGB = ImotGroupBox(ImotSheet, "PozemGB", "Поземлен имот");
  scbPozeml = new QScrollArea(PozemGB);
  scbPozeml->setObjectName("scbPozeml");
  scbPozeml->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scbPozeml->setFrameShape(QFrame::NoFrame);
  // Lets the contents follow the width of the scroll area, which is needed with the horizontal bar
  // switched off.
  scbPozeml->setWidgetResizable(true);
  (new QVBoxLayout(PozemGB))->addWidget(scbPozeml);
  auto* content = new QWidget;
  content->setObjectName("scbPozemlContent");
  auto& land = fields_.land;
  land.Make("PozemGB", content, sets_);
  // InitGroupEdit enables this field when a group of land properties is edited.
  land.Control(ImotField::kKat)->setEnabled(false);
  auto* form = new QFormLayout;
  land.AddRows(form, "PozemGB");

  // RollingGroup fills the member through this reference, and gbVyvodMinimize later hides the body
  // through the same member.
  QWidget*& vyvod = vyvodBody_;
  gbVyvod = RollingGroup(content, "gbVyvod", "Въвод във владение", vyvod);
  land.Make("gbVyvod", vyvod, sets_);
  // The signal also comes when code changes the date, so the flag alone does not prove a choice by
  // the user. InitGroupEdit clears it after the pickers have been reset.
  connect(land.ControlAs<QDateEdit>(ImotField::kVavodStart), &QDateEdit::dateChanged, this,
          [this] { vavodStartSet_ = true; });
  // The caption of this field is a check box instead of a label, and the cast depends on that.
  // VavodEndBox makes the same assumption.
  connect(static_cast<QCheckBox*>(land.Caption(ImotField::kVavodEnd)), &QCheckBox::clicked, this,
          [this] { cbVavodEndClick(); });
  auto* vyvodForm = new QFormLayout(vyvod);
  vyvodForm->setContentsMargins(0, 0, 0, 0);
  land.AddRows(vyvodForm, "gbVyvod");
  gbVyvod->OnMinimize = [this] { gbVyvodMinimize(); };

  QWidget*& zapoved = zapovedBody_;
  gbZapoved = RollingGroup(content, "gbZapoved", "Заповед", zapoved);
  fields_.order.Make("gbZapoved", zapoved, sets_);
  // Marks the order's date as touched, in the same way as the date above; SaveGroupEdit reads both
  // flags.
  connect(fields_.order.ControlAs<QDateEdit>(ImotField::kZapDate), &QDateEdit::dateChanged, this,
          [this] { zapDateSet_ = true; });
  auto* zapovedForm = new QFormLayout(zapoved);
  zapovedForm->setContentsMargins(0, 0, 0, 0);
  fields_.order.AddRows(zapovedForm, "gbZapoved");
  gbZapoved->OnMinimize = [this] { gbZapovedMinimize(); };
  // The filter is what lets Space roll a focused group, see eventFilter.
  for (TBetterGroupBox* group : {gbVyvod, gbZapoved}) group->installEventFilter(this);

  auto* column = new QVBoxLayout(content);
  column->setSpacing(kGap);
  column->addLayout(form);
  column->addWidget(gbVyvod);
  column->addWidget(gbZapoved);
  // Takes up the spare height, so the groups stay right under the form when they are rolled up.
  column->addStretch();
  scbPozeml->setWidget(content);
  const int top = AddrAddGB->y() + AddrAddGB->height() + kGap;
  PozemGB->setGeometry(kMargin, top, kFieldsWidth - 2 * kMargin, kDesignHeight - kBottomHeight - top);
  PozemGB->hide();
}

// Shares the place and width of PozemGB, since one of the three kind groups is shown at a time.
// Its height is its own, which is why ShowImotData moves the bottom panel for the group it shows.
void TImotSDSheetDlg::BuildSgrada() {
  SgradaGB = ImotGroupBox(ImotSheet, "SgradaGB", "Сграда");
  auto& fields = fields_.building;
  fields.Make("SgradaGB", SgradaGB, sets_);
  // The classifiers on the left, the counts on the right.
  auto* grid = new QGridLayout(SgradaGB);
  const ImotField left[] = {ImotField::kConstr, ImotField::kFunc, ImotField::kFuncN14};
  const ImotField right[] = {ImotField::kGod, ImotField::kEt, ImotField::kEt1, ImotField::kBrPom};
  // The two sides have different lengths, three classifiers and four counts, so each has its own
  // loop.
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(fields.Caption(left[row]), row, 0);
    grid->addWidget(fields.Control(left[row]), row, 1);
  }
  for (int row = 0; row < 4; ++row) {
    grid->addWidget(fields.Caption(right[row]), row, 2);
    grid->addWidget(fields.Control(right[row]), row, 3);
  }
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(3, 1);
  SgradaGB->setGeometry(PozemGB->x(), PozemGB->y(), PozemGB->width(), SgradaGB->sizeHint().height());
  SgradaGB->hide();
}

// Stands in the same place as PozemGB, like SgradaGB, with a height taken from its rows.
void TImotSDSheetDlg::BuildApartament() {
  ApartamentGB = ImotGroupBox(ImotSheet, "ApartamentGB", "Апартамент");
  fields_.object.Make("ApartamentGB", ApartamentGB, sets_);
  fields_.object.AddRows(new QFormLayout(ApartamentGB), "ApartamentGB");
  ApartamentGB->setGeometry(PozemGB->x(), PozemGB->y(), PozemGB->width(), ApartamentGB->sizeHint().height());
  ApartamentGB->hide();
}

void TImotSDSheetDlg::BuildPad() {
  gbPadSearch = new TPadSearchPanel(padfill::PadSheet::kImot, *cadaster_, *this, ImotSheet);
  // Asked when the panel needs it, so the panel sees the kind of the record now loaded instead of
  // the one at construction.
  gbPadSearch->ImotKind = [this] { return static_cast<int>(kind_); };
  // Starts where the field blocks end, so the panel stands to the right of them.
  gbPadSearch->move(kFieldsWidth, kMargin);
  gbPadSearch->resize(gbPadSearch->width(), kDesignHeight - 2 * kMargin);
}

// Lays out three rows: the free texts, the objects of a building, and the command buttons. The
// panel is a child of the page and not of a kind group, so it stays visible whichever group is
// shown.
void TImotSDSheetDlg::BuildBottom() {
  pnlBottom = new QFrame(ImotSheet);
  pnlBottom->setObjectName("pnlBottom");
  pnlBottom->setFrameShape(QFrame::Panel);
  pnlBottom->setFrameShadow(QFrame::Raised);
  auto& fields = fields_.common;
  fields.Make("pnlBottom", pnlBottom, sets_);
  auto* texts = new QHBoxLayout;
  for (const auto& [field, stretch] : {std::pair{ImotField::kComment, 2}, {ImotField::kOldIdent, 1}}) {
    texts->addWidget(fields.Caption(field));
    texts->addWidget(fields.Control(field), stretch);
  }

  grpApps = ImotGroupBox(pnlBottom, "grpApps", "Самостоятелни обекти:");
  cbApps = new QComboBox(grpApps);
  cbApps->setObjectName("cbApps");
  cbApps->setMinimumWidth(120);
  // Lets eventFilter turn Enter in the list into a press of ToAppBtn.
  cbApps->installEventFilter(this);
  ToAppBtn = NoDefaultButton(grpApps, "ToAppBtn", ">>");
  ToAppBtn->setToolTip("Показва данните за избария самостоятелен обект");
  AddObektBtn = NoDefaultButton(grpApps, "AddObektBtn", "Добави нов...");
  auto* apps = new QHBoxLayout(grpApps);
  apps->addWidget(cbApps, 1);
  apps->addWidget(ToAppBtn);
  apps->addWidget(AddObektBtn);
  ObektToImotBtn = NoDefaultButton(pnlBottom, "ObektToImotBtn", "Към имота >>");
  btnDeleteAp = NoDefaultButton(pnlBottom, "btnDeleteAp", "Изтриване");
  btnDeleteAp->hide();
  auto* objects = new QHBoxLayout;
  objects->addWidget(grpApps);
  objects->addWidget(ObektToImotBtn);
  objects->addWidget(btnDeleteAp);
  objects->addStretch();

  LocateBtn = NoDefaultButton(pnlBottom, "LocateBtn", "Покажи...");
  ImotPravaBtn = NoDefaultButton(pnlBottom, "ImotPravaBtn", "Права...");
  ImotOgrBtn = NoDefaultButton(pnlBottom, "ImotOgrBtn", "Ограничения...");
  btnServ = NoDefaultButton(pnlBottom, "btnServ", "Сервитути...");
  btnShowFloors = NoDefaultButton(pnlBottom, "btnShowFloors", "Ет. схеми");
  SaveBtn = NoDefaultButton(pnlBottom, "SaveBtn", "&Запис");
  // Save is the one button that Enter may press by default; the others were made without
  // auto-default.
  SaveBtn->setDefault(true);
  auto* buttons = new QHBoxLayout;
  // btnPad was made by the PAD panel. Putting it into this layout makes pnlBottom its parent, so
  // it shows and hides with the row.
  for (QPushButton* b : {LocateBtn, ImotPravaBtn, ImotOgrBtn, btnServ, btnShowFloors, gbPadSearch->btnPad})
    buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(SaveBtn);

  auto* column = new QVBoxLayout(pnlBottom);
  column->addLayout(texts);
  column->addLayout(objects);
  column->addLayout(buttons);
  // Grows past 130 pixels when fonts or captions need more. The panel is anchored by its lower
  // edge, so extra height extends it upward.
  const int bottomHeight = std::max(kBottomHeight, pnlBottom->sizeHint().height());
  pnlBottom->setGeometry(kMargin, kDesignHeight - bottomHeight, kFieldsWidth - 2 * kMargin, bottomHeight);

  connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
  connect(LocateBtn, &QPushButton::clicked, this, [this] { LocateBtnClick(); });
  connect(ImotPravaBtn, &QPushButton::clicked, this, [this] { ImotPravaBtnClick(); });
  connect(ImotOgrBtn, &QPushButton::clicked, this, [this] { ImotOgrBtnClick(); });
  connect(btnServ, &QPushButton::clicked, this, [this] { btnServClick(); });
  connect(btnShowFloors, &QPushButton::clicked, this, [this] { btnShowFloorsClick(); });
  connect(AddObektBtn, &QPushButton::clicked, this, [this] { AddObektBtnClick(); });
  connect(ToAppBtn, &QPushButton::clicked, this, [this] { ToAppBtnClick(); });
  connect(ObektToImotBtn, &QPushButton::clicked, this, [this] { ObektToImotBtnClick(); });
  connect(btnDeleteAp, &QPushButton::clicked, this, [this] { btnDeleteApClick(); });
}

// --- loading ---------------------------------------------------------------------------------------------

SheetHost* TImotSDSheetDlg::Window() const { return dynamic_cast<SheetHost*>(HostView); }

// Loads one record, or prepares the empty controls of a group edit. Save goes off first and comes
// back only after the controls match imotId_, so an exception from a read leaves it off. For a
// single record the base row gives the kind, the kind selects the full read, and ShowImotData
// shows the result.
void TImotSDSheetDlg::LoadImot(std::int32_t id) {
  // Set before the mode is tested: in a group edit this is no row ID but the group's code, which
  // InitGroupEdit compares with kGroupLand and SaveGroupEdit casts to ImotGroupMode.
  imotId_ = id;
  shown_ = true;
  // Until a showable record is in the controls, a save would write them onto the wrong row.
  SaveBtn->setEnabled(false);
  if (InGroupMode()) {
    InitGroupEdit();
    SaveBtn->setEnabled(true);
    return;
  }
  TSDImotBaseData number;
  std::int32_t grId = 0;
  CSDImoti& imoti = cadaster_->Imoti();
  imoti.GetImotBase(id, number, &grId);
  const std::uint8_t kind = ImotNumber::GetImotKind(number);
  // Kept for LocateBtnClick, which shows the polygon on request.
  grId_ = grId;
  // A self-contained object has no polygon of its own. The view the user arranged stays as it is:
  // "Покажи..." brings the polygon into view.
  if (kind != ImotNumber::kSelfContained)
    if (SheetHost* window = Window()) MarkImotOnMap(window->Documents(), *Document, grId);
  // A group edit hides these buttons, so they are brought back first; the view of the kind then
  // hides those that do not fit.
  for (QPushButton* b : {LocateBtn, btnDeleteAp, ImotPravaBtn, ImotOgrBtn, btnServ, btnShowFloors}) b->show();
  // A move among the objects loads while the page stays shown.
  gbPadSearch->ShowPadButton();
  // Undoes the third state set by InitGroupEdit, so a single record can be shown as either on or
  // off.
  for (QCheckBox* box : {Field<QCheckBox>(ImotField::kVavod), VavodEndBox()}) box->setTristate(false);
  switch (kind) {
    case ImotNumber::kLand: imoti.GetImotPozemlen(id, records_.land); break;
    case ImotNumber::kBuilding: imoti.GetImotSgrada(id, records_.building); break;
    case ImotNumber::kSelfContained: imoti.GetImotAp(id, records_.object); break;
    default: break;
  }
  // Locate and delete depend on the kind, and the pointer is tested because this runs before the
  // kinds that cannot be edited are turned away.
  if (const ImotKindView* view = KindView(kind)) {
    LocateBtn->setVisible(view->locate);
    btnDeleteAp->setVisible(view->deleteAp);
  }
  // There is no group of fields for these two kinds. Returning here leaves Save off, so the
  // contents of the controls cannot be written to this row.
  if (kind == ImotNumber::kDistrictOnly || kind == ImotNumber::kInvalid) {
    shown_ = false;
    return;
  }
  // Assigned before ShowImotData, which picks the view and the record by kind_.
  kind_ = kind;
  ShowImotData();
  // The number as stored. SaveBtnClick compares the edited one with it to tell whether the
  // property is being renumbered.
  loadedNumber_ = records_.Current(kind_);
  SaveBtn->setEnabled(true);
}

// Fills the fields, then arranges the page for the kind: one group, the list of objects or the way
// back to the property, and the bottom panel under them. kind_ has to be one that KindView knows,
// since its result is dereferenced untested.
void TImotSDSheetDlg::ShowImotData() {
  const ImotKindView& view = *KindView(kind_);
  ShowImotFields(fields_, kind_, records_);
  // Hidden together first, so nothing of the previous kind stays visible when the user moves from
  // a building to one of its objects.
  for (QWidget* w :
       {static_cast<QWidget*>(PozemGB), static_cast<QWidget*>(SgradaGB), static_cast<QWidget*>(ApartamentGB),
        static_cast<QWidget*>(ObektToImotBtn), static_cast<QWidget*>(grpApps)})
    w->hide();
  QGroupBox* group = PozemGB;
  switch (view.group) {
    case ImotGroup::kSgradaGB: group = SgradaGB; break;
    case ImotGroup::kApartamentGB: group = ApartamentGB; break;
    // Only a land record carries an order here, so its fields are filled in this branch.
    case ImotGroup::kPozemGB: ShowOrder(records_.land.regdoc); break;
  }
  grpApps->setVisible(view.apps);
  ObektToImotBtn->setVisible(view.toImot);
  group->show();
  // The groups differ in height, so the panel is placed anew for the one shown.
  pnlBottom->move(pnlBottom->x(), group->y() + group->height() + 1);
  ShowApps();
}

// A zero regdoc means that the property has no order, so the fields are emptied without a read.
void TImotSDSheetDlg::ShowOrder(std::int32_t regdoc) {
  if (regdoc == 0) {
    fields_.order.Clear();
    return;
  }
  TSDCadZapovedData order;
  // Preset before the read, so today's date stands if GetZapoved leaves this member alone.
  order.zapdate = Today();
  cadaster_->Zapovedi().GetZapoved(regdoc, order);
  fields_.order.Show(order);
}

// Prepares empty controls for values that will go to many rows. What the user leaves untouched
// must not be mistaken for a value, hence the third state of the boxes and the cleared date flags.
void TImotSDSheetDlg::InitGroupEdit() {
  const bool land = imotId_ == kGroupLand;
  fields_.common.Clear();
  // These parts identify a single property or object, so one typed value could not hold for a
  // whole selection.
  for (ImotField field : {ImotField::kRaion, ImotField::kImot, ImotField::kSgrada, ImotField::kAp, ImotField::kAddrBlok,
                          ImotField::kAddrVhod, ImotField::kAddrEt, ImotField::kAddrAp})
    fields_.Control(field)->setEnabled(false);
  // No record is loaded to supply the code, so it comes from the document, as it does when the
  // group is saved.
  Field<QLineEdit>(ImotField::kEknm)->setText(QString::number(Document->EKNM));
  for (QWidget* w :
       {static_cast<QWidget*>(PozemGB), static_cast<QWidget*>(SgradaGB), static_cast<QWidget*>(ApartamentGB),
        static_cast<QWidget*>(ObektToImotBtn), static_cast<QWidget*>(grpApps)})
    w->hide();
  QGroupBox* group = land ? PozemGB : SgradaGB;
  if (land) {
    fields_.land.Clear();
    fields_.order.Clear();
    // Undetermined boxes write nothing.
    for (QCheckBox* box : {Field<QCheckBox>(ImotField::kVavod), VavodEndBox()}) {
      box->setTristate(true);
      box->setCheckState(Qt::PartiallyChecked);
    }
    grpApps->show();
    // BuildPozem leaves this field disabled, so a group of land properties has to enable it.
    Field<QLineEdit>(ImotField::kKat)->setEnabled(true);
  } else {
    fields_.building.Clear();
  }
  group->show();
  pnlBottom->move(pnlBottom->x(), group->y() + group->height() + 1);
  // There is no one building here whose objects could be listed.
  cbApps->clear();
  cbApps->setEnabled(false);
  ToAppBtn->setEnabled(false);
  // These commands work on one row or one polygon, through imotId_ or grId_, and imotId_ holds a
  // group code in this mode.
  for (QPushButton* b : {LocateBtn, btnDeleteAp, ImotPravaBtn, ImotOgrBtn, btnServ, btnShowFloors}) b->hide();
  // Set after the pickers took today: only the user's own change writes a date.
  vavodStartSet_ = zapDateSet_ = false;
}

// Refills the list from the number of the record shown. An exception and a missing query end the
// same way, with an empty, disabled combo, so a record can be viewed even when its objects cannot
// be listed.
void TImotSDSheetDlg::ShowApps() {
  cbApps->clear();
  std::unique_ptr<db::Query> apps;
  try {
    apps = cadaster_->Imoti().QueryApartsOfSgrada(records_.Current(kind_));
  } catch (const ESemanticData&) {
    // No list to show: the combo stays off.
  }
  if (!apps) {
    cbApps->setEnabled(false);
    ToAppBtn->setEnabled(false);
    return;
  }
  for (bool row = apps->first(); row && !apps->eof(); row = apps->next()) {
    const QString text = QString("%1.%2.%3.%4")
                             .arg(apps->fieldByName("identm").asInt())
                             .arg(apps->fieldByName("identi").asInt())
                             .arg(apps->fieldByName("identn").asInt())
                             .arg(apps->fieldByName("identa").asInt());
    // The row ID travels with the item as its data. ToAppBtnClick opens the object by this ID and
    // does not parse the text.
    cbApps->addItem(text, QVariant::fromValue(static_cast<int>(apps->fieldByName("id").asInt())));
  }
  cbApps->setEnabled(true);
  ToAppBtn->setEnabled(cbApps->count() > 0);
  // The first object is preselected, so ToAppBtn has a target at once; -1 leaves an empty list
  // without a selection.
  cbApps->setCurrentIndex(cbApps->count() > 0 ? 0 : -1);
}

// --- saving ------------------------------------------------------------------------------------------------

QLineEdit* TImotSDSheetDlg::FieldEdit(ImotField field) const {
  // Gives null when the field has no line edit. Both save methods take null to mean that no field
  // was refused and go on to write.
  return qobject_cast<QLineEdit*>(fields_.Control(field));
}

// Reads the controls once and writes the values to the properties selected on the map. The
// selection is taken at the time of saving, so the user can still change it after the sheet has
// opened.
void TImotSDSheetDlg::SaveGroupEdit() {
  SheetHost* window = Window();
  MapViewCommands* map = window ? window->ActiveMapCommands() : nullptr;
  // Without an active map there is no selection, so the user gets the same message as for an empty
  // one.
  if (!map) {
    MessageBoxes::Show(kNoSelection, "", MessageBoxes::MB_OK);
    return;
  }
  // Read once: a refused value stops the run before anything is written.
  const auto mode = static_cast<ImotGroupMode>(imotId_);
  ImotGroupValues values;
  // A date picker holds some date at any time, so its value cannot tell a chosen date from the
  // preset one. The flags answer for the two dates, and other fields report false.
  const auto touched = [this](ImotField field) {
    return field == ImotField::kVavodStart ? vavodStartSet_ : field == ImotField::kZapDate && zapDateSet_;
  };
  if (QLineEdit* wrong = FieldEdit(ReadImotGroupValues(fields_, mode, touched, values))) {
    boxes::Refuse(wrong);
    return;
  }
  try {
    const int written = SaveImotGroup(*cadaster_, encumbrance::SelectedImoti(*cadaster_, map->Selection()), mode,
                                      values, Document->EKNM, Today());
    // The count is the one SaveImotGroup returned, and the wording follows the mode: land
    // properties or buildings.
    MessageBoxes::Show(semantic::format(mode == ImotGroupMode::kLand ? kLandDone : kBuildingsDone, written), "",
                       MessageBoxes::MB_OK);
  } catch (const ESDImotKeyViolation& e) {
    MessageBoxes::Show(e.what(), "", MessageBoxes::MB_OK);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

// Reads the controls into records_, then hands the record over to SaveImotRecord. A refused field
// stops the run before anything is written and is pointed out to the user.
void TImotSDSheetDlg::SaveBtnClick() {
  // Guards calls made directly, which a disabled button would not have sent.
  if (!SaveBtn->isEnabled()) return;
  if (InGroupMode()) return SaveGroupEdit();
  TSDCadZapovedData order;
  const ImotField refused = ReadImotFields(fields_, kind_, records_, order, Document->EKNM, Today());
  if (QLineEdit* wrong = FieldEdit(refused)) {
    boxes::Refuse(wrong);
    return;
  }
  // Taken after the controls were read, so this is the number as edited.
  const TSDImotBaseData number = records_.Current(kind_);
  // Lets SaveImotRecord put a yes/no question to the user without depending on message boxes
  // itself. Anything but Yes counts as no.
  const auto ask = [](const std::string& caption, const std::string& question) {
    return MessageBoxes::Show(question, caption, MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION) ==
           MessageBoxes::IDYES;
  };
  ImotSaveResult saved;
  try {
    saved = SaveImotRecord(*cadaster_, imotId_, kind_, records_, order, !SameNumber(number, loadedNumber_), ask);
  } catch (const ESDImotKeyViolation& e) {
    MessageBoxes::Show(e.what(), "", MessageBoxes::MB_OK);
    return;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  // Moved forward only after a successful save. After a failure the old number stays, so the next
  // try is still seen as a renumbering; after a success, saving again is not.
  loadedNumber_ = number;
  // SaveImotRecord has returned by now, so these failures are shown one by one without being
  // treated as a failed save.
  for (const std::string& failure : saved.buildingFailures) ShowErrorBox(ESemanticData(failure), kSeverityError);
}

// --- the buttons -----------------------------------------------------------------------------------------

void TImotSDSheetDlg::LocateBtnClick() {
  if (SheetHost* window = Window()) ShowImotOnMap(window->Documents(), *Document, grId_);
}

void TImotSDSheetDlg::ImotPravaBtnClick() {
  if (SheetHost* window = Window()) window->ShowImotPrava(imotId_);
}

void TImotSDSheetDlg::ImotOgrBtnClick() {
  if (SheetHost* window = Window()) window->ShowImotOgr(imotId_);
}

void TImotSDSheetDlg::btnServClick() {
  if (SheetHost* window = Window()) window->ShowImotServ(imotId_);
}

void TImotSDSheetDlg::btnShowFloorsClick() {
  if (SheetHost* window = Window()) window->ShowImotFloors(imotId_);
}

// The shared way to another record for the three buttons that move between a building and its
// objects. After a failed load Save stays off, because LoadImot switches it off before it reads.
void TImotSDSheetDlg::MoveTo(std::int32_t id) {
  try {
    LoadImot(id);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityFatal);
  }
}

// Asks for the new object's number in the number dialog, which adds the row itself, and then moves
// to that row.
void TImotSDSheetDlg::AddObektBtnClick() {
  std::int32_t added = 0;
  try {
    // The constructor throws when the cadastre has no map, so it stands inside the try block.
    TImotSDDlg dialog(this, records_.Current(kind_), *cadaster_);
    if (dialog.exec() != QDialog::Accepted) return;
    added = dialog.NewId();
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  // Outside the try block, as MoveTo reports its own errors.
  MoveTo(added);
}

void TImotSDSheetDlg::ToAppBtnClick() {
  // With nothing selected there is no ID to read, and the item data would convert to 0.
  if (cbApps->currentIndex() < 0) return;
  MoveTo(cbApps->currentData().toInt());
}

void TImotSDSheetDlg::ObektToImotBtnClick() {
  TSDImotBaseData building = records_.Current(kind_);
  building.identa = 0;
  std::int32_t id = 0;
  try {
    // When no row has that number the sheet stays on the object.
    if (!cadaster_->Imoti().FindImotByNumber(building, id)) return;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityFatal);
    return;
  }
  MoveTo(id);
}

void TImotSDSheetDlg::btnDeleteApClick() {
  if (MessageBoxes::Show("Сигурни ли сте че искате да изтриете този самостоятелен обект ?",
                         "Изтриване на самостоятелен обект",
                         MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION) != MessageBoxes::IDYES)
    return;
  try {
    cadaster_->Imoti().DeleteApartment(imotId_);
    // The row is gone: nothing left to save onto.
    SaveBtn->setEnabled(false);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
  if (SheetHost* window = Window()) window->ResetPages();
}

// --- layout ------------------------------------------------------------------------------------------------

void TImotSDSheetDlg::ImotSheetResize() {
  pnlBottom->move(pnlBottom->x(), ImotSheet->height() - pnlBottom->height());
  PozemGB->resize(PozemGB->width(), pnlBottom->y() - PozemGB->y());
  gbPadSearch->resize(gbPadSearch->width(), ImotSheet->height() - 2 * kMargin);
}

bool TImotSDSheetDlg::AdjustHost(QWidget* host) { return gbPadSearch->SizeHost(host); }

// Fits PozemGB to the lower edge of the order group, the last one in the scrolled column, and
// pulls the bottom panel up or down after it. It also serves the other rolling group, whose change
// of height shifts this one.
void TImotSDSheetDlg::gbZapovedMinimize() {
  zapovedBody_->setVisible(!gbZapoved->Minimized());
  QWidget* content = scbPozeml->widget();
  // Hiding the body only marks the layout for later work. Without this call the position measured
  // next would still be the old one.
  content->layout()->activate();
  // mapTo gives the position as scrolled, so the scroll offset is added back. Scrolled by 40, an
  // edge that would stand at 300 is reported at 260, and the sum is 300 again.
  const int bottom =
      gbZapoved->mapTo(PozemGB, QPoint(0, gbZapoved->height())).y() + scbPozeml->verticalScrollBar()->value();
  PozemGB->resize(PozemGB->width(), bottom + kGap);
  pnlBottom->move(pnlBottom->x(), PozemGB->y() + PozemGB->height() + kGap);
  // Applies the new height to the scroll area now, without waiting for the event loop.
  PozemGB->layout()->activate();
}

void TImotSDSheetDlg::gbVyvodMinimize() {
  vyvodBody_->setVisible(!gbVyvod->Minimized());
  // The order group follows right under it (the column's spacing).
  gbZapovedMinimize();
}

// The end date can be edited only while its box is ticked; the date itself is left as it is.
void TImotSDSheetDlg::cbVavodEndClick() {
  Field<QDateEdit>(ImotField::kVavodEnd)->setEnabled(VavodEndBox()->isChecked());
}

QCheckBox* TImotSDSheetDlg::VavodEndBox() const {
  // Works because this field is made with a check box as its caption; the cast is not checked at
  // run time.
  return static_cast<QCheckBox*>(fields_.land.Caption(ImotField::kVavodEnd));
}

// Handles resizing of the page, Space on a rolling group and Enter in the list of objects. The
// resize goes on to the base class as well, while the handled keys stop here.
bool TImotSDSheetDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImotSheet && event->type() == QEvent::Resize) {
    ImotSheetResize();
  } else if ((watched == gbVyvod || watched == gbZapoved) && IsSpace(event)) {
    auto* group = static_cast<TBetterGroupBox*>(watched);
    // The state changes first, because the handler reads Minimized() to decide whether the body
    // shows.
    group->SetMinimized(!group->Minimized());
    if (group->OnMinimize) group->OnMinimize();
    return true;
  } else if (watched == cbApps && sheets::IsEnter(event)) {
    if (ToAppBtn->isEnabled()) ToAppBtnClick();
    // Consumed even while ToAppBtn is off, so Enter in the list does not travel on and set off
    // something else on the sheet.
    return true;
  }
  return CSDViewPageBase::eventFilter(watched, event);
}
