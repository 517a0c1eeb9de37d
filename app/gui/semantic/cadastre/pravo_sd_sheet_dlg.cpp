// The right sheet.
#include "app/gui/semantic/cadastre/pravo_sd_sheet_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/imot_address.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/cadastre/doc_save.h"
#include "app/gui/semantic/cadastre/ogr_group_save.h"
#include "app/gui/semantic/cadastre/pravo_record.h"
#include "app/gui/semantic/common/record_boxes.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "app/gui/semantic/pad/pad_search_panel.h"
#include "app/gui/shell/map_view_commands.h"
#include "formkit/clf_selector.h"
#include "utils/message_box.h"
#include "utils/qt_text.h"

namespace {

using sheets::Edit;
using sheets::Selector;

constexpr const char* kNoSelection = "Трябва да има избрани имоти";
constexpr const char* kGroupDone = "Успешно редактирани %d права";

std::string Utf8(const QLineEdit* edit) { return edit->text().toStdString(); }

QLineEdit* GreyEdit(QWidget* parent, const char* name) {
  QLineEdit* edit = Edit(parent, name);
  edit->setReadOnly(true);
  edit->setStyleSheet("background: #c0c0c0");
  return edit;
}

QPushButton* GoButton(QWidget* parent, const char* name, const char* hint) {
  auto* button = new QPushButton(">>", parent);
  button->setObjectName(name);
  button->setFixedWidth(30);
  button->setToolTip(QString::fromUtf8(hint));
  return button;
}

// A header group: the first edit with its go-to button, the second edit under it.
void LayOutHeader(QGroupBox* group, const char* firstLabel, QLineEdit* first, QPushButton* go, const char* secondLabel,
                  QLineEdit* second) {
  auto* layout = new QFormLayout(group);
  auto* row = new QHBoxLayout;
  row->addWidget(first);
  row->addWidget(go);
  layout->addRow(QString::fromUtf8(firstLabel), row);
  layout->addRow(QString::fromUtf8(secondLabel), second);
}

// A row of controls side by side.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* line = new QHBoxLayout;
  for (QWidget* w : widgets) line->addWidget(w);
  return line;
}

}  // namespace

TPravoSDSheetDlg::TPravoSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : CSDViewPageBase(owner, hostView, document),
      cadaster_(CadastreOfDocument(*document).cadaster),
      sets_([this](PravoField field) { return Dictionary(field); }) {
  PravoSheet = MakePage("PravoSDSheetDlg", "PravoSheet", "Право върху имот", {kDesignWidth, kDesignHeight});
  setWindowTitle("Право върху имот");
  if (SDCadStatic) {
    sheets::FillFromClassifier(&SDCadStatic->cdsPravotype, cdsPravotype_);
    sheets::FillFromClassifier(&SDCadStatic->cdsVids, cdsVids_);
    sheets::FillFromClassifier(&SDCadStatic->cdsPridobivane, cdsPridobivane_);
    sheets::FillFromClassifier(&SDCadStatic->cdsDoctype, cdsDoctype_);
  }

  auto* imot = new QGroupBox("Имот", PravoSheet);
  edImotNomer = GreyEdit(imot, "edImotNomer");
  edImotAddr = GreyEdit(imot, "edImotAddr");
  ToImotPageBtn = GoButton(imot, "ToImotPageBtn", "Към страницата с данните за имота");
  LayOutHeader(imot, "Номер:", edImotNomer, ToImotPageBtn, "Адрес:", edImotAddr);
  auto* person = new QGroupBox("Собственик", PravoSheet);
  person->setObjectName("grpPerson");
  edPerson = GreyEdit(person, "edPerson");
  edPersonName = GreyEdit(person, "edPersonName");
  ToPersonPageBtn = GoButton(person, "ToPersonPageBtn", "Към страницата с данните за собственика");
  LayOutHeader(person, "ЕГН/БУЛСТАТ:", edPerson, ToPersonPageBtn, "Име:", edPersonName);

  QGroupBox* right = BuildRight();
  QGroupBox* docGroup = BuildDocument();
  BuildNotes();
  fields_.right.Attach(PravoSheet);
  fields_.doc.Attach(PravoSheet);

  acSave = new QAction("Запис", this);
  acSave->setObjectName("acSave");
  connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
  SaveBtn = new QPushButton(PravoSheet);
  SaveBtn->setObjectName("SaveBtn");
  connect(SaveBtn, &QPushButton::clicked, acSave, &QAction::trigger);
  CancelBtn = new QPushButton("Отказ", PravoSheet);
  CancelBtn->setObjectName("CancelBtn");
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  connect(ToImotPageBtn, &QPushButton::clicked, this, [this] {
    if (auto* host = dynamic_cast<SheetHost*>(HostView)) host->ShowImot(imotId_);
  });
  connect(ToPersonPageBtn, &QPushButton::clicked, this, [this] {
    if (auto* host = dynamic_cast<SheetHost*>(HostView)) host->ShowPerson(personId_);
  });

  gbPadSearch = new TPadSearchPanel(padfill::PadSheet::kPravo, *cadaster_, *this, PravoSheet);
  gbPadSearch->ImotKind = [this] { return imotKind_; };

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(gbPadSearch->btnPad);
  buttons->addStretch();
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto* fields = new QVBoxLayout;
  fields->setSpacing(2);
  auto* header = new QHBoxLayout;
  header->addWidget(imot);
  header->addWidget(person);
  fields->addLayout(header);
  fields->addWidget(right);
  fields->addWidget(docGroup);
  // The notes' caption beside their box, not above it, so that the sheet stands whole on a small
  // screen.
  auto* comment = new QHBoxLayout;
  comment->addWidget(fields_.right.Caption(PravoField::kComment), 0, Qt::AlignTop);
  comment->addWidget(Field<QPlainTextEdit>(PravoField::kComment), 1);
  fields->addLayout(comment, 1);
  fields->addLayout(buttons);
  auto* layout = new QHBoxLayout(PravoSheet);
  layout->addLayout(fields, 1);
  layout->addWidget(gbPadSearch);
  for (QGroupBox* group : {imot, person, right, docGroup}) {
    group->layout()->setContentsMargins(4, 2, 4, 2);
    group->layout()->setSpacing(2);
  }
  // The program's fonts may take more room than the designed height gives.
  const int needed = HomePages()->minimumSizeHint().height();
  if (needed > kDesignHeight) HomePages()->resize(kDesignWidth, needed);
  acSaveUpdate();
}

