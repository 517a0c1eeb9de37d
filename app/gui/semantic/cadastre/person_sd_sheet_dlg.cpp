// The person sheet.
#include "app/gui/semantic/cadastre/person_sd_sheet_dlg.h"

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

#include <optional>
#include <string>
#include <utility>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "app/gui/semantic/pad/pad_search_panel.h"
#include "formkit/clf_selector.h"
#include "utils/qt_text.h"

TPersonSDSheetDlg::TPersonSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      cadaster_(CadastreOfDocument(*document).cadaster),
      fields_(PersonFields()) {
  PersonSheet = MakePage("PersonSDSheetDlg", "PersonSheet", "Собственик", {kDesignWidth, kDesignHeight});

  sheets::FillFromClassifier(SDCadStatic ? &SDCadStatic->cdsSubtype : nullptr, cdsSubtype_);

  const auto sets = [this](PersonField field) { return DictionaryOf(field); };
  fields_.Make(kPersonGroup, PersonSheet, sets);
  auto* address = new QGroupBox("Адрес", PersonSheet);
  address->setObjectName(kPersonAddressGroup);
  fields_.Make(kPersonAddressGroup, address, sets);
  auto* addressLayout = new QFormLayout(address);
  for (const PersonField field :
       {PersonField::kCountry, PersonField::kEknm, PersonField::kZip, PersonField::kMestnost, PersonField::kUlic})
    sheets::AddFormRow(addressLayout, {fields_.Control(field), fields_.Caption(field)});
  // The number, block, entrance, floor and flat share one row, as the property sheet shows them.
  auto* place = new QHBoxLayout;
  place->addWidget(fields_.Control(PersonField::kAddrNum), 1);
  for (const PersonField field :
       {PersonField::kAddrBlok, PersonField::kAddrVhod, PersonField::kAddrEt, PersonField::kAddrAp}) {
    place->addWidget(fields_.Caption(field));
    place->addWidget(fields_.Control(field), 1);
  }
  addressLayout->addRow(fields_.Caption(PersonField::kAddrNum), place);
  sheets::AddFormRow(addressLayout, {fields_.Control(PersonField::kFullAddr), fields_.Caption(PersonField::kFullAddr)});

  grpPerson = new QGroupBox(PersonSheet);
  grpPerson->setObjectName(kPersonOnlyGroup);
  fields_.Make(kPersonOnlyGroup, grpPerson);
  (new QVBoxLayout(grpPerson))->addWidget(fields_.Control(PersonField::kDead));
  grpFirm = new QGroupBox("Фирма", PersonSheet);
  grpFirm->setObjectName(kFirmGroup);
  fields_.Make(kFirmGroup, grpFirm, sets);
  fields_.AddRows(new QFormLayout(grpFirm), kFirmGroup);

  fields_.Make(kContactsGroup, PersonSheet);
  fields_.Attach(PersonSheet);
  fields_.ControlAs<TClfSelector>(PersonField::kSubtype)->OnClfChanged = [this] { UpdateSubtypeGroups(); };

  acSave = new QAction("Запис", this);
  acSave->setObjectName("acSave");
  connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
  acCancel = new QAction("Отказ", this);
  acCancel->setObjectName("acCancel");
  connect(acCancel, &QAction::triggered, this, [this] { acCancelExecute(); });
  SaveBtn = new QPushButton(PersonSheet);
  SaveBtn->setObjectName("SaveBtn");
  connect(SaveBtn, &QPushButton::clicked, acSave, &QAction::trigger);
  CancelBtn = new QPushButton(PersonSheet);
  CancelBtn->setObjectName("CancelBtn");
  connect(CancelBtn, &QPushButton::clicked, acCancel, &QAction::trigger);
  // Enter in any edit saves, as the default button would.
  for (QLineEdit* edit : PersonSheet->findChildren<QLineEdit*>())
    connect(edit, &QLineEdit::returnPressed, this, [this] { acSave->trigger(); });

  gbPadSearch = new TPadSearchPanel(padfill::PadSheet::kPerson, *cadaster_, *this, PersonSheet);

  auto* form = new QFormLayout;
  fields_.AddRows(form, kPersonGroup);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(gbPadSearch->btnPad);
  buttons->addStretch();
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto* contacts = new QFormLayout;
  fields_.AddRows(contacts, kContactsGroup);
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
  ShowPersonData();
}

