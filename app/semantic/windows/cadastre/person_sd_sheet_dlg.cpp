// The person sheet.
#include "app/semantic/windows/cadastre/person_sd_sheet_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

#include "app/semantic/cadastre/dmc_cadaster.h"
#include "app/semantic/cadastre/sd_cadaster.h"
#include "app/semantic/common/semantic_error.h"
#include "app/semantic/windows/common/sheet_controls.h"
#include "app/semantic/windows/common/sheet_host.h"
#include "app/semantic/windows/pad/pad_search_panel.h"
#include "app/shell/document/map_document.h"
#include "app/shell/framework/doc_manager.h"
#include "app/shell/framework/doc_view_base.h"
#include "app/shell/helpers/error_box.h"
#include "formkit/clf_selector.h"
#include "utils/qt_text.h"

namespace {

using sheets::Edit;
using sheets::Select;
using sheets::SelectedId;
using sheets::Selector;

constexpr double kSubtypeRatio = 0.2, kDictionaryRatio = 0.25, kOwnerRatio = 0.35;

// Pairs with PersonRecordFromFields, which reads an empty floor or postal code as 0, so an unset
// number survives showing and saving.
QString NumberOrEmpty(std::int32_t value) { return value == 0 ? QString() : QString::number(value); }

}  // namespace

TPersonSDSheetDlg::TPersonSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document), cadaster_(CadastreOfDocument(*document).cadaster) {
  PersonSheet = MakePage("PersonSDSheetDlg", "PersonSheet", "Собственик", {kDesignWidth, kDesignHeight});

  sheets::FillFromClassifier(SDCadStatic ? &SDCadStatic->cdsSubtype : nullptr, cdsSubtype_);
  // May be null. The dictionary selectors below then get no data set, and the rest of the sheet is
  // built the same way.
  SheetHost* window = CadastreSheetHost();

  // The subject kinds are loaded above, before the selector receives their address.
  clfSubtype = Selector(PersonSheet, "clfSubtype", &cdsSubtype_, kSubtypeRatio);
  // The handler uses grpPerson and grpFirm, which are created further down, so no kind may be
  // selected before they exist. The first selection comes from ShowPersonData at the end of the
  // constructor.
  clfSubtype->OnClfChanged = [this] { UpdateSubtypeGroups(); };
  edName = Edit(PersonSheet, "edName");
  edNumber = Edit(PersonSheet, "edNumber");
  auto* address = new QGroupBox("Адрес", PersonSheet);
  address->setObjectName("AddrAddGB");
  edCountry = Edit(address, "edCountry");
  edEknm = Edit(address, "edEknm");
  edZIP = Edit(address, "edZIP");
  // These selectors point at the host window's own dictionary sets, so the sheet holds no copy of
  // them.
  clfMestnosti =
      Selector(address, "clfMestnosti", window ? &window->DictionarySet(SheetHost::Dictionary::kMestnosti) : nullptr,
               kDictionaryRatio);
  clfUlici = Selector(address, "clfUlici", window ? &window->DictionarySet(SheetHost::Dictionary::kUlici) : nullptr,
                      kDictionaryRatio);
  AddrNumEdit = Edit(address, "AddrNumEdit");
  AddrBlokEdit = Edit(address, "AddrBlokEdit");
  AddrVhodEdit = Edit(address, "AddrVhodEdit");
  AddrEtEdit = Edit(address, "AddrEtEdit");
  AddrApEdit = Edit(address, "AddrApEdit");
  auto* addressLayout = new QFormLayout(address);
  addressLayout->addRow("Държава:", edCountry);
  addressLayout->addRow("Населено място:", edEknm);
  addressLayout->addRow("Пощ. код:", edZIP);
  addressLayout->addRow("Местност/Квартал:", clfMestnosti);
  addressLayout->addRow("Улица : ", clfUlici);
  // The number, block, entrance, floor and flat share one row, as the property sheet shows them.
  auto* place = new QHBoxLayout;
  place->addWidget(AddrNumEdit, 1);
  for (const auto& [caption, edit] : {std::pair{"Блок:", AddrBlokEdit}, std::pair{"Вход:", AddrVhodEdit},
                                      std::pair{"Етаж:", AddrEtEdit}, std::pair{"Ап:", AddrApEdit}}) {
    place->addWidget(new QLabel(caption, address));
    place->addWidget(edit, 1);
  }
  addressLayout->addRow("Номер : ", place);

  grpPerson = new QGroupBox(PersonSheet);
  grpPerson->setObjectName("grpPerson");
  chkDead = new QCheckBox("Починал", grpPerson);
  chkDead->setObjectName("chkDead");
  (new QVBoxLayout(grpPerson))->addWidget(chkDead);
  grpFirm = new QGroupBox("Фирма", PersonSheet);
  grpFirm->setObjectName("grpFirm");
  clfPersonOwner = Selector(grpFirm, "clfPersonOwner",
                            window ? &window->DictionarySet(SheetHost::Dictionary::kPersons) : nullptr, kOwnerRatio);
  edDocs = Edit(grpFirm, "edDocs");
  auto* firmLayout = new QFormLayout(grpFirm);
  firmLayout->addRow("Собственик:", clfPersonOwner);
  firmLayout->addRow("Регистрация:", edDocs);

  edTel = Edit(PersonSheet, "edTel");
  edEmail = Edit(PersonSheet, "edEmail");
  CommentEdit = Edit(PersonSheet, "CommentEdit");

  acSave = new QAction("Запис", this);
  acSave->setObjectName("acSave");
  connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
  acCancel = new QAction("Отказ", this);
  acCancel->setObjectName("acCancel");
  connect(acCancel, &QAction::triggered, this, [this] { acCancelExecute(); });
  SaveBtn = new QPushButton(PersonSheet);
  SaveBtn->setObjectName("SaveBtn");
  // The button triggers the action instead of calling the save itself, so the button and the Enter
  // key share one path.
  connect(SaveBtn, &QPushButton::clicked, acSave, &QAction::trigger);
  CancelBtn = new QPushButton(PersonSheet);
  CancelBtn->setObjectName("CancelBtn");
  connect(CancelBtn, &QPushButton::clicked, acCancel, &QAction::trigger);
  // Enter in any edit saves, as the default button would.
  for (QLineEdit* edit : PersonSheet->findChildren<QLineEdit*>())
    connect(edit, &QLineEdit::returnPressed, this, [this] { acSave->trigger(); });

  // Created after the loop that connects Enter, so edits inside the panel do not trigger a save.
  gbPadSearch = new TPadSearchPanel(padfill::PadSheet::kPerson, *cadaster_, *this, PersonSheet);

  auto* form = new QFormLayout;
  form->addRow("Вид на субекта:", clfSubtype);
  form->addRow("Име:", edName);
  form->addRow("ЕГН/БУЛСТАТ:", edNumber);
  auto* buttons = new QHBoxLayout;
  // The button is a member of the search panel but sits in the sheet's own button row.
  buttons->addWidget(gbPadSearch->btnPad);
  buttons->addStretch();
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto* contacts = new QFormLayout;
  contacts->addRow("Телефон:", edTel);
  contacts->addRow("e-mail:", edEmail);
  contacts->addRow("Коментар:", CommentEdit);
  auto* fields = new QVBoxLayout;
  fields->addLayout(form);
  fields->addWidget(address);
  fields->addWidget(grpPerson);
  fields->addWidget(grpFirm);
  fields->addLayout(contacts);
  fields->addLayout(buttons);
  auto* layout = new QHBoxLayout(PersonSheet);
  layout->addLayout(fields, 1);
  layout->addWidget(gbPadSearch);
  // Must stay last: it fills the edits, selects a kind, sets the visibility of both groups and
  // updates the actions and buttons, so all of them have to exist.
  ShowPersonData();
}