TClfDataSet* TPravoSDSheetDlg::Dictionary(PravoField field) {
  switch (field) {
    case PravoField::kPravotype: return &cdsPravotype_;
    case PravoField::kVids: return &cdsVids_;
    case PravoField::kPridobivane: return &cdsPridobivane_;
    case PravoField::kDocType: return &cdsDoctype_;
    case PravoField::kIzdatel: {
      SheetHost* window = CadastreSheetHost();
      return window ? &window->DictionarySet(SheetHost::Dictionary::kIzdateli) : nullptr;
    }
    default: return nullptr;
  }
}

QGroupBox* TPravoSDSheetDlg::BuildRight() {
  auto& rightFields = fields_.right;
  auto* right = new QGroupBox("Право", PravoSheet);
  rightFields.Make("right", right, sets_);
  Field<TClfSelector>(PravoField::kPridobivane)->OnClfChanged = [this] {
    if (!Field<TClfSelector>(PravoField::kPridobivane)->GetSelectedClfData()) acquisitionCleared_ = true;
  };
  SrokBox()->setChecked(true);
  // A grey box (the group edit's) leaves the end as it is: nothing to pick.
  connect(SrokBox(), &QCheckBox::stateChanged, Field<QDateEdit>(PravoField::kSrok),
          [this](int state) { Field<QDateEdit>(PravoField::kSrok)->setEnabled(state == Qt::Checked); });
  connect(Field<QDateEdit>(PravoField::kRegDate), &QDateEdit::dateChanged, Field<QDateEdit>(PravoField::kSrok),
          [this](const QDate& date) { Field<QDateEdit>(PravoField::kSrok)->setMinimumDate(date); });
  auto* period = Row({Field<QDateEdit>(PravoField::kRegDate)});
  period->addStretch();
  auto* end = Row({Field<QDateEdit>(PravoField::kSrok)});
  end->addStretch();
  auto* rightLayout = new QFormLayout(right);
  for (const PravoField field : {PravoField::kPravotype, PravoField::kVids, PravoField::kPridobivane})
    sheets::AddFormRow(rightLayout, {rightFields.Control(field), rightFields.Caption(field)});
  rightLayout->addRow(rightFields.Caption(PravoField::kChPart),
                      Row({Field<QLineEdit>(PravoField::kChPart), new QLabel("<b>/</b>", right),
                           Field<QLineEdit>(PravoField::kZnPart)}));
  rightLayout->addRow(rightFields.Caption(PravoField::kDocarea),
                      Row({Field<QLineEdit>(PravoField::kDocarea), new QLabel("кв. м", right)}));
  rightLayout->addRow(Row({Field<QCheckBox>(PravoField::kDop), Field<QCheckBox>(PravoField::kProj)}));
  rightLayout->addRow(rightFields.Caption(PravoField::kRegDate), period);
  rightLayout->addRow(SrokBox(), end);
  return right;
}

