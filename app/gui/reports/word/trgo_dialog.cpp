// The geodetic base sheet's dialog: the window comes from the map, the rest from the layer.
#include "app/gui/reports/word/trgo_dialog.h"

#include <QPushButton>
#include <QTableWidget>

#include "app/core/document/map_document.h"
#include "app/gui/reports/word/sketch_blocks.h"
#include "app/gui/reports/word/trgo_document.h"
#include "app/gui/views/map_view_site.h"
#include "viewkit/primitives.h"

TRepWordTRGODlg::TRepWordTRGODlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services)
    : TWordReportForm(owner, templateIndex, services, PickKind::kWindow) {
  setObjectName("TRepWordTRGODlg");
  UserFields().hide();
  PickButton().setObjectName("ChooseBtn");
  PrintButton().setObjectName("BPrint");
  PrintButton().setDefault(true);
  CloseButton().setObjectName("CloseBtn");
}

void TRepWordTRGODlg::FillBookmarks(TWTReport& report) {
  CMapDocument& document = *ReportServices.GetDocument();
  MapViewSite* view = ReportServices.MapView();
  const int scale = view ? view->ShownScale() : ReportServices.Painter().ViewScale();
  FillTrgoBookmarks(report, {document, CurrentCadastre(document), PickedWindow, scale});
}
