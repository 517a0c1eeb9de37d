// The property sheet. The blocks of the page (the number row, the address, the group of the kind
// and the bottom panel) stand where the layout handlers put them; inside each block a layout
// arranges the controls.
#include "app/semantic/windows/cadastre/imot_sd_sheet_dlg.h"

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

#include "app/semantic/cadastre/dmc_cadaster.h"
#include "app/semantic/cadastre/imot_number.h"
#include "app/semantic/cadastre/sd_cad_static.h"
#include "app/semantic/cadastre/sd_cadaster.h"
#include "app/semantic/cadastre/sd_imoti.h"
#include "app/semantic/cadastre/sd_zapovedi.h"
#include "app/semantic/common/semantic_error.h"
#include "app/semantic/windows/cadastre/imot_sd_dlg.h"
#include "app/semantic/windows/cadastre/ogr_group_save.h"
#include "app/semantic/windows/common/imot_on_map.h"
#include "app/semantic/windows/common/record_boxes.h"
#include "app/semantic/windows/common/sheet_controls.h"
#include "app/semantic/windows/common/sheet_host.h"
#include "app/shell/document/map_document.h"
#include "app/shell/framework/doc_manager.h"
#include "app/shell/framework/doc_view_base.h"
#include "app/shell/helpers/error_box.h"
#include "app/shell/windows/map_view_commands.h"
#include "formkit/better_group_box.h"
#include "formkit/clf_selector.h"
#include "platform/db/query.h"
#include "utils/message_box.h"
#include "utils/qt_text.h"

namespace {

using sheets::Edit;
using sheets::Selector;

// Shows one property for editing, or in a group mode a blank set of controls whose filled-in
// values go to the selected properties. The constructor builds the blocks once; LoadImot reads a
// record into records_ and ShowImotData puts it in the controls. SaveBtnClick takes the controls
// back into records_ and writes them, while the group path runs through InitGroupEdit, GroupTexts
// and SaveGroupEdit. imotId_, kind_ and loadedNumber_ tie a save to the last load, so the save
// button stays off until a load has finished.
constexpr double kVidsRatio = 0.2, kAddressRatio = 0.2, kPozemRatio = 0.25, kWideRatio = 0.3;
constexpr int kDotFontPixels = 24;
constexpr int kMargin = 4, kGap = 5;
constexpr int kTopHeight = 64, kBottomHeight = 130;
constexpr const char* kNoSelection = "Трябва да има избрани имоти";
constexpr const char* kLandDone = "Успешно редактирани %d имота";
constexpr const char* kBuildingsDone = "Успешно редактирани %d сгради";

using sheets::ChosenId;
using sheets::ChosenNumber;
using sheets::DateOf;
using sheets::DayOf;

double Today() { return DayOf(QDate::currentDate()); }

// A zero part of a number means the part is absent: land 12.34, stored with 0 for building and
// object, shows "12", "34" and two empty edits.
QString NonZero(std::int32_t value) { return value == 0 ? QString() : QString::number(value); }
// Unlike NonZero, a stored 0 is shown as "0"; only an empty value leaves the edit blank.
QString Optional(const OptionalInt& value) { return value.IsEmpty() ? QString() : QString::number(value.Value()); }

QLineEdit* NumberEdit(QWidget* parent, const char* name, int length) {
  QLineEdit* edit = Edit(parent, name);
  edit->setMaxLength(length);
  return edit;
}

// The picker always holds some date and starts at today, so a date in it does not prove that the
// user chose one. The group mode tracks that with vavodStartSet_ and zapDateSet_.
QDateEdit* DatePicker(QWidget* parent, const char* name) {
  auto* picker = new QDateEdit(parent);
  picker->setObjectName(name);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat("dd.MM.yyyy");
  picker->setDate(QDate::currentDate());
  return picker;
}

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
  auto* group = new TBetterGroupBox(parent);
  group->setObjectName(name);
  group->setTitle(caption);
  group->SetShowEnableBtn(false);
  group->SetShowMinimizeBtn(true);
  // Reached by Tab; Space rolls it up or down, as its button does.
  group->setFocusPolicy(Qt::TabFocus);
  // Handed out through the reference parameter, so that the minimize handlers can hide the
  // controls and leave the title in view.
  body = new QWidget(group);
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(6, 16, 6, 4);
  layout->addWidget(body);
  return group;
}

// Copies a classifier into the set the selectors use, turning its strings into Qt text. Both id
// and number go along, as the sheet selects and reads these entries by number.
void Fill(const semantic::TClfDataSet& from, TClfDataSet& to) {
  to.SetOptions(coUseNumber);
  for (const semantic::TClfData& e : from.entries)
    to.Add({e.id, e.number, QtText(e.code), QtText(e.prefix), QtText(e.name)});
}

// Builds a key with nothing but the number in it; it suits the sets made by Fill, which are
// switched to numbers.
void SelectNumber(TClfSelector* selector, std::int32_t number) {
  TClfData key;
  key.Number = number;
  selector->SelectClf(key);
}

// Compares the five parts that make up a property's number and ignores the rest of the record.
// SaveBtnClick uses it to tell a renumbering from a plain edit.
bool SameNumber(const TSDImotBaseData& a, const TSDImotBaseData& b) {
  return a.eknm == b.eknm && a.identm == b.identm && a.identi == b.identi && a.identn == b.identn &&
         a.identa == b.identa;
}

// Auto-repeat is left out, so holding Space toggles a group once instead of flapping it, and
// combinations with a modifier key pass through.
bool IsSpace(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && !key->isAutoRepeat();
}

}  // namespace