QGroupBox* TPravoSDSheetDlg::BuildDocument() {
  auto& docFields = fields_.doc;
  auto* docGroup = new QGroupBox("Документ за утвърждаване", PravoSheet);
  docFields.Make("doc", docGroup, sets_);
  connect(Field<QDateEdit>(PravoField::kRegDate), &QDateEdit::dateChanged, this, [this] { regDateSet_ = true; });
  connect(Field<QDateEdit>(PravoField::kDocDate), &QDateEdit::dateChanged, this, [this] { docDateSet_ = true; });
  auto* numberAndDate = Row({Field<QLineEdit>(PravoField::kDocnum), docFields.Caption(PravoField::kDocDate),
                             Field<QDateEdit>(PravoField::kDocDate)});
  auto* registration = new QHBoxLayout;
  for (const PravoField field :
       {PravoField::kDocTom, PravoField::kDocDelo, PravoField::kDocReg, PravoField::kDocBook}) {
    registration->addWidget(docFields.Caption(field));
    registration->addWidget(docFields.Control(field));
  }
  auto* docLayout = new QFormLayout(docGroup);
  for (const PravoField field : {PravoField::kIzdatel, PravoField::kDocType})
    sheets::AddFormRow(docLayout, {docFields.Control(field), docFields.Caption(field)});
  docLayout->addRow(docFields.Caption(PravoField::kDocnum), numberAndDate);
  docLayout->addRow(registration);
  return docGroup;
}

void TPravoSDSheetDlg::BuildNotes() {
  fields_.right.Make("notes", PravoSheet);
  Field<QPlainTextEdit>(PravoField::kComment)->setMinimumHeight(40);
  connect(Field<QPlainTextEdit>(PravoField::kComment), &QPlainTextEdit::textChanged, this, [this] {
    const QString text = Field<QPlainTextEdit>(PravoField::kComment)->toPlainText();
    if (text.size() <= kCommentLength) return;
    Field<QPlainTextEdit>(PravoField::kComment)->setPlainText(text.left(kCommentLength));
    Field<QPlainTextEdit>(PravoField::kComment)->moveCursor(QTextCursor::End);
  });
}

bool TPravoSDSheetDlg::AdjustHost(QWidget* host) { return gbPadSearch->SizeHost(host); }

void TPravoSDSheetDlg::LoadPravo(std::int32_t pravoId) {
  pravoId_ = pravoId;
  if (pravoId != kGroupEdit) {
    cadaster_->Prava().GetPravo(pravoId, pravo_);
    imotId_ = static_cast<std::int32_t>(pravo_.imot_id);
    personId_ = pravo_.person_id;
    docId_ = pravo_.regdoc;
  }
  ShowPravoData();
}

void TPravoSDSheetDlg::LoadNewPravo(std::int32_t imotId, std::int32_t personId) {
  pravoId_ = kNewPravo;
  imotId_ = imotId;
  personId_ = personId;
  docId_ = 0;
  pravo_ = pravo::NewPravo(static_cast<std::uint32_t>(imotId), personId);
  ShowPravoData();
}

void TPravoSDSheetDlg::ShowPravoData() {
  acSaveUpdate();
  if (pravoId_ == kGroupEdit) return InitGroupEdit();
  TwoStateBoxes();
  TSDImotCommonData imot;
  cadaster_->Imoti().GetImotCommon(imotId_, imot);
  edImotNomer->setText(QtText(ImotNumber::ImotNumberToStr(imot)));
  imotKind_ = ImotNumber::GetImotKind(imot);
  edImotAddr->setText(QtText(ImotNumber::GetAddressText(imot, cadaster_->Mestnosti(), cadaster_->Ulici())));
  TSDPersonData owner;
  cadaster_->Persons().GetPerson(personId_, owner);
  edPerson->setText(QtText(owner.person));
  edPersonName->setText(QtText(owner.name));
  if (pravoId_ == kNewPravo)
    ShowNewPravo();
  else
    ShowExistingPravo();
  Field<QDateEdit>(PravoField::kSrok)->setEnabled(SrokBox()->isChecked());
}

