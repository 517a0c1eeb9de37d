// The sketch with regulation: the mode of the template, finding and picking its object.
#include "app/gui/reports/word/imot_reg_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/regulation_number.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/reports/word/reg_skica_document.h"
#include "app/gui/reports/word/sketch_blocks.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

TRepImotRegDlg::TRepImotRegDlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services)
    : TPolygonSketchForm(owner, templateIndex, services, "Удебеляване на границата на полигона",
                         "Щриховане на полигона", false) {
  for (const int lid : Template().Layers) {
    if (lid == TWordTmlCfg::kLayersEnd) break;
    if (lid == kRegulationLid) contour_ = true;
  }
  grpImot = new QGroupBox(contour_ ? "Регулационен контур" : "Имот", this);
  grpImot->setObjectName("grpImot");
  auto* rows = new QFormLayout(grpImot);
  PlaceNumberRows(*rows);
  lbAddress->setVisible(!contour_);
  edImotAddr->setVisible(!contour_);
  Content().insertWidget(0, grpImot);
  setWindowTitle(contour_ ? "Скица на регулационен контур" : "Скица на имот с регулация");
  connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
}

CSDCadaster& TRepImotRegDlg::Cadastre() { return CurrentCadastre(*ReportServices.GetDocument()); }

CSDRegulacia& TRepImotRegDlg::Regulation() {
  CMapDocument& document = *ReportServices.GetDocument();
  CSDRegulacia* regulation = document.RegisterOf<CSDRegulacia>(document.CurrentLID());
  if (!regulation) throw EMapDocument("Текущият слой няма регулационна база данни.");
  return *regulation;
}

// A polygon without its register row leaves nothing to print.
void TRepImotRegDlg::ObjectPicked() {
  std::int32_t id = 0;
  if (!contour_) {
    if (Cadastre().Imoti().FindImotByGrId(PickedInfo, id)) return ShowProperty(Cadastre(), id);
    return ClearObject("Избраният контур няма имот в кадастралната база данни.");
  }
  TSDRegConturiData contur;
  if (Regulation().Conturi().GetConturByGrId(PickedInfo, id, contur)) return ShowObject(FormatRegKvPar(contur));
  ClearObject("Избраният полигон няма регулационен контур в базата данни.");
}

bool TRepImotRegDlg::FindButtonClick() {
  if (!contour_) {
    const auto parts = TypedNumber("Некоректен номер на имот");
    if (!parts) return false;
    const auto id = FindProperty(Cadastre(), *parts, PickedInfo);
    if (!id) return false;
    ShowProperty(Cadastre(), *id);
  } else {
    const auto parts = TypedNumber("Некоректен номер на регулационен контур");
    if (!parts) return false;
    TSDRegConturiData number;
    number.eknm = ReportServices.GetDocument()->EKNM;
    number.regnum = (*parts)[0];
    number.regkv = (*parts)[1];
    number.regpar = (*parts)[2];
    number.regnn = (*parts)[3];
    const auto query = Regulation().Conturi().QueryConturiByNumber(number);
    if (!query || !query->first()) {
      MessageBoxes::Show("Регулационният контур не е намерен", "", MessageBoxes::MB_OK);
      return false;
    }
    PickedInfo = static_cast<int>(query->fieldByName("GR_ID").asInt());
    ShowObject(edImotNomer->text().toStdString());
  }
  ShowOnMap();
  UpdatePrintButton();
  return true;
}

void TRepImotRegDlg::FillBookmarks(TWTReport& report) {
  const TRegSkicaSource source{*ReportServices.GetDocument(), ReportServices, PickedInfo, Now()};
  if (contour_) return FillRegConturBookmarks(report, source);
  FillRegImotBookmarks(report, source);
}