TImotSDSheetDlg::TImotSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document), cadaster_(CadastreOfDocument(*document).cadaster) {
  ImotSheet = MakePage("ImotSDSheetDlg", "ImotSheet", "Имот", {kDesignWidth, kDesignHeight});
  // Without the shared classifiers the sets stay empty and the page is still built.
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
      Fill(*from, *to);
  }
  // The order matters: the address block sets where the land group starts, the building and object
  // groups copy the land group's place, and the bottom panel takes its PAD button from the panel
  // that BuildPad makes.
  BuildTop();
  BuildAddress();
  BuildPozem();
  BuildSgrada();
  BuildApartament();
  BuildPad();
  BuildBottom();
  // The sheet's own resize event drives the layout of the blocks, which have no common layout
  // manager.
  ImotSheet->installEventFilter(this);
  // Enter in an edit saves, as the default button would; the PAD panel's edits search.
  for (QLineEdit* edit : ImotSheet->findChildren<QLineEdit*>())
    if (!dynamic_cast<TClfSelector*>(edit->parentWidget()) && !gbPadSearch->isAncestorOf(edit))
      connect(edit, &QLineEdit::returnPressed, this, [this] {
        // The return key reaches this handler even while the button is off, so the state is
        // checked here.
        if (SaveBtn->isEnabled()) SaveBtnClick();
      });

  // Nothing to save before a record is shown.
  SaveBtn->setEnabled(false);
  pnlBottom->setFrameShape(QFrame::NoFrame);
  // SetMinimized is followed by the handler by hand, as in eventFilter; the handler is what hides
  // the body and resizes the blocks around it.
  gbZapoved->SetMinimized(true);
  gbZapovedMinimize();
  gbVyvod->SetMinimized(true);
  gbVyvodMinimize();
  // Closes the gap that gbZapovedMinimize leaves between the land group and the bottom panel.
  pnlBottom->move(pnlBottom->x(), PozemGB->y() + PozemGB->height());
}

TImotSDSheetDlg::~TImotSDSheetDlg() = default;

// --- building the page ---------------------------------------------------------------------------------

void TImotSDSheetDlg::BuildTop() {
  auto* top = new QWidget(ImotSheet);
  top->setObjectName("pnlTop");
  // The blocks share the width up to kFieldsWidth, less a margin on both sides; the PAD panel
  // begins at that edge.
  top->setGeometry(kMargin, kMargin, kFieldsWidth - 2 * kMargin, kTopHeight);
  auto* row = new QHBoxLayout(top);
  row->setContentsMargins(0, 0, 0, 0);
  auto column = [&](const QString& caption, QLayout* content) {
    auto* box = new QVBoxLayout;
    box->addWidget(new QLabel(caption, top));
    box->addLayout(content);
    row->addLayout(box);
  };
  EknmEdit = Edit(top, "EknmEdit");
  EknmEdit->setReadOnly(true);
  EknmEdit->setFrame(false);
  // Tab skips the read-only code, while a click still gives it the focus for copying.
  EknmEdit->setFocusPolicy(Qt::ClickFocus);
  EknmEdit->setBackgroundRole(QPalette::Window);
  EknmEdit->setFixedWidth(60);
  auto* eknm = new QHBoxLayout;
  eknm->addWidget(EknmEdit);
  column("ЕКАТТЕ:", eknm);

  edRaion = NumberEdit(top, "edRaion", 4);
  edImot = NumberEdit(top, "edImot", 4);
  edSgrada = NumberEdit(top, "edSgrada", 3);
  edAp = NumberEdit(top, "edAp", 3);
  QFont dotFont = font();
  dotFont.setBold(true);
  dotFont.setPixelSize(kDotFontPixels);
  auto* number = new QHBoxLayout;
  for (QLineEdit* part : {edRaion, edImot, edSgrada, edAp}) {
    // A dot goes before each part but the first, so the four edits read like a written number, for
    // example 12.34.5.6.
    if (part != edRaion) {
      auto* dot = new QLabel(".", top);
      dot->setFont(dotFont);
      number->addWidget(dot);
    }
    part->setFixedWidth(48);
    number->addWidget(part);
  }
  column("Кадастрален номер на имота:", number);

  clfVids = Selector(top, "clfVids", &cdsVids_, kVidsRatio);
  clfVids->setMinimumWidth(260);
  auto* vids = new QHBoxLayout;
  vids->addWidget(clfVids);
  column("Вид собственост:", vids);

  edDocarea = Edit(top, "edDocarea");
  edDocarea->setFixedWidth(110);
  auto* area = new QHBoxLayout;
  area->addWidget(edDocarea);
  area->addWidget(new QLabel("кв. м", top));
  column("Площ по док:", area);
}

void TImotSDSheetDlg::BuildAddress() {
  // The place and street lists belong to the host window. Without a host the selectors are made
  // with no set.
  SheetHost* window = CadastreSheetHost();
  AddrAddGB = ImotGroupBox(ImotSheet, "AddrAddGB", "Адрес");
  clfMestnosti = Selector(AddrAddGB, "clfMestnosti",
                          window ? &window->DictionarySet(SheetHost::Dictionary::kMestnosti) : nullptr, kAddressRatio);
  clfUlici = Selector(AddrAddGB, "clfUlici", window ? &window->DictionarySet(SheetHost::Dictionary::kUlici) : nullptr,
                      kAddressRatio);
  AddrNumEdit = Edit(AddrAddGB, "AddrNumEdit");
  AddrBlokEdit = Edit(AddrAddGB, "AddrBlokEdit");
  AddrVhodEdit = Edit(AddrAddGB, "AddrVhodEdit");
  AddrEtEdit = Edit(AddrAddGB, "AddrEtEdit");
  AddrApEdit = Edit(AddrAddGB, "AddrApEdit");
  // Two rows across the sheet: where, then the parts of the building.
  auto* grid = new QGridLayout(AddrAddGB);
  // Places a caption and, in the next column, its field, so the fields fall in the odd columns.
  const auto cell = [&](int row, int column, const char* caption, QWidget* field, int span = 1) {
    grid->addWidget(new QLabel(caption, AddrAddGB), row, column);
    grid->addWidget(field, row, column + 1, 1, span);
  };
  cell(0, 0, "Местност/Квартал:", clfMestnosti);
  cell(1, 0, "Улица:", clfUlici);
  cell(0, 2, "Номер:", AddrNumEdit);
  // The field spans columns 5 to 7 and so covers the width of the floor, the caption and the flat
  // in the row below.
  cell(0, 4, "Блок:", AddrBlokEdit, 3);
  cell(1, 2, "Вход:", AddrVhodEdit);
  cell(1, 4, "Етаж:", AddrEtEdit);
  cell(1, 6, "Ап:", AddrApEdit);
  grid->setColumnStretch(1, 3);
  for (const int column : {3, 5, 7}) grid->setColumnStretch(column, 1);
  const int top = kMargin + kTopHeight + kGap;
  // The height comes from the finished grid, and BuildPozem reads it to find its own top edge; the
  // controls must be in place before this line.
  AddrAddGB->setGeometry(kMargin, top, kFieldsWidth - 2 * kMargin, AddrAddGB->sizeHint().height());
}