void TPravoSDSheetDlg::ShowExistingPravo() {
  // A right without a document (ID 0) shows an empty document group, as a new right does.
  doc_ = TSDDocData();
  if (docId_ != 0) {
    cadaster_->Docs().GetDoc(docId_, doc_);
    fields_.doc.Show(doc_);
  } else {
    fields_.doc.Clear();
  }
  // The end may come before the right's start only while both are shown.
  Field<QDateEdit>(PravoField::kSrok)->setMinimumDate(QDate(100, 1, 1));
  fields_.right.Show(pravo_);
  Field<QDateEdit>(PravoField::kSrok)->setMinimumDate(Field<QDateEdit>(PravoField::kRegDate)->date());
}

void TPravoSDSheetDlg::ShowNewPravo() {
  ClearFields();
  doc_ = TSDDocData();
}

void TPravoSDSheetDlg::ClearFields() {
  fields_.doc.Clear();
  Field<QDateEdit>(PravoField::kSrok)->setMinimumDate(QDate(100, 1, 1));
  fields_.right.Clear();
  Field<QDateEdit>(PravoField::kSrok)->setMinimumDate(QDate::currentDate());
}

void TPravoSDSheetDlg::TwoStateBoxes() {
  for (QCheckBox* box : {SrokBox(), Field<QCheckBox>(PravoField::kDop), Field<QCheckBox>(PravoField::kProj)})
    box->setTristate(false);
}

void TPravoSDSheetDlg::InitGroupEdit() {
  for (QLineEdit* edit : {edImotNomer, edImotAddr, edPerson, edPersonName}) edit->clear();
  ClearFields();
  // Undetermined boxes write nothing.
  for (QCheckBox* box : {SrokBox(), Field<QCheckBox>(PravoField::kDop), Field<QCheckBox>(PravoField::kProj)})
    box->setCheckState(Qt::PartiallyChecked);
  // What the mode set itself is no change of the user's.
  acquisitionCleared_ = false;
  regDateSet_ = docDateSet_ = false;
}

PravoGroupTexts TPravoSDSheetDlg::GroupTexts() const {
  PravoGroupTexts t;
  if (regDateSet_) t.regdate = sheets::DayOf(Field<QDateEdit>(PravoField::kRegDate)->date());
  t.pravotype = sheets::ChosenNumber(Field<TClfSelector>(PravoField::kPravotype));
  t.vids = sheets::ChosenNumber(Field<TClfSelector>(PravoField::kVids));
  t.pridobivane = sheets::ChosenNumber(Field<TClfSelector>(PravoField::kPridobivane));
  t.pridobivaneCleared = acquisitionCleared_;
  if (const std::optional<bool> end = sheets::BoxState(SrokBox()))
    t.enddate =
        *end ? std::optional<TDateTime>(sheets::DayOf(Field<QDateEdit>(PravoField::kSrok)->date())) : std::nullopt;
  t.chpart = Utf8(Field<QLineEdit>(PravoField::kChPart));
  t.znpart = Utf8(Field<QLineEdit>(PravoField::kZnPart));
  t.docarea = Utf8(Field<QLineEdit>(PravoField::kDocarea));
  t.comment = Field<QPlainTextEdit>(PravoField::kComment)->toPlainText().toStdString();
  t.dop = sheets::BoxState(Field<QCheckBox>(PravoField::kDop));
  t.proj = sheets::BoxState(Field<QCheckBox>(PravoField::kProj));
  t.doctype = sheets::ChosenNumber(Field<TClfSelector>(PravoField::kDocType));
  t.izdatel = sheets::ChosenId(Field<TClfSelector>(PravoField::kIzdatel));
  t.docnum = Utf8(Field<QLineEdit>(PravoField::kDocnum));
  t.doctom = Utf8(Field<QLineEdit>(PravoField::kDocTom));
  t.docdelo = Utf8(Field<QLineEdit>(PravoField::kDocDelo));
  t.docreg = Utf8(Field<QLineEdit>(PravoField::kDocReg));
  t.docbook = Utf8(Field<QLineEdit>(PravoField::kDocBook));
  if (docDateSet_) t.docdate = sheets::DayOf(Field<QDateEdit>(PravoField::kDocDate)->date());
  return t;
}