bool TPersonSDSheetDlg::AdjustHost(QWidget* host) { return gbPadSearch->SizeHost(host); }

// An id of 0 starts a new owner with a default row. For an existing one the row is read into a
// local first, so if GetPerson throws, personId_ and stored_ still belong together.
void TPersonSDSheetDlg::LoadPerson(std::int32_t personId) {
  TSDPersonData row;
  if (personId != 0) cadaster_->Persons().GetPerson(personId, row);
  personId_ = personId;
  stored_ = row;
  ShowPersonData();
}

void TPersonSDSheetDlg::ShowPersonData() {
  const bool existing = personId_ != 0;
  const TSDPersonData& d = stored_;
  TClfData kind;
  kind.Number = existing ? d.subtype : kNewOwnerKind;
  clfSubtype->SelectClf(kind);
  edName->setText(existing ? QtText(d.name) : QString());
  edNumber->setText(existing ? QtText(d.person) : QString());
  // For a new owner the country and the settlement are suggestions: the default country and the
  // number of the open map. They are ordinary edits, and whatever they hold is saved.
  edCountry->setText(existing ? QtText(d.country) : QString(kDefaultCountry));
  edEknm->setText(existing ? QtText(d.eknm) : QString::number(Document->EKNM));
  edZIP->setText(existing ? NumberOrEmpty(d.zip) : QString());
  Select(clfMestnosti, existing ? d.mestnost : 0);
  Select(clfUlici, existing ? d.ulic : 0);
  // From here on a new owner needs no separate case, because LoadPerson(0) leaves a default row in
  // stored_ and its values are shown directly.
  AddrNumEdit->setText(QtText(d.addrnum));
  AddrBlokEdit->setText(QtText(d.addrblok));
  AddrVhodEdit->setText(QtText(d.addrvhod));
  AddrEtEdit->setText(NumberOrEmpty(d.addret));
  AddrApEdit->setText(QtText(d.addrap));
  chkDead->setChecked(d.dead);
  Select(clfPersonOwner, d.sperson);
  edDocs->setText(QtText(d.firmreg));
  edTel->setText(QtText(d.tel));
  edEmail->setText(QtText(d.email));
  CommentEdit->setText(QtText(d.comment));
  // Taken from the record's kind number, not from the selector, so the groups are right even if
  // the list has no such entry. Kinds 1 and 5 show the person group, 2 and 6 the firm group, any
  // other number neither.
  grpPerson->setVisible(IsPersonKind(kind.Number));
  grpFirm->setVisible(IsFirmKind(kind.Number));
  acSaveUpdate();
}

