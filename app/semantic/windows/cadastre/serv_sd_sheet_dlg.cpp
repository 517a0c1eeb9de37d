// The easement sheet.
#include "app/semantic/windows/cadastre/serv_sd_sheet_dlg.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/semantic/cadastre/sd_cadaster.h"
#include "app/semantic/common/cadastre_map_link.h"
#include "app/semantic/common/semantic_error.h"
#include "app/semantic/windows/cadastre/doc_save.h"
#include "app/semantic/windows/common/imot_pick.h"
#include "app/semantic/windows/common/sheet_controls.h"
#include "app/semantic/windows/common/sheet_host.h"
#include "app/shell/document/map_document.h"
#include "app/shell/framework/doc_manager.h"
#include "app/shell/framework/doc_view_base.h"
#include "app/shell/helpers/error_box.h"
#include "formkit/better_group_box.h"
#include "formkit/clf_selector.h"
#include "utils/message_box.h"

namespace {

// Shows an easement between a main property and a subordinate one, and writes it back on Save.
// LoadServ or LoadNewServ has to run first: they set the ids and the serv_ copy of the record, and
// ShowServData fills the controls from them. Save goes the other way: FindSubordinate turns the
// typed number into subordinateId_, the controls are read into a fresh copy, and that copy is
// stored. A servId_ of 0 stands for a record not stored yet.
const TEncumbranceRecordSheet::Design kServDesign = {"ServSDSheetDlg",      "ServSheet", "Сервитут на имот",
                                                     "Сервитут връху имот", {463, 490},  "Главен имот",
                                                     "clfServtype",         16};

QLineEdit* PartEdit(QWidget* parent, const char* name, int length) {
  QLineEdit* edit = sheets::Edit(parent, name);
  edit->setMaxLength(length);
  return edit;
}

// A zero part comes out blank unless zeroAsText is set: 0 gives an empty text or "0", while 12
// gives "12" either way.
QString PartText(std::int32_t part, bool zeroAsText) {
  return part == 0 && !zeroAsText ? QString() : QString::number(part);
}

}  // namespace

TServSDSheetDlg::TServSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : TEncumbranceRecordSheet(owner, hostView, document, kServDesign) {
  // Without a map link ekatte_ keeps its initial value, and FindSubordinate builds the number with
  // that.
  if (CadastreMapLink* map = cadaster_->MapLink()) ekatte_ = map->MapEkatte();
  auto* group = new QGroupBox("Сервитут", Sheet);
  group->setObjectName("grpServ");
  // The type selector, and the two date boxes below, exist before this body starts; they are moved
  // into the group, not created here.
  TypeSelector->setParent(group);
  edWidth = sheets::Edit(group, "edWidth");
  edArea = sheets::Edit(group, "edArea");
  dtpRegdate->setParent(group);
  dtpEnddate->setParent(group);
  auto* layout = new QFormLayout(group);
  layout->addRow("Тип на сервитута:", TypeSelector);
  // Two to a row, as the documents' fields below, so that the sheet fits a small screen.
  const auto twoFields = [group](QWidget* first, const char* caption, QWidget* second) {
    auto* row = new QHBoxLayout;
    row->addWidget(first, 1);
    row->addWidget(new QLabel(caption, group));
    row->addWidget(second, 1);
    return row;
  };
  layout->addRow("Ширина:", twoFields(edWidth, "Площ: ", edArea));
  layout->addRow("Дата на регистрация: ", twoFields(dtpRegdate, "Дата на отмяна:", dtpEnddate));

  auto* subordinate = new QGroupBox("Подчинен имот", Sheet);
  subordinate->setObjectName("grpImot1");
  edRaion = PartEdit(subordinate, "edRaion", 4);
  edImot = PartEdit(subordinate, "edImot", 4);
  edSgrada = PartEdit(subordinate, "edSgrada", 3);
  edAp = PartEdit(subordinate, "edAp", 3);
  ToImotPageBtn1 = new QPushButton(">>", subordinate);
  ToImotPageBtn1->setObjectName("ToImotPageBtn1");
  ToImotPageBtn1->setToolTip("Към страницата с данните за имота");
  connect(ToImotPageBtn1, &QPushButton::clicked, this, [this] { ToImotPageBtn1Click(); });
  PointButton = new QPushButton("+", subordinate);
  PointButton->setObjectName("PointButton");
  PointButton->setToolTip("Посочване на имот от картата");
  connect(PointButton, &QPushButton::clicked, this, [this] { PointButtonClick(); });
  auto* number = new QHBoxLayout;
  for (QLineEdit* part : {edRaion, edImot, edSgrada, edAp}) {
    // Each part but the first gets a dot before it, so the row reads edRaion.edImot.edSgrada.edAp.
    if (part != edRaion) number->addWidget(new QLabel(".", subordinate));
    number->addWidget(part);
  }
  number->addWidget(ToImotPageBtn1);
  number->addWidget(PointButton);
  auto* subordinateLayout = new QVBoxLayout(subordinate);
  subordinateLayout->addWidget(new QLabel("Кадастрален номер на имота:", subordinate));
  subordinateLayout->addLayout(number);
  Assemble({group, subordinate});
}

void TServSDSheetDlg::LoadServ(std::int32_t servId) {
  // Read into a local first, so that an exception from the read leaves the sheet's members as they
  // were.
  TSDServData serv;
  cadaster_->Servituti().GetServitut(servId, serv);
  servId_ = servId;
  serv_ = serv;
  imotId_ = serv.imot_id;
  subordinateId_ = serv.imot_id1;
  regDocId_ = serv.regdoc;
  endDocId_ = serv.enddoc;
  ShowServData();
}