void TPravoSDSheetDlg::SaveGroupEdit() {
  auto* window = dynamic_cast<SheetHost*>(HostView);
  MapViewCommands* map = window ? window->ActiveMapCommands() : nullptr;
  if (!map) {
    MessageBoxes::Show(kNoSelection, "", MessageBoxes::MB_OK);
    return;
  }
  // Read once: a number that is no number stops the run before anything is written.
  PravoGroupValues values;
  if (QLineEdit* wrong = NumberEdit(static_cast<int>(ReadPravoGroupValues(GroupTexts(), values)))) {
    boxes::Refuse(wrong);
    return;
  }
  try {
    const PravoGroupResult result = SavePravoGroup(*cadaster_, encumbrance::SelectedImoti(*cadaster_, map->Selection()),
                                                   values, docsave::AskSharedDocument);
    MessageBoxes::Show(semantic::format(kGroupDone, result.written), "", MessageBoxes::MB_OK);
    acquisitionCleared_ = false;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

QCheckBox* TPravoSDSheetDlg::SrokBox() const {
  return static_cast<QCheckBox*>(fields_.right.Caption(PravoField::kSrok));
}

QLineEdit* TPravoSDSheetDlg::NumberEdit(int fault) const {
  switch (static_cast<pravo::NumberFault>(fault)) {
    case pravo::NumberFault::kChPart: return Field<QLineEdit>(PravoField::kChPart);
    case pravo::NumberFault::kZnPart: return Field<QLineEdit>(PravoField::kZnPart);
    case pravo::NumberFault::kDocarea: return Field<QLineEdit>(PravoField::kDocarea);
    case pravo::NumberFault::kNone: break;
  }
  return nullptr;
}

void TPravoSDSheetDlg::acSaveExecute() {
  if (pravoId_ == kGroupEdit) return SaveGroupEdit();
  TSDDocData doc = doc_;
  fields_.doc.Read(doc);
  TSDPravoData right = pravo_;
  if (const std::optional<PravoField> refused = fields_.right.ReadChanged(right)) {
    boxes::Refuse(static_cast<QLineEdit*>(fields_.Control(*refused)));
    return;
  }
  // The document is registered as the right comes into force.
  doc.regdate = right.regdate;

  const bool isNew = pravoId_ == kNewPravo;
  if (isNew) {
    right.imot_id = static_cast<std::uint32_t>(imotId_);
    right.person_id = personId_;
  }
  CSDPrava& prava = cadaster_->Prava();
  try {
    const std::uint8_t code = isNew ? prava.CheckNewPravo(right) : prava.CheckEditedPravo(pravoId_, right);
    if (!pravo::Answer(pravo::ReplyToCheck(code, isNew))) return;
    const std::uint8_t accepted = CSDPrava::Accept(static_cast<CSDPrava::TestResult>(code));
    // Asked before the write, which then holds the database until it ends.
    // A right that has no document, new or stored, gets one only when the user entered one.
    const docsave::TDocWrite plan =
        docsave::PlanRowDoc(cadaster_->Docs(), isNew ? 0 : docId_, fields_.doc.Entered(), doc);
    std::int32_t pravoId = pravoId_;
    const std::vector<std::int32_t> ids = docsave::SaveDocsAndRow(*cadaster_, {plan}, [&](const auto& docIds) {
      right.regdoc = docIds[0];
      if (isNew)
        pravoId = prava.AddPravo(right, accepted);
      else
        prava.EditPravo(pravoId_, right, accepted, true);
    });
    docId_ = ids[0];
    pravoId_ = pravoId;
    pravo_ = right;
    doc_ = doc;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
  acSaveUpdate();
}

void TPravoSDSheetDlg::acSaveUpdate() {
  const bool existing = pravoId_ != kNewPravo;
  acSave->setText(existing ? "Запис" : "Ново");
  SaveBtn->setText(acSave->text());
  CancelBtn->setVisible(!existing);
}

void TPravoSDSheetDlg::CancelBtnClick() {
  auto* window = dynamic_cast<SheetHost*>(HostView);
  if (!window) return;
  window->HidePageOf(PravoSheet);
  window->ShowImotPrava(imotId_);
}
