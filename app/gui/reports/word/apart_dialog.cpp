// The self-contained object's sketch: finding and picking its polygon in the floor scheme.
#include "app/gui/reports/word/apart_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/gui/reports/word/apart_document.h"
#include "utils/message_box.h"

TRepWordApartDlg::TRepWordApartDlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services)
    : TPolygonSketchForm(owner, templateIndex, services, "Удебеляване на границата на имота", "Щриховане на имот",
                         true) {
  GroupBox3 = new QGroupBox("Имот", this);
  GroupBox3->setObjectName("GroupBox3");
  auto* rows = new QFormLayout(GroupBox3);
  PlaceNumberRows(*rows);
  Content().insertWidget(0, GroupBox3);
  AddOwnershipOption();
  connect(FindButton, &QPushButton::clicked, this, [this] { FindButtonClick(); });
}

CSDFloorsObject& TRepWordApartDlg::Scheme() {
  CMapDocument& document = *ReportServices.GetDocument();
  auto* scheme = document.RegisterOf<CSDFloorsObject>(document.CurrentLID());
  if (!scheme) throw EMapDocument("Текущият слой не е етажна схема.");
  return *scheme;
}

// A polygon linked to no object leaves nothing to print.
void TRepWordApartDlg::ObjectPicked() {
  std::int32_t id = 0;
  if (Scheme().FindApartment(PickedInfo, id)) return ShowProperty(Scheme().Cadaster(), id);
  ClearObject("Избраният полигон не е свързан със самостоятелен обект.");
}

// The object is its polygon in this scheme: the property row's GR_ID belongs to another layer.
bool TRepWordApartDlg::FindButtonClick() {
  const auto parts = TypedNumber("Некоректен номер на имот");
  if (!parts) return false;
  CSDFloorsObject& scheme = Scheme();
  int grId = 0;
  const auto id = FindProperty(scheme.Cadaster(), *parts, grId);
  if (!id) return false;
  int polygon = 0;
  if (!scheme.FindApartmentPolygon(*id, polygon)) {
    MessageBoxes::Show("Обектът няма полигон в тази етажна схема.", "", MessageBoxes::MB_OK);
    return false;
  }
  PickedInfo = polygon;
  ShowProperty(scheme.Cadaster(), *id);
  ShowOnMap();
  UpdatePrintButton();
  return true;
}

void TRepWordApartDlg::FillBookmarks(TWTReport& report) {
  FillApartBookmarks(report, {*ReportServices.GetDocument(), Scheme(), ReportServices, PickedInfo,
                              chkOnlySobstvenost->isChecked(), Now()});
}