void TImotSDSheetDlg::BuildPozem() {
  SheetHost* window = CadastreSheetHost();
  PozemGB = ImotGroupBox(ImotSheet, "PozemGB", "Поземлен имот");
  scbPozeml = new QScrollArea(PozemGB);
  scbPozeml->setObjectName("scbPozeml");
  scbPozeml->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scbPozeml->setFrameShape(QFrame::NoFrame);
  scbPozeml->setWidgetResizable(true);
  (new QVBoxLayout(PozemGB))->addWidget(scbPozeml);
  // Made without a parent; setWidget at the end gives it to the scroll area, which then owns it.
  auto* content = new QWidget;
  content->setObjectName("scbPozemlContent");
  auto* fields = new QFormLayout;
  clfVidt = Selector(content, "clfVidt", &cdsVidt_, kPozemRatio);
  clfNtp = Selector(content, "clfNtp", &cdsNtp_, kPozemRatio);
  clfVidt_n14 = Selector(content, "clfVidt_n14", &cdsVidt_n14_, kPozemRatio);
  clfNtp_n14 = Selector(content, "clfNtp_n14", &cdsNtp_n14_, kPozemRatio);
  KatEdit = Edit(content, "KatEdit");
  // Off until a land property or the land group mode is shown. Texts passes the state on as
  // katEnabled together with the text.
  KatEdit->setEnabled(false);
  edKvartal = Edit(content, "edKvartal");
  edParcel = Edit(content, "edParcel");
  clfZakon = Selector(content, "clfZakon", &cdsZakon_, kWideRatio);
  clfWtype = Selector(content, "clfWtype", &cdsWtype_, kWideRatio);
  fields->addRow("Вид територия (нар. №5):", clfVidt);
  fields->addRow("Начин на трайно ползване (нар. №5):", clfNtp);
  fields->addRow("Вид територия (нар. №14):", clfVidt_n14);
  fields->addRow("Начин на трайно ползване (нар. №14):", clfNtp_n14);
  fields->addRow("Категория: ", KatEdit);
  fields->addRow("Квартал:", edKvartal);
  fields->addRow("Парцел:", edParcel);
  fields->addRow("Закон:", clfZakon);
  fields->addRow("Възстановяване:", clfWtype);

  // A reference to the member, so that RollingGroup stores the body where gbVyvodMinimize later
  // finds it. The order group below does the same with zapovedBody_.
  QWidget*& vyvod = vyvodBody_;
  gbVyvod = RollingGroup(content, "gbVyvod", "Въвод във владение", vyvod);
  VavodChB = new QCheckBox("Въвод", vyvod);
  VavodChB->setObjectName("VavodChB");
  dtpVavodStart = DatePicker(vyvod, "dtpVavodStart");
  cbVavodEnd = new QCheckBox("Крайна дата:", vyvod);
  cbVavodEnd->setObjectName("cbVavodEnd");
  dtpVavodEnd = DatePicker(vyvod, "dtpVavodEnd");
  // dateChanged also fires when code sets a different date, so the flag alone does not prove a
  // user's choice. InitGroupEdit clears it after filling the pickers.
  connect(dtpVavodStart, &QDateEdit::dateChanged, this, [this] { vavodStartSet_ = true; });
  // clicked comes from the user and not from setChecked, so the code that fills the box has to
  // switch the end date picker itself.
  connect(cbVavodEnd, &QCheckBox::clicked, this, [this] { cbVavodEndClick(); });
  auto* vyvodForm = new QFormLayout(vyvod);
  vyvodForm->setContentsMargins(0, 0, 0, 0);
  vyvodForm->addRow(VavodChB);
  vyvodForm->addRow("Нач. дата:", dtpVavodStart);
  vyvodForm->addRow(cbVavodEnd, dtpVavodEnd);
  gbVyvod->OnMinimize = [this] { gbVyvodMinimize(); };

  QWidget*& zapoved = zapovedBody_;
  gbZapoved = RollingGroup(content, "gbZapoved", "Заповед", zapoved);
  edZapNom = Edit(zapoved, "edZapNom");
  clfIzdatel = Selector(zapoved, "clfIzdatel",
                        window ? &window->DictionarySet(SheetHost::Dictionary::kIzdateli) : nullptr, kWideRatio);
  dtpZapDate = DatePicker(zapoved, "dtpZapDate");
  connect(dtpZapDate, &QDateEdit::dateChanged, this, [this] { zapDateSet_ = true; });
  auto* zapovedForm = new QFormLayout(zapoved);
  zapovedForm->setContentsMargins(0, 0, 0, 0);
  zapovedForm->addRow("Номер: ", edZapNom);
  zapovedForm->addRow("Издател: ", clfIzdatel);
  zapovedForm->addRow("Дата: ", dtpZapDate);
  gbZapoved->OnMinimize = [this] { gbZapovedMinimize(); };
  // Lets eventFilter see the Space key on the two group boxes.
  for (TBetterGroupBox* group : {gbVyvod, gbZapoved}) group->installEventFilter(this);

  auto* column = new QVBoxLayout(content);
  column->setSpacing(kGap);
  column->addLayout(fields);
  column->addWidget(gbVyvod);
  column->addWidget(gbZapoved);
  // Takes up the spare height, so the groups stay right under the fields when the scroll area is
  // taller than its content.
  column->addStretch();
  scbPozeml->setWidget(content);
  const int top = AddrAddGB->y() + AddrAddGB->height() + kGap;
  // Fills the space from the address block down to the strip of kBottomHeight kept for the bottom
  // panel.
  PozemGB->setGeometry(kMargin, top, kFieldsWidth - 2 * kMargin, kDesignHeight - kBottomHeight - top);
  PozemGB->hide();
}

