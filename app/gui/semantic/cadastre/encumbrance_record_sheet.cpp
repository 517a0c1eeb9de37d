// The common part of the restriction and easement sheets.
#include "app/gui/semantic/cadastre/encumbrance_record_sheet.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/core/document/doc_view_base.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/better_group_box.h"
#include "formkit/clf_selector.h"

namespace {

// Builds and runs what the sheets of a single encumbrance share: header, two document groups and
// the save and cancel buttons. The constructor makes the controls, and the derived sheet then adds
// its own groups and calls Assemble to lay everything out. The show, clear and start methods fill
// the controls from stored documents or with today's date. On a save, the derived Save can call
// SaveWithDocuments, which plans the documents, stores them together with the row and then updates
// regDocId_ and endDocId_. These two IDs tell the next save which documents it edits.
constexpr int kDocTypeClassifier = 8;

}  // namespace

// Only the shared controls are made here. The layout waits for Assemble, because the date pickers
// and the row's own groups belong to the derived sheet, whose virtual methods cannot be reached
// from this constructor.
TEncumbranceRecordSheet::TEncumbranceRecordSheet(QWidget* owner, CDocViewBase* hostView, CMapDocument* document,
                                                 const Design& design)
    : CSDViewPageBase(owner, hostView, document), cadaster_(CadastreOfDocument(*document).cadaster) {
  Sheet = MakePage(design.formName, design.pageName, design.pageCaption, design.size);
  setWindowTitle(design.caption);
  SheetHost* window = CadastreSheetHost();
  Header = encumbrance::MakeImotHeader(Sheet, design.headerCaption);
  connect(Header.ToImotPageBtn, &QPushButton::clicked, this, [this] {
    // The property is asked for at the click, so the button follows whatever the sheet shows by
    // then.
    if (SheetHost* host = Window()) host->ShowImot(HeaderImot());
  });

  sheets::FillFromClassifier(SDCadStatic ? SDCadStatic->DataSetOfType(design.typeClassifier) : nullptr, types_);
  sheets::FillFromClassifier(SDCadStatic ? SDCadStatic->DataSetOfType(kDocTypeClassifier) : nullptr, docTypes_);

  // Without a host window there is no issuer dictionary, and both document groups get null for it.
  // Otherwise they share one issuer set and one set of document types.
  TClfDataSet* issuers = window ? &window->DictionarySet(SheetHost::Dictionary::kIzdateli) : nullptr;
  grpRegDoc = new QGroupBox("Документ за регистрация", Sheet);
  grpRegDoc->setObjectName("grpRegDoc");
  encumbrance::MakeDocControls(RegDoc, grpRegDoc, issuers, &docTypes_);
  grpbEnddoc = new TBetterGroupBox(Sheet);
  grpbEnddoc->setObjectName("grpbEnddoc");
  grpbEnddoc->setTitle("Документ за регистрация на отмяна");
  grpbEnddoc->SetShowEnableBtn(true);
  grpbEnddoc->SetShowMinimizeBtn(false);
  encumbrance::MakeDocControls(EndDoc, grpbEnddoc, issuers, &docTypes_);
  grpbEnddoc->SetEnable(false);

  acSave = new QAction("Запис", this);
  acSave->setObjectName("acSave");
  connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
  // The button has no text yet; acSaveUpdate gives it one at the end of Assemble.
  SaveBtn = new QPushButton(Sheet);
  SaveBtn->setObjectName("SaveBtn");
  connect(SaveBtn, &QPushButton::clicked, acSave, &QAction::trigger);
  CancelBtn = new QPushButton("Отказ", Sheet);
  CancelBtn->setObjectName("CancelBtn");
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

SheetHost* TEncumbranceRecordSheet::Window() const { return dynamic_cast<SheetHost*>(HostView); }

// Call this once, after the derived sheet has made its controls: it asks for the date pickers,
// searches the page for the edits that exist by then and calls Saved().
void TEncumbranceRecordSheet::Assemble(const std::vector<QWidget*>& ownGroups) {
  for (QDateEdit* picker : DatePickers()) encumbrance::AllowZeroDate(picker);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(Sheet);
  layout->addWidget(Header.group);
  for (QWidget* group : ownGroups) layout->addWidget(group);
  auto* documents = new QHBoxLayout;
  documents->addWidget(grpRegDoc);
  documents->addWidget(grpbEnddoc);
  layout->addLayout(documents);
  layout->addStretch();
  layout->addLayout(buttons);
  // Enter in an edit saves, as the default button would.
  for (QLineEdit* edit : Sheet->findChildren<QLineEdit*>())
    if (edit->objectName() != "edText") connect(edit, &QLineEdit::returnPressed, acSave, &QAction::trigger);
  acSaveUpdate();
}

void TEncumbranceRecordSheet::acSaveUpdate() {
  // A stored row or a group mode shows "Запис" and no cancel button; a new row shows "Ново" with
  // "Отказ" beside it.
  const bool save = Saved() || InGroupMode();
  acSave->setText(save ? "Запис" : "Ново");
  SaveBtn->setText(acSave->text());
  CancelBtn->setVisible(!save);
}

void TEncumbranceRecordSheet::acSaveExecute() {
  Save();
  // A successful save can turn a new row into a stored one, which changes the caption and hides
  // the cancel button.
  acSaveUpdate();
}

void TEncumbranceRecordSheet::CancelBtnClick() {
  SheetHost* window = Window();
  if (!window) return;
  // The page is hidden before AfterCancel, which may count on it being gone.
  window->HidePageOf(Sheet);
  AfterCancel(*window);
}

// This fills the controls only. It leaves regDocId_ and endDocId_ alone, and those are the IDs
// PlanDocuments goes by.
void TEncumbranceRecordSheet::ShowDocuments(std::int32_t regDocId, std::int32_t endDocId) {
  // A row without a document (ID 0) shows an empty group, as a new row does.
  if (regDocId != 0) {
    TSDDocData doc;
    cadaster_->Docs().GetDoc(regDocId, doc);
    RegDoc.Show(doc);
  } else {
    RegDoc.Clear(encumbrance::Today());
  }
  if (endDocId != 0) {
    TSDDocData end;
    cadaster_->Docs().GetDoc(endDocId, end);
    EndDoc.Show(end);
  }
  // The group is on exactly when the row has a cancellation document: IDs 12 and 0 show document
  // 12 and switch the group off.
  grpbEnddoc->SetEnable(endDocId != 0);
}

void TEncumbranceRecordSheet::ClearDocuments() {
  // The date is taken once, so both documents get the same day even around midnight.
  const double today = encumbrance::Today();
  RegDoc.Clear(today);
  EndDoc.Clear(today);
}

void TEncumbranceRecordSheet::StartToday() {
  const double today = encumbrance::Today();
  for (QDateEdit* picker : DatePickers()) encumbrance::SetDay(picker, today);
  grpbEnddoc->SetEnable(false);
}

std::vector<docsave::TDocWrite> TEncumbranceRecordSheet::PlanDocuments(bool rowStored) {
  // For an existing document the stored record is read first and handed to Read; for ID 0 Read
  // gets a blank one.
  const auto plan = [this](std::int32_t id, const encumbrance::DocControls& controls) {
    TSDDocData stored;
    if (id != 0) cadaster_->Docs().GetDoc(id, stored);
    return docsave::PlanDocWrite(cadaster_->Docs(), id, controls.Read(stored));
  };
  // A row without a document, new or stored, gets one only when the user entered one.
  const std::int32_t regDocId = rowStored ? regDocId_ : 0;
  std::vector<docsave::TDocWrite> docs{
      regDocId == 0 ? docsave::PlanRowDoc(cadaster_->Docs(), 0, RegDoc.fields.Entered(), RegDoc.Read())
                    : plan(regDocId, RegDoc)};
  // The order matters: SaveWithDocuments takes entry 0 for the registration document and entry 1,
  // when there is one, for the cancellation.
  if (grpbEnddoc->Checked()) docs.push_back(plan(endDocId_, EndDoc));
  return docs;
}

std::int32_t TEncumbranceRecordSheet::SaveWithDocuments(std::int32_t rowId, std::int32_t& regdoc, std::int32_t& enddoc,
                                                        const std::function<std::int32_t()>& write) {
  // Planning may put a question to the user, so it is done before SaveDocsAndRow starts to write.
  const std::vector<docsave::TDocWrite> docs = PlanDocuments(rowId != 0);
  std::int32_t id = rowId;
  const std::vector<std::int32_t> ids = docsave::SaveDocsAndRow(*cadaster_, docs, [&](const auto& stored) {
    // The IDs go into the caller's record before `write` runs, so the row is stored with them.
    // With the cancellation group off there is one ID: a new row gets enddoc 0, while row 40 keeps
    // the enddoc it had.
    regdoc = stored[0];
    if (stored.size() > 1)
      enddoc = stored[1];
    else if (rowId == 0)
      enddoc = 0;
    id = write();
  });
  // This is reached only when nothing above threw, so after a failed save the sheet still holds
  // its former IDs.
  regDocId_ = ids[0];
  if (ids.size() > 1) endDocId_ = ids[1];
  return id;
}

void TEncumbranceRecordSheet::Reject(QLineEdit* edit) {
  // For input that cannot be accepted: a beep, then the edit is emptied and focused so the user
  // can type again.
  QApplication::beep();
  edit->clear();
  edit->setFocus();
}
