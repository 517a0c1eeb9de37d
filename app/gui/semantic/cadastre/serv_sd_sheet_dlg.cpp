// The easement sheet.
#include "app/gui/semantic/cadastre/serv_sd_sheet_dlg.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/doc_view_base.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/cadastre/doc_save.h"
#include "app/gui/semantic/common/imot_pick.h"
#include "app/gui/semantic/common/sheet_controls.h"
#include "app/gui/semantic/common/sheet_host.h"
#include "formkit/better_group_box.h"
#include "formkit/clf_selector.h"
#include "utils/message_box.h"

namespace {

const TEncumbranceRecordSheet::Design kServDesign = {
    "ServSDSheetDlg", "ServSheet", "Сервитут на имот", "Сервитут върху имот", {463, 490}, "Главен имот", 16};

QLineEdit* PartEdit(QWidget* parent, const char* name, int length) {
  QLineEdit* edit = sheets::Edit(parent, name);
  edit->setMaxLength(length);
  return edit;
}

QString PartText(std::int32_t part, bool zeroAsText) {
  return part == 0 && !zeroAsText ? QString() : QString::number(part);
}

}  // namespace

TServSDSheetDlg::TServSDSheetDlg(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : TEncumbranceRecordSheet(owner, hostView, document, kServDesign) {
  if (CadastreMapLink* map = cadaster_->MapLink()) ekatte_ = map->MapEkatte();
  auto* group = new QGroupBox("Сервитут", Sheet);
  group->setObjectName("grpServ");
  fields_.Make("serv", group, [this](ServField) { return &types_; });
  auto* layout = new QFormLayout(group);
  sheets::AddFormRow(layout, {fields_.Control(ServField::kServtype), fields_.Caption(ServField::kServtype)});
  // Two to a row, as the documents' fields below, so that the sheet fits a small screen.
  const auto twoFields = [&](ServField first, ServField second) {
    auto* row = new QHBoxLayout;
    row->addWidget(fields_.Control(first), 1);
    row->addWidget(fields_.Caption(second));
    row->addWidget(fields_.Control(second), 1);
    layout->addRow(fields_.Caption(first), row);
  };
  twoFields(ServField::kWidth, ServField::kArea);
  twoFields(ServField::kRegdate, ServField::kEnddate);

  // The subordinate property is a row of the easement's own, its number in four parts beside the
  // buttons to its page and to point it on the map: one group less to stand on a small screen.
  edRaion = PartEdit(group, "edRaion", 4);
  edImot = PartEdit(group, "edImot", 4);
  edSgrada = PartEdit(group, "edSgrada", 3);
  edAp = PartEdit(group, "edAp", 3);
  ToImotPageBtn1 = new QPushButton(">>", group);
  ToImotPageBtn1->setObjectName("ToImotPageBtn1");
  ToImotPageBtn1->setToolTip("Към страницата с данните за имота");
  connect(ToImotPageBtn1, &QPushButton::clicked, this, [this] { ToImotPageBtn1Click(); });
  PointButton = new QPushButton("+", group);
  PointButton->setObjectName("PointButton");
  PointButton->setToolTip("Посочване на имот от картата");
  connect(PointButton, &QPushButton::clicked, this, [this] { PointButtonClick(); });
  auto* number = new QHBoxLayout;
  for (QLineEdit* part : {edRaion, edImot, edSgrada, edAp}) {
    if (part != edRaion) number->addWidget(new QLabel(".", group));
    number->addWidget(part);
  }
  number->addWidget(ToImotPageBtn1);
  number->addWidget(PointButton);
  layout->addRow(new QLabel("Подчинен имот:", group), number);
  Assemble({group});
}

std::array<QDateEdit*, 2> TServSDSheetDlg::DatePickers() const {
  return {fields_.ControlAs<QDateEdit>(ServField::kRegdate), fields_.ControlAs<QDateEdit>(ServField::kEnddate)};
}

void TServSDSheetDlg::LoadServ(std::int32_t servId) {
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
  servId_ = 0;
  imotId_ = imotId;
  subordinateId_ = regDocId_ = endDocId_ = 0;
  serv_ = {};
  serv_.servtype.Set(servType);
  StartToday();
  ShowServData();
}

void TServSDSheetDlg::ShowSubordinate(const TSDImotBaseData& number, bool zeroAsText) {
  edRaion->setText(QString::number(number.identm));
  edImot->setText(QString::number(number.identi));
  edSgrada->setText(PartText(number.identn, zeroAsText));
  edAp->setText(PartText(number.identa, zeroAsText));
}

void TServSDSheetDlg::ShowServData() {
  encumbrance::ShowImotHeader(Header, *cadaster_, imotId_);
  // The pickers start today: a row written elsewhere may lack its dates.
  fields_.Clear();
  fields_.Show(serv_);
  if (servId_ != 0) {
    if (subordinateId_ != 0) {
      TSDImotBaseData number;
      cadaster_->Imoti().GetImotBase(subordinateId_, number);
      ShowSubordinate(number, false);
    }
    ShowDocuments(regDocId_, endDocId_);
  } else {
    for (QLineEdit* edit : {edRaion, edImot, edSgrada, edAp}) edit->clear();
    ClearDocuments();
  }
  acSaveUpdate();
}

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
    if (subordinateId_ == 0 && !FindSubordinate()) return;
  } catch (const ESemanticData& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  if (SheetHost* window = Window()) window->ShowImot(subordinateId_);
}

void TServSDSheetDlg::Save() {
  try {
    if (!FindSubordinate()) return;
    TSDServData serv = serv_;
    if (const std::optional<ServField> refused = fields_.Read(serv)) {
      Reject(fields_.ControlAs<QLineEdit>(*refused));
      return;
    }
    // The end date belongs to the cancellation document.
    if (!grpbEnddoc->Checked()) serv.enddate = serv_.enddate;
    serv.imot_id1 = subordinateId_;
    serv.imot_id = imotId_;
    // The documents are asked about last, once the fields are known to be good.
    const std::int32_t id = SaveWithDocuments(servId_, serv.regdoc, serv.enddoc, [&] {
      if (servId_ == 0) return cadaster_->Servituti().AddServitut(serv);
      cadaster_->Servituti().EditServitut(servId_, serv);
      return servId_;
    });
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
  PickImotOnMap(window->Documents(), *cadaster_, window->HostingView(),
                [this](const TSDImotBaseData& number) { ShowSubordinate(number, true); });
}