// With nothing selected both groups are hidden. Hiding does not clear them: a ticked "Починал"
// stays ticked after a switch to kind 2, and PersonRecordFromFields is what writes it as false.
void TPersonSDSheetDlg::UpdateSubtypeGroups() {
  const TClfData* kind = clfSubtype->GetSelectedClfData();
  grpPerson->setVisible(kind && IsPersonKind(kind->Number));
  grpFirm->setVisible(kind && IsFirmKind(kind->Number));
}

// Hands over the texts exactly as typed, from hidden groups too. Checking and dropping values is
// left to PersonRecordFromFields.
PersonFields TPersonSDSheetDlg::Fields() const {
  PersonFields f;
  const TClfData* kind = clfSubtype->GetSelectedClfData();
  f.subtype = kind ? kind->Number : 0;
  f.name = edName->text();
  f.number = edNumber->text();
  f.country = edCountry->text();
  f.eknm = edEknm->text();
  f.zip = edZIP->text();
  f.mestnost = SelectedId(clfMestnosti);
  f.ulic = SelectedId(clfUlici);
  f.addrnum = AddrNumEdit->text();
  f.addrblok = AddrBlokEdit->text();
  f.addrvhod = AddrVhodEdit->text();
  f.addret = AddrEtEdit->text();
  f.addrap = AddrApEdit->text();
  f.dead = chkDead->isChecked();
  f.sperson = SelectedId(clfPersonOwner);
  f.firmreg = edDocs->text();
  f.tel = edTel->text();
  f.email = edEmail->text();
  f.comment = CommentEdit->text();
  return f;
}

// acSaveExecute takes null to mean no fault. A new PersonFieldFault therefore needs its edit here,
// or the save would go on with the empty record that comes with a fault.
QLineEdit* TPersonSDSheetDlg::FieldEdit(PersonFieldFault fault) const {
  switch (fault) {
    case PersonFieldFault::kName: return edName;
    case PersonFieldFault::kNumber: return edNumber;
    case PersonFieldFault::kZip: return edZIP;
    case PersonFieldFault::kFloor: return AddrEtEdit;
    case PersonFieldFault::kNone: break;
  }
  return nullptr;
}

void TPersonSDSheetDlg::acSaveExecute() {
  // stored_ is the base of the new record, so columns without a control on the sheet are written
  // back unchanged.
  const PersonRecord record = PersonRecordFromFields(Fields(), stored_);
  if (QLineEdit* wrong = FieldEdit(record.fault)) {
    // A number that is no number is emptied; a missing text is only pointed at.
    if (record.fault == PersonFieldFault::kZip || record.fault == PersonFieldFault::kFloor) wrong->clear();
    wrong->setFocus();
    QApplication::beep();
    return;
  }
  try {
    // personId_ takes the new id only once AddPerson has returned. After a failure it is still 0
    // and the next attempt adds again; after a success the next save edits.
    if (personId_ != 0)
      cadaster_->Persons().EditPerson(personId_, record.data);
    else
      personId_ = cadaster_->Persons().AddPerson(record.data);
  } catch (const ESemanticData& e) {
    // The typed texts stay in the edits and stored_ is unchanged, so the user can correct and
    // retry.
    ShowErrorBox(e, kSeverityError);
    return;
  }
  // The saved record becomes the base of the next save. The update that follows turns a new
  // owner's "Нов" into "Запис" and hides the cancel button.
  stored_ = record.data;
  acSaveUpdate();
  // Other views are told only after the write went through. Without a host window the save still
  // counts and nobody is notified.
  if (auto* window = dynamic_cast<SheetHost*>(HostView))
    window->Documents().NotifyDataChanged(CDocViewBase::kOwnersChanged);
}

// The buttons are plain QPushButtons that do not follow their actions, so text and visibility are
// copied over by hand. This has to run whenever personId_ changes between 0 and a real id.
void TPersonSDSheetDlg::acSaveUpdate() {
  const bool existing = personId_ != 0;
  acSave->setText(existing ? "Запис" : "Нов");
  acCancel->setVisible(!existing);
  SaveBtn->setText(acSave->text());
  CancelBtn->setText(acCancel->text());
  // Reads the visibility set on the action a few lines above, so the order of the two matters.
  CancelBtn->setVisible(acCancel->isVisible());
}

// Reached from the button only for a new owner, as acSaveUpdate hides it otherwise. Nothing is
// written or reset: the page is hidden with its texts and the person search takes its place.
void TPersonSDSheetDlg::acCancelExecute() {
  auto* window = dynamic_cast<SheetHost*>(HostView);
  if (!window) return;
  window->HidePageOf(PersonSheet);
  window->ShowPersonsSearch();
}