void TImotSDSheetDlg::BuildSgrada() {
  SgradaGB = ImotGroupBox(ImotSheet, "SgradaGB", "Сграда");
  clfConstr = Selector(SgradaGB, "clfConstr", &cdsConstr_, kPozemRatio);
  clfFunc = Selector(SgradaGB, "clfFunc", &cdsFunc_, kPozemRatio);
  clfFunc_n14 = Selector(SgradaGB, "clfFunc_n14", &cdsFunc_n14_, kPozemRatio);
  GodEdit = Edit(SgradaGB, "GodEdit");
  EtEdit = Edit(SgradaGB, "EtEdit");
  Et1Edit = Edit(SgradaGB, "Et1Edit");
  BrPomEdit = Edit(SgradaGB, "BrPomEdit");
  // The classifiers on the left, the counts on the right.
  auto* grid = new QGridLayout(SgradaGB);
  const std::pair<const char*, QWidget*> left[] = {{"Конструктивни характеристики:", clfConstr},
                                                   {"Функц. предназначение (нар. №5):", clfFunc},
                                                   {"Функц. предназначение (нар. №14):", clfFunc_n14}};
  const std::pair<const char*, QWidget*> right[] = {{"Година на построяване:", GodEdit},
                                                    {"Надземни етажи : ", EtEdit},
                                                    {"Подземни етажи : ", Et1Edit},
                                                    {"Самост. помещения : ", BrPomEdit}};
  // The two sides have different lengths, three classifiers and four edits, hence the separate
  // loops; the last row has only its right half.
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(new QLabel(left[row].first, SgradaGB), row, 0);
    grid->addWidget(left[row].second, row, 1);
  }
  for (int row = 0; row < 4; ++row) {
    grid->addWidget(new QLabel(right[row].first, SgradaGB), row, 2);
    grid->addWidget(right[row].second, row, 3);
  }
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(3, 1);
  // Takes over the land group's corner and width, since one of the three groups is shown at a
  // time. Its height is its own.
  SgradaGB->setGeometry(PozemGB->x(), PozemGB->y(), PozemGB->width(), SgradaGB->sizeHint().height());
  SgradaGB->hide();
}

void TImotSDSheetDlg::BuildApartament() {
  ApartamentGB = ImotGroupBox(ImotSheet, "ApartamentGB", "Апартамент");
  clfPrednaz = Selector(ApartamentGB, "clfPrednaz", &cdsPrednaz_, kWideRatio);
  BrEtEdit = Edit(ApartamentGB, "BrEtEdit");
  auto* form = new QFormLayout(ApartamentGB);
  form->addRow("Предназначение : ", clfPrednaz);
  form->addRow("Брой етажи : ", BrEtEdit);
  ApartamentGB->setGeometry(PozemGB->x(), PozemGB->y(), PozemGB->width(), ApartamentGB->sizeHint().height());
  ApartamentGB->hide();
}

void TImotSDSheetDlg::BuildPad() {
  gbPadSearch = new TPadSearchPanel(padfill::PadSheet::kImot, *cadaster_, *this, ImotSheet);
  // Asked at the time of the search and not copied now, because kind_ changes with each record
  // shown.
  gbPadSearch->ImotKind = [this] { return static_cast<int>(kind_); };
  gbPadSearch->move(kFieldsWidth, kMargin);
  gbPadSearch->resize(gbPadSearch->width(), kDesignHeight - 2 * kMargin);
}