void TServSDSheetDlg::LoadNewServ(std::int32_t imotId, int servType) {
  // Zero sends ShowServData into its branch for a new record and makes Save add a row instead of
  // editing one.
  servId_ = 0;
  imotId_ = imotId;
  subordinateId_ = regDocId_ = endDocId_ = 0;
  serv_ = {};
  serv_.servtype.Set(servType);
  // ShowServData sets no date for a new record, so this has to be done here.
  StartToday();
  ShowServData();
}

// Fills the boxes and nothing else. The first two parts are written even when zero, the last two
// follow zeroAsText: 5, 20, 0, 0 from a stored record shows as 5 and 20 with two blanks.
void TServSDSheetDlg::ShowSubordinate(const TSDImotBaseData& number, bool zeroAsText) {
  edRaion->setText(QString::number(number.identm));
  edImot->setText(QString::number(number.identi));
  edSgrada->setText(PartText(number.identn, zeroAsText));
  edAp->setText(PartText(number.identa, zeroAsText));
}

void TServSDSheetDlg::ShowServData() {
  encumbrance::ShowImotHeader(Header, *cadaster_, imotId_);
  if (servId_ != 0) {
    if (subordinateId_ != 0) {
      TSDImotBaseData number;
      cadaster_->Imoti().GetImotBase(subordinateId_, number);
      ShowSubordinate(number, false);
    }
    ShowDocuments(regDocId_, endDocId_);
    if (!serv_.servtype.IsEmpty()) encumbrance::SelectNumber(TypeSelector, serv_.servtype.Value());
    edWidth->setText(QString::fromStdString(encumbrance::DecimalText(serv_.width)));
    edArea->setText(QString::fromStdString(encumbrance::DecimalText(serv_.area)));
    // A row written elsewhere may lack its registration date: today then, as a restriction has.
    encumbrance::SetDay(dtpRegdate, serv_.regdate.IsEmpty() ? encumbrance::Today() : serv_.regdate.Value());
    if (!serv_.enddate.IsEmpty()) encumbrance::SetDay(dtpEnddate, serv_.enddate.Value());
  } else {
    for (QLineEdit* edit : {edRaion, edImot, edSgrada, edAp, edWidth, edArea}) edit->clear();
    ClearDocuments();
    encumbrance::SelectNumber(TypeSelector, serv_.servtype.IsEmpty() ? 0 : serv_.servtype.Value());
  }
  acSaveUpdate();
}

// Builds the number from ekatte_ and the four boxes and searches for it. If the boxes make no
// number, or no property has it, the user is told, the focus goes to the first part and
// subordinateId_ keeps its value. The search runs only with a number present, since || stops at
// the first true side.
bool TServSDSheetDlg::FindSubordinate() {
  const auto number =
      encumbrance::SubordinateNumber(ekatte_, edRaion->text().toStdString(), edImot->text().toStdString(),
                                     edSgrada->text().toStdString(), edAp->text().toStdString());
  std::int32_t id = 0;
  if (!number || !cadaster_->Imoti().FindImotByNumber(*number, id)) {
    MessageBoxes::Show(kNotFound, "", MessageBoxes::MB_OK);
    edRaion->setFocus();
    return false;
  }
  subordinateId_ = id;
  return true;
}

void TServSDSheetDlg::ToImotPageBtn1Click() {
  try {
    // A failed lookup has already shown its message, so the jump simply ends.
    if (subordinateId_ == 0 && !FindSubordinate()) return;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  if (SheetHost* window = Window()) window->ShowImot(subordinateId_);
}

void TServSDSheetDlg::Save() {
  try {
    // The number is looked up again even when an id is held, because the boxes may have been
    // retyped or filled from the map since.
    if (!FindSubordinate()) return;
    // The fields go into a copy, so a refused box or an exception leaves serv_ as it was loaded.
    TSDServData serv = serv_;
    if (grpbEnddoc->Checked()) serv.enddate.Set(encumbrance::Day(dtpEnddate));
    // Each box is paired with its field, so the one that fails to parse is the one rejected; width
    // is tried before area.
    for (auto [edit, value] : {std::pair{edWidth, &serv.width}, std::pair{edArea, &serv.area}})
      if (!encumbrance::ParseDecimal(edit->text().toStdString(), *value)) {
        Reject(edit);
        return;
      }
    serv.servtype.Set(encumbrance::SelectedNumber(TypeSelector));
    serv.regdate.Set(encumbrance::Day(dtpRegdate));
    serv.imot_id1 = subordinateId_;
    serv.imot_id = imotId_;
    // The documents are asked about last, once the fields are known to be good.
    const std::int32_t id = SaveWithDocuments(servId_, serv.regdoc, serv.enddoc, [&] {
      // Both paths return the record's id: the new one from AddServitut, or the unchanged servId_
      // after an edit. The lambda holds serv by reference, so it stores the record as it stands
      // when called.
      if (servId_ == 0) return cadaster_->Servituti().AddServitut(serv);
      cadaster_->Servituti().EditServitut(servId_, serv);
      return servId_;
    });
    // Once the new id is kept, a second Save edits the row instead of adding another.
    servId_ = id;
    serv_ = serv;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
  }
}

void TServSDSheetDlg::AfterCancel(SheetHost& window) { window.ShowImotServ(imotId_); }

void TServSDSheetDlg::PointButtonClick() {
  SheetHost* window = Window();
  if (!window) return;
  // The callback holds this, so it may run only while the sheet exists. Zero parts of a picked
  // number are written out as "0".
  PickImotOnMap(window->Documents(), *cadaster_, window->HostingView(),
                [this](const TSDImotBaseData& number) { ShowSubordinate(number, true); });
}