TClfDataSet* TPersonSDSheetDlg::DictionaryOf(PersonField field) {
  using Dictionary = SheetHost::Dictionary;
  if (field == PersonField::kSubtype) return &cdsSubtype_;
  SheetHost* window = CadastreSheetHost();
  if (!window) return nullptr;
  switch (field) {
    case PersonField::kMestnost: return &window->DictionarySet(Dictionary::kMestnosti);
    case PersonField::kUlic: return &window->DictionarySet(Dictionary::kUlici);
    case PersonField::kSperson: return &window->DictionarySet(Dictionary::kPersons);
    default: return nullptr;
  }
}

bool TPersonSDSheetDlg::AdjustHost(QWidget* host) { return gbPadSearch->SizeHost(host); }

void TPersonSDSheetDlg::LoadPerson(std::int32_t personId) {
  TSDPersonData row;
  if (personId != 0) cadaster_->Persons().GetPerson(personId, row);
  personId_ = personId;
  stored_ = row;
  ShowPersonData();
}

void TPersonSDSheetDlg::ShowPersonData() {
  TSDPersonData shown = stored_;
  if (personId_ == 0) {
    // A new owner: the first kind, in this country and the map's settlement.
    shown.subtype = kNewOwnerKind;
    shown.country = kDefaultCountry;
    shown.eknm = std::to_string(Document->EKNM);
  }
  fields_.Show(shown);
  grpPerson->setVisible(IsPersonKind(shown.subtype));
  grpFirm->setVisible(IsFirmKind(shown.subtype));
  acSaveUpdate();
}

void TPersonSDSheetDlg::UpdateSubtypeGroups() {
  const TClfData* kind = fields_.ControlAs<TClfSelector>(PersonField::kSubtype)->GetSelectedClfData();
  grpPerson->setVisible(kind && IsPersonKind(kind->Number));
  grpFirm->setVisible(kind && IsFirmKind(kind->Number));
}

void TPersonSDSheetDlg::acSaveExecute() {
  TSDPersonData record = stored_;  // the full address, the old number and the origin stay as stored
  if (const std::optional<PersonField> refused = fields_.Read(record)) {
    auto* wrong = fields_.ControlAs<QLineEdit>(*refused);
    // A number that is no number is emptied; a missing text is only pointed at.
    if (*refused == PersonField::kZip || *refused == PersonField::kAddrEt) wrong->clear();
    wrong->setFocus();
    QApplication::beep();
    return;
  }
  KeepKindGroups(record);
  try {
    if (personId_ != 0)
      cadaster_->Persons().EditPerson(personId_, record);
    else
      personId_ = cadaster_->Persons().AddPerson(record);
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  stored_ = record;
  acSaveUpdate();
  if (auto* window = dynamic_cast<SheetHost*>(HostView))
    window->Documents().NotifyDataChanged(CDocViewBase::kOwnersChanged);
}

void TPersonSDSheetDlg::acSaveUpdate() {
  const bool existing = personId_ != 0;
  acSave->setText(existing ? "Запис" : "Нов");
  acCancel->setVisible(!existing);
  SaveBtn->setText(acSave->text());
  CancelBtn->setText(acCancel->text());
  CancelBtn->setVisible(acCancel->isVisible());
}

void TPersonSDSheetDlg::acCancelExecute() {
  auto* window = dynamic_cast<SheetHost*>(HostView);
  if (!window) return;
  window->HidePageOf(PersonSheet);
  window->ShowPersonsSearch();
}