void TImotSDSheetDlg::BuildBottom() {
  pnlBottom = new QFrame(ImotSheet);
  pnlBottom->setObjectName("pnlBottom");
  pnlBottom->setFrameShape(QFrame::Panel);
  pnlBottom->setFrameShadow(QFrame::Raised);
  CommentEdit = Edit(pnlBottom, "CommentEdit");
  edOldIdent = Edit(pnlBottom, "edOldIdent");
  auto* texts = new QHBoxLayout;
  texts->addWidget(new QLabel("Коментар:", pnlBottom));
  texts->addWidget(CommentEdit, 2);
  texts->addWidget(new QLabel("Стар кадастрален номер:", pnlBottom));
  texts->addWidget(edOldIdent, 1);

  grpApps = ImotGroupBox(pnlBottom, "grpApps", "Самостоятелни обекти:");
  cbApps = new QComboBox(grpApps);
  cbApps->setObjectName("cbApps");
  cbApps->setMinimumWidth(120);
  // Enter in the list opens the chosen object; without the filter the key could go on to the
  // default save button.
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
  // Marks saving as the dialog's default action. The other buttons made here have autoDefault off,
  // so they do not take that role when focused.
  SaveBtn->setDefault(true);
  auto* buttons = new QHBoxLayout;
  // The PAD button is created by the search panel but placed in this row, and the layout moves it
  // under pnlBottom.
  for (QPushButton* b : {LocateBtn, ImotPravaBtn, ImotOgrBtn, btnServ, btnShowFloors, gbPadSearch->btnPad})
    buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(SaveBtn);

  auto* column = new QVBoxLayout(pnlBottom);
  column->addLayout(texts);
  column->addLayout(objects);
  column->addLayout(buttons);
  // A large font can make the content taller than planned. If the hint is 150 the panel becomes
  // 150 high and starts 150 above the design's lower edge; below 130 it stays at 130.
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

void TImotSDSheetDlg::LoadImot(std::int32_t id) {
  // Set before anything is read, because the group modes are passed in as ids too and
  // InitGroupEdit and SaveGroupEdit tell the mode from this member.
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
  // A failed read throws out of here with the save button still off; MoveTo is one caller that
  // reports it.
  imoti.GetImotBase(id, number, &grId);
  const std::uint8_t kind = ImotNumber::GetImotKind(number);
  // Kept for the locate button, which goes to the same map object later.
  grId_ = grId;
  // A self-contained object has no polygon of its own.
  if (kind != ImotNumber::kSelfContained)
    if (SheetHost* window = Window()) ShowImotOnMap(window->Documents(), *Document, grId);
  // Undoes the hiding done by InitGroupEdit; the view of the kind then decides about two of them.
  for (QPushButton* b : {LocateBtn, btnDeleteAp, ImotPravaBtn, ImotOgrBtn, btnServ, btnShowFloors}) b->show();
  // A move among the objects loads while the page stays shown.
  gbPadSearch->ShowPadButton();
  // The group mode gives these boxes a third state. For a single record they must be plain yes or
  // no, as Texts reads them with isChecked.
  VavodChB->setTristate(false);
  cbVavodEnd->setTristate(false);
  // Reads the full record into the member of its own kind; the later steps reach it through
  // records_.Current or directly.
  switch (kind) {
    case ImotNumber::kLand: imoti.GetImotPozemlen(id, records_.land); break;
    case ImotNumber::kBuilding: imoti.GetImotSgrada(id, records_.building); break;
    case ImotNumber::kSelfContained: imoti.GetImotAp(id, records_.object); break;
    default: break;
  }
  if (const ImotKindView* view = KindView(kind)) {
    LocateBtn->setVisible(view->locate);
    btnDeleteAp->setVisible(view->deleteAp);
  }
  // These numbers name nothing the sheet can edit. It returns with shown_ false and the save
  // button off, and kind_ still tells the kind shown before.
  if (kind == ImotNumber::kDistrictOnly || kind == ImotNumber::kInvalid) {
    shown_ = false;
    return;
  }
  // Must be set before ShowImotData, which picks the view and the record by it.
  kind_ = kind;
  ShowImotData();
  // The number as stored, against which a save checks whether the user renumbered the property.
  loadedNumber_ = records_.Current(kind_);
  SaveBtn->setEnabled(true);
}

void TImotSDSheetDlg::ShowImotData() {
  // Dereferenced without a test: kind_ must be one that has a view. LoadImot returns early for the
  // kinds it cannot show.
  const ImotKindView& view = *KindView(kind_);
  const TSDImotCommonData& d = records_.Current(kind_);
  QLineEdit* const parts[] = {edRaion, edImot, edSgrada, edAp};
  // The view of the kind says which parts of the number may be edited.
  for (int p = 0; p < 4; ++p) parts[p]->setEnabled(view.numberEnabled[p]);
  edRaion->setText(QString::number(d.identm));
  edImot->setText(QString::number(d.identi));
  edSgrada->setText(NonZero(d.identn));
  edAp->setText(NonZero(d.identa));
  EknmEdit->setText(QString::number(d.eknm));
  // The special "no entry" value is treated like 0, so a property without a place or street
  // reaches the selector in one form.
  sheets::Select(clfMestnosti, d.mestnost == kNoDictionaryEntry ? 0 : d.mestnost);
  sheets::Select(clfUlici, d.ulic == kNoDictionaryEntry ? 0 : d.ulic);
  SelectNumber(clfVids, d.vids);
  AddrNumEdit->setText(QtText(d.addrnum));
  // Fifteen significant digits keep the area as stored. Qt's default of six would show 1234567.8
  // as 1.23457e+06, and the next save would take that text back.
  edDocarea->setText(QString::number(d.docarea, 'g', 15));
  AddrBlokEdit->setEnabled(view.blok);
  AddrVhodEdit->setEnabled(view.vhod);
  AddrEtEdit->setEnabled(view.et);
  AddrApEdit->setEnabled(view.ap);
  // A disabled edit shows nothing rather than the previous property's value.
  AddrBlokEdit->setText(view.blok ? QtText(d.addrblok) : QString());
  AddrVhodEdit->setText(view.vhod ? QtText(d.addrvhod) : QString());
  AddrEtEdit->setText(view.et ? QString::number(d.addret) : QString());
  AddrApEdit->setText(view.ap ? QtText(d.addrap) : QString());

  // The groups are hidden first and one is shown at the end, so a move from a building to one of
  // its objects does not leave two groups on top of each other.
  for (QWidget* w :
       {static_cast<QWidget*>(PozemGB), static_cast<QWidget*>(SgradaGB), static_cast<QWidget*>(ApartamentGB),
        static_cast<QWidget*>(ObektToImotBtn), static_cast<QWidget*>(grpApps)})
    w->hide();
  QGroupBox* group = PozemGB;
  switch (view.group) {
    case ImotGroup::kSgradaGB: {
      group = SgradaGB;
      const TSDImotSgradaData& b = records_.building;
      SelectNumber(clfConstr, b.constr);
      SelectNumber(clfFunc, b.func);
      SelectNumber(clfFunc_n14, b.func_n14);
      GodEdit->setText(DateToYear(b.god));
      EtEdit->setText(QString::number(b.et));
      Et1Edit->setText(QString::number(b.et1));
      BrPomEdit->setText(QString::number(b.brpom));
      break;
    }
    case ImotGroup::kApartamentGB: {
      group = ApartamentGB;
      const TSDImotApData& o = records_.object;
      BrEtEdit->setText(QString::number(o.bret));
      SelectNumber(clfPrednaz, o.prednaz);
      break;
    }
    case ImotGroup::kPozemGB: {
      const TSDImotPozemlenData& l = records_.land;
      SelectNumber(clfVidt, l.vidt);
      SelectNumber(clfVidt_n14, l.vidt_n14);
      SelectNumber(clfNtp, l.ntp);
      SelectNumber(clfNtp_n14, l.ntp_n14);
      // A record that does not say is shown as unchecked.
      VavodChB->setChecked(!l.vavod.IsEmpty() && l.vavod.Value());
      if (!l.regdate.IsEmpty()) dtpVavodStart->setDate(DateOf(l.regdate.Value()));
      SelectNumber(clfWtype, l.wtype);
      cbVavodEnd->setChecked(!l.enddate.IsEmpty());
      // Without an end date the picker shows today but is disabled, and Texts then leaves the date
      // out because the box is clear.
      dtpVavodEnd->setDate(l.enddate.IsEmpty() ? QDate::currentDate() : DateOf(l.enddate.Value()));
      dtpVavodEnd->setEnabled(!l.enddate.IsEmpty());
      KatEdit->setEnabled(true);
      KatEdit->setText(QString::number(l.kat));
      // The order lives in its own table and the land record holds just its id.
      ShowOrder(l.regdoc);
      edKvartal->setText(Optional(l.kvartal));
      edParcel->setText(Optional(l.parcel));
      SelectNumber(clfZakon, l.zakon);
      break;
    }
  }
  grpApps->setVisible(view.apps);
  ObektToImotBtn->setVisible(view.toImot);
  group->show();
  // The groups differ in height, so the bottom panel moves up to whichever is shown.
  pnlBottom->move(pnlBottom->x(), group->y() + group->height() + 1);
  ShowApps();
  CommentEdit->setText(QtText(d.comment));
  edOldIdent->setText(QtText(d.oldident));
}

void TImotSDSheetDlg::ShowOrder(std::int32_t regdoc) {
  // An id of 0 means the property has no order; the fields are cleared and the table is not read.
  if (regdoc == 0) {
    edZapNom->clear();
    dtpZapDate->setDate(QDate::currentDate());
    clfIzdatel->UnselectClf();
    return;
  }
  TSDCadZapovedData order;
  order.zapdate = Today();
  // Throws when the order cannot be read. The load then ends early, and the save button stays off
  // with the sheet half filled.
  cadaster_->Zapovedi().GetZapoved(regdoc, order);
  edZapNom->setText(QtText(order.zapnum));
  dtpZapDate->setDate(DateOf(order.zapdate));
  sheets::Select(clfIzdatel, order.izdatel);
}

void TImotSDSheetDlg::InitGroupEdit() {
  // Two modes exist, and whatever is not the land mode is treated as the building mode.
  const bool land = imotId_ == kGroupLand;
  // The number identifies a single property, so a group run neither shows nor changes it.
  for (QLineEdit* part : {edRaion, edImot, edSgrada, edAp}) {
    part->clear();
    part->setEnabled(false);
  }
  // With no record to take it from, the code of the settlement comes from the map document.
  EknmEdit->setText(QString::number(Document->EKNM));
  // In a group mode a blank control stands for "leave the stored value", so everything starts
  // blank rather than with some property's data.
  for (TClfSelector* selector : {clfMestnosti, clfUlici, clfVids}) selector->UnselectClf();
  for (QLineEdit* edit : {AddrNumEdit, edDocarea, CommentEdit, edOldIdent}) edit->clear();
  // These parts of the address are not among the values a group run writes, so they are switched
  // off.
  for (QLineEdit* edit : {AddrBlokEdit, AddrVhodEdit, AddrEtEdit, AddrApEdit}) {
    edit->clear();
    edit->setEnabled(false);
  }
  for (QWidget* w :
       {static_cast<QWidget*>(PozemGB), static_cast<QWidget*>(SgradaGB), static_cast<QWidget*>(ApartamentGB),
        static_cast<QWidget*>(ObektToImotBtn), static_cast<QWidget*>(grpApps)})
    w->hide();
  QGroupBox* group = land ? PozemGB : SgradaGB;
  if (land) {
    for (TClfSelector* selector : {clfVidt, clfVidt_n14, clfNtp, clfNtp_n14, clfWtype, clfIzdatel, clfZakon})
      selector->UnselectClf();
    for (QCheckBox* box : {VavodChB, cbVavodEnd}) {
      // The third state is how the user leaves a yes/no value alone: GroupTexts gives no value for
      // it, and the run keeps what each property has.
      box->setTristate(true);
      box->setCheckState(Qt::PartiallyChecked);
    }
    dtpVavodEnd->setEnabled(false);
    for (QDateEdit* picker : {dtpVavodStart, dtpVavodEnd, dtpZapDate}) picker->setDate(QDate::currentDate());
    grpApps->show();
    KatEdit->setEnabled(true);
    for (QLineEdit* edit : {KatEdit, edZapNom, edKvartal, edParcel}) edit->clear();
  } else {
    for (TClfSelector* selector : {clfConstr, clfFunc, clfFunc_n14}) selector->UnselectClf();
    for (QLineEdit* edit : {GodEdit, EtEdit, Et1Edit, BrPomEdit}) edit->clear();
  }
  group->show();
  pnlBottom->move(pnlBottom->x(), group->y() + group->height() + 1);
  cbApps->clear();
  cbApps->setEnabled(false);
  ToAppBtn->setEnabled(false);
  // These buttons act on one property by its id, and here imotId_ holds a mode instead.
  for (QPushButton* b : {LocateBtn, btnDeleteAp, ImotPravaBtn, ImotOgrBtn, btnServ, btnShowFloors}) b->hide();
  // Set after the pickers took today: only the user's own change writes a date.
  vavodStartSet_ = zapDateSet_ = false;
}

void TImotSDSheetDlg::ShowApps() {
  // Emptied before the query, so a failure cannot leave the previous property's objects in the
  // list.
  cbApps->clear();
  std::unique_ptr<db::Query> apps;
  try {
    // A failure is swallowed here, which leaves the pointer null and the list disabled; the rest
    // of the record still loads.
    apps = cadaster_->Imoti().QueryApartsOfSgrada(records_.Current(kind_));
  } catch (const ESemanticData&) {
    // No list to show: the combo stays off.
  }
  if (!apps) {
    cbApps->setEnabled(false);
    ToAppBtn->setEnabled(false);
    return;
  }
  // Stops when a step reports no row or the end is reached; an empty result does not enter the
  // loop.
  for (bool row = apps->first(); row && !apps->eof(); row = apps->next()) {
    const QString text = QString("%1.%2.%3.%4")
                             .arg(apps->fieldByName("identm").asInt())
                             .arg(apps->fieldByName("identi").asInt())
                             .arg(apps->fieldByName("identn").asInt())
                             .arg(apps->fieldByName("identa").asInt());
    // The row id travels with the text as item data, and ToAppBtnClick loads by it without parsing
    // the number.
    cbApps->addItem(text, QVariant::fromValue(static_cast<int>(apps->fieldByName("id").asInt())));
  }
  cbApps->setEnabled(true);
  // An empty list keeps the combo usable but the go-to button off, with -1 as its index.
  ToAppBtn->setEnabled(cbApps->count() > 0);
  cbApps->setCurrentIndex(cbApps->count() > 0 ? 0 : -1);
}

// --- saving ------------------------------------------------------------------------------------------------

void TImotSDSheetDlg::ReadControls(ImotControlTexts& t) const {
  // Collects what both ways of saving need, as raw texts, and leaves the checking to the code that
  // takes them. Controls of the hidden groups are read too; the receiver picks by kind or mode.
  // Places, streets and issuers go by id, classifiers by number.
  t.mestnost = ChosenId(clfMestnosti);
  t.ulic = ChosenId(clfUlici);
  t.addrnum = AddrNumEdit->text();
  t.comment = CommentEdit->text();
  t.oldident = edOldIdent->text();
  t.vids = ChosenNumber(clfVids);
  t.docarea = edDocarea->text();
  t.constr = ChosenNumber(clfConstr);
  t.func = ChosenNumber(clfFunc);
  t.func_n14 = ChosenNumber(clfFunc_n14);
  t.god = GodEdit->text();
  t.et = EtEdit->text();
  t.et1 = Et1Edit->text();
  t.brpom = BrPomEdit->text();
  t.vidt = ChosenNumber(clfVidt);
  t.vidt_n14 = ChosenNumber(clfVidt_n14);
  t.ntp = ChosenNumber(clfNtp);
  t.ntp_n14 = ChosenNumber(clfNtp_n14);
  t.wtype = ChosenNumber(clfWtype);
  t.zakon = ChosenNumber(clfZakon);
  t.kat = KatEdit->text();
  t.kvartal = edKvartal->text();
  t.parcel = edParcel->text();
  t.zapnom = edZapNom->text();
  t.izdatel = ChosenId(clfIzdatel);
}

ImotSheetTexts TImotSDSheetDlg::Texts() const {
  // The picture of the sheet for a single record. In contrast to GroupTexts, the start and order
  // dates go along whether or not the user touched them.
  ImotSheetTexts t;
  ReadControls(t);
  t.raion = edRaion->text();
  t.imot = edImot->text();
  t.sgrada = edSgrada->text();
  t.ap = edAp->text();
  t.addrblok = AddrBlokEdit->text();
  t.addrvhod = AddrVhodEdit->text();
  t.addret = AddrEtEdit->text();
  t.addrap = AddrApEdit->text();
  t.bret = BrEtEdit->text();
  t.prednaz = ChosenNumber(clfPrednaz);
  t.vavod = VavodChB->isChecked();
  t.katEnabled = KatEdit->isEnabled();
  t.vavodStart = DayOf(dtpVavodStart->date());
  // Left empty when the box is clear, which is how a record without an end date is told from one
  // with a date.
  if (cbVavodEnd->isChecked()) t.vavodEnd = DayOf(dtpVavodEnd->date());
  t.zapdate = DayOf(dtpZapDate->date());
  return t;
}

// Maps a refused field to the edit to point at. kNone gives null, so the callers read a null edit
// as "nothing was refused".
QLineEdit* TImotSDSheetDlg::FieldEdit(ImotField field) const {
  switch (field) {
    case ImotField::kRaion: return edRaion;
    case ImotField::kImot: return edImot;
    case ImotField::kSgrada: return edSgrada;
    case ImotField::kAp: return edAp;
    case ImotField::kAddrEt: return AddrEtEdit;
    case ImotField::kDocarea: return edDocarea;
    case ImotField::kGod: return GodEdit;
    case ImotField::kEt: return EtEdit;
    case ImotField::kEt1: return Et1Edit;
    case ImotField::kBrPom: return BrPomEdit;
    case ImotField::kBrEt: return BrEtEdit;
    case ImotField::kKat: return KatEdit;
    case ImotField::kParcel: return edParcel;
    case ImotField::kNone: break;
  }
  return nullptr;
}

ImotGroupTexts TImotSDSheetDlg::GroupTexts() const {
  ImotGroupTexts t;
  ReadControls(t);
  t.vavod = sheets::BoxState(VavodChB);
  // A date the user did not pick is left out; otherwise each property of the run would receive
  // today's date.
  if (vavodStartSet_) t.vavodStart = DayOf(dtpVavodStart->date());
  // Three cases: an undetermined box sets nothing, a checked one sets the picker's date, and a
  // clear one sets an inner empty value. The last is not the same as the first: it erases the
  // stored end date.
  if (const std::optional<bool> end = sheets::BoxState(cbVavodEnd))
    t.vavodEnd = *end ? std::optional<TDateTime>(DayOf(dtpVavodEnd->date())) : std::nullopt;
  if (zapDateSet_) t.zapdate = DayOf(dtpZapDate->date());
  return t;
}

void TImotSDSheetDlg::SaveGroupEdit() {
  SheetHost* window = Window();
  // The properties to change are the ones selected in the active map view, so without such a view
  // there is nothing to work on.
  auto* map = dynamic_cast<MapViewCommands*>(window ? window->Documents().GetActiveMapView() : nullptr);
  if (!map) {
    MessageBoxes::Show(kNoSelection, "", MessageBoxes::MB_OK);
    return;
  }
  // Read once: a refused value stops the run before anything is written.
  const auto mode = static_cast<ImotGroupMode>(imotId_);
  ImotGroupValues values;
  if (QLineEdit* wrong = FieldEdit(ReadImotGroupValues(GroupTexts(), mode, values))) {
    boxes::Refuse(wrong);
    return;
  }
  try {
    // The selection is turned into property ids, and the run itself passes over the other kind.
    // Today's day number dates a new order when the user chose no date.
    const int written = SaveImotGroup(*cadaster_, encumbrance::SelectedImoti(*cadaster_, map->Selection()), mode,
                                      values, Document->EKNM, Today());
    // The count covers the properties of the mode's kind, so it can be smaller than the selection.
    MessageBoxes::Show(semantic::format(mode == ImotGroupMode::kLand ? kLandDone : kBuildingsDone, written), "",
                       MessageBoxes::MB_OK);
  } catch (const ESDImotKeyViolation& e) {
    MessageBoxes::Show(e.what(), "", MessageBoxes::MB_OK);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TImotSDSheetDlg::SaveBtnClick() {
  // Checked again because the method is reached by more ways than the button itself.
  if (!SaveBtn->isEnabled()) return;
  if (InGroupMode()) return SaveGroupEdit();
  TSDCadZapovedData order;
  // Carries the texts into records_ and the order's fields into `order`. A refused field ends the
  // save here, before the database is touched.
  const ImotField refused = TakeImotFields(Texts(), kind_, records_, order, Document->EKNM, Today());
  if (QLineEdit* wrong = FieldEdit(refused)) {
    boxes::Refuse(wrong);
    return;
  }
  // Copied after the controls were taken in, so this is the number as edited, while loadedNumber_
  // is still the one last loaded or saved.
  const TSDImotBaseData number = records_.Current(kind_);
  // Gives the saving code a yes/no question without making it depend on the message box; anything
  // but Yes counts as no.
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
  // Moved on only after a successful save. If 12.34 is changed to 12.35 and the save fails,
  // loadedNumber_ stays 12.34 and the next try still counts as a renumbering.
  loadedNumber_ = number;
  // Failures for single buildings come back as texts and not as an exception, so they are reported
  // one by one after the save returned.
  for (const std::string& failure : saved.buildingFailures) ShowErrorBox(ESemanticData(failure), kSeverityError);
}

// --- the buttons -----------------------------------------------------------------------------------------

void TImotSDSheetDlg::LocateBtnClick() {
  // Uses the map object remembered by LoadImot, so no table is read for it.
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

void TImotSDSheetDlg::MoveTo(std::int32_t id) {
  try {
    // LoadImot switches saving off before it reads, so after a failed move the sheet cannot write
    // the old controls onto the new id.
    LoadImot(id);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityFatal);
  }
}

void TImotSDSheetDlg::AddObektBtnClick() {
  std::int32_t added = 0;
  try {
    // The dialog starts from the record on the sheet, so it knows the building or property the new
    // object belongs to.
    TImotSDDlg dialog(this, records_.Current(kind_), *cadaster_);
    if (dialog.exec() != QDialog::Accepted) return;
    added = dialog.NewId();
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  // Outside the try, as MoveTo reports its own failures.
  MoveTo(added);
}

void TImotSDSheetDlg::ToAppBtnClick() {
  // With no current item there is no id to load.
  if (cbApps->currentIndex() < 0) return;
  MoveTo(cbApps->currentData().toInt());
}

void TImotSDSheetDlg::ObektToImotBtnClick() {
  TSDImotBaseData building = records_.Current(kind_);
  building.identa = 0;
  std::int32_t id = 0;
  try {
    // When no such building is found the sheet stays on the object.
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
  // The panel is moved first because the next line measures up to its new top. With a sheet 600
  // high and a panel of 130 it lands at 470, and a land group starting at 180 becomes 290 high.
  pnlBottom->move(pnlBottom->x(), ImotSheet->height() - pnlBottom->height());
  PozemGB->resize(PozemGB->width(), pnlBottom->y() - PozemGB->y());
  gbPadSearch->resize(gbPadSearch->width(), ImotSheet->height() - 2 * kMargin);
}

bool TImotSDSheetDlg::AdjustHost(QWidget* host) { return gbPadSearch->SizeHost(host); }

void TImotSDSheetDlg::gbZapovedMinimize() {
  // Hiding the body also takes its controls out of the Tab order.
  zapovedBody_->setVisible(!gbZapoved->Minimized());
  QWidget* content = scbPozeml->widget();
  // Applies the pending layout at once; otherwise the positions read below would be those from
  // before the group was rolled up or down.
  content->layout()->activate();
  // The mapped position depends on how far the area is scrolled, so the scroll value is added
  // back: an edge seen at 260 with the bar at 40 lies at 300 in the unscrolled content.
  const int bottom =
      gbZapoved->mapTo(PozemGB, QPoint(0, gbZapoved->height())).y() + scbPozeml->verticalScrollBar()->value();
  PozemGB->resize(PozemGB->width(), bottom + kGap);
  pnlBottom->move(pnlBottom->x(), PozemGB->y() + PozemGB->height() + kGap);
  // Makes the scroll area follow the group's new height now and not at the next pass of the event
  // loop.
  PozemGB->layout()->activate();
}

void TImotSDSheetDlg::gbVyvodMinimize() {
  vyvodBody_->setVisible(!gbVyvod->Minimized());
  // The order group follows right under it (the column's spacing).
  gbZapovedMinimize();
}

void TImotSDSheetDlg::cbVavodEndClick() { dtpVavodEnd->setEnabled(cbVavodEnd->isChecked()); }

bool TImotSDSheetDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImotSheet && event->type() == QEvent::Resize) {
    // The event is only observed: it goes on to the base class below, unlike the keys, which are
    // consumed.
    ImotSheetResize();
  } else if ((watched == gbVyvod || watched == gbZapoved) && IsSpace(event)) {
    auto* group = static_cast<TBetterGroupBox*>(watched);
    group->SetMinimized(!group->Minimized());
    // Called by hand, since it is the handler that hides the body and moves the blocks below.
    if (group->OnMinimize) group->OnMinimize();
    return true;
  } else if (watched == cbApps && sheets::IsEnter(event)) {
    // The key is consumed even when the button is off, so Enter in an empty list does not end up
    // saving the record.
    if (ToAppBtn->isEnabled()) ToAppBtnClick();
    return true;
  }
  return CSDViewPageBase::eventFilter(watched, event);
}
