// The polygon intersection view: its form, the layer lists, the overlay and the commands on its rows.
#include "app/gui/views/intersect_view_wnd.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_common_db.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/gui/shell/mdi_child.h"
#include "app/gui/shell/wait_cursor.h"
#include "app/gui/views/choose_layer_dlg.h"
#include "app/gui/views/map_view_site.h"
#include "app/gui/views/object_view.h"
#include "app/gui/views/view_windows.h"
#include "edkit/named_widget.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/grid_columns.h"
#include "formkit/grid_export.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/query.h"
#include "utils/message_box.h"

namespace {

// Overlays the polygons of two map layers and lets the user work on the resulting rows. The
// constructor wires the form and fills the first layer list, whose choice refills the second. The
// overlay command takes a window drawn on a map view, has the document's common tables calculate
// the pairs, and puts their query in the grid. The row commands then read layer and polygon
// numbers from that data set through RowValue and hand them to a map view or the layer's register.
// A closing flag keeps the view from being removed from the document manager twice.
constexpr const char* kFirstInfo = "FirstPGInfo";
constexpr const char* kSecondInfo = "SecondPGInfo";
constexpr const char* kArea = "InterArea";

}  // namespace

TIntersectViewWnd::TIntersectViewWnd(QWidget* owner, CMapDocument* document, CDocManager& manager)
    : QWidget(owner), CDocViewBase(document, kIntersectionView), manager_(manager) {
  // setupUi must come first, since ConnectForm wires widgets it creates. FormCreate comes last
  // because it may disable the button and fills the lists the handlers read.
  setupUi(this);
  setWindowTitle(QString::fromUtf8(kCaption));
  ConnectForm();
  FormCreate();
}

TIntersectViewWnd::~TIntersectViewWnd() {
  // Reached with the flag unset only when the window is destroyed without a close event, for
  // example along with its owner; otherwise closeEvent has already removed the view.
  if (!closing_) manager_.RemoveView(this);
}

void TIntersectViewWnd::ConnectForm() {
  acShowWholeIsect = Named(new QAction(QStringLiteral("Покажи пресичане"), this), "acShowWholeIsect");
  acPrint = Named(new QAction(QStringLiteral("Печат"), this), "acPrint");
  acPrint->setToolTip(QStringLiteral("Изход към файл"));
  acPrint->setStatusTip(QStringLiteral("Изход към файл"));
  mnuPolygon = Named(new QMenu(this), "mnuPolygon");
  miShowPolygon = Named(mnuPolygon->addAction(QStringLiteral("Покажи на графиката")), "miShowPolygon");
  mnuPolygon->setDefaultAction(miShowPolygon);
  mnuPolygon->addAction(acShowWholeIsect);
  mnuPolygon->addSeparator();
  miPolygonData = Named(mnuPolygon->addAction(QStringLiteral("Данни за този контур")), "miPolygonData");
  mnuIsect = Named(new QMenu(this), "mnuIsect");
  miShowIsect = Named(mnuIsect->addAction(QStringLiteral("Покажи на графиката")), "miShowIsect");
  mnuIsect->setDefaultAction(miShowIsect);
  mnuIsect->addAction(acShowWholeIsect);

  // A QPushButton does not follow a QAction by itself, so the enabled state is copied from the
  // action on each change and a click is passed back to it. Code elsewhere then has to enable or
  // disable acPrint alone.
  connect(acPrint, &QAction::changed, btnPrint, [this] { btnPrint->setEnabled(acPrint->isEnabled()); });
  connect(btnPrint, &QPushButton::clicked, acPrint, &QAction::trigger);

  // Every handler reports its failure and leaves the window as it was.
  const auto on = [this](auto* sender, auto signal, void (TIntersectViewWnd::*handler)()) {
    // The lambda takes no parameters, so Qt drops the signal's own arguments (an index, a checked
    // flag) and one handler type serves every sender. With this window as context, the connection
    // ends when the window is destroyed.
    connect(sender, signal, this, [this, handler] {
      try {
        (this->*handler)();
      } catch (const std::exception& e) {
        ShowErrorBox(e, kSeverityError);
      }
    });
  };
  on(cbMainLayer, &QComboBox::currentIndexChanged, &TIntersectViewWnd::FillIntersectLayers);
  on(bnIntersect, &QPushButton::clicked, &TIntersectViewWnd::bnIntersectClick);
  on(miShowPolygon, &QAction::triggered, &TIntersectViewWnd::miShowPolygonClick);
  on(miPolygonData, &QAction::triggered, &TIntersectViewWnd::miPolygonDataClick);
  on(miShowIsect, &QAction::triggered, &TIntersectViewWnd::miShowIsectClick);
  on(acShowWholeIsect, &QAction::triggered, &TIntersectViewWnd::acShowWholeIsectExecute);
  on(acPrint, &QAction::triggered, &TIntersectViewWnd::acPrintExecute);
  // The export is there while the grid shows a result.
  connect(gridIsectResults->model(), &QAbstractItemModel::modelReset, this, [this] { acPrintUpdate(); });
  connect(gridIsectResults, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { GridPopup(at); });
  // No model reset has come yet, so the starting state of the action is set by hand.
  acPrintUpdate();
}

// --- view hooks ----------------------------------------------------------------------------------

void TIntersectViewWnd::InitView() {
  CDocViewBase::InitView();
  // The frame checks the views-menu entry of the view made active.
  if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
    connect(child, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
      // Reacts only to the change from inactive to active; maximizing a window that is already
      // active changes its state too, but passes no second check to the frame.
      if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive) && manager_.Frame)
        manager_.Frame->CheckViewMenuItem(this);
    });
}

bool TIntersectViewWnd::IsActive() const { return mdi_child::IsActive(this); }

void TIntersectViewWnd::Activate() { mdi_child::Activate(this); }

bool TIntersectViewWnd::Close() { return mdi_child::Close(this); }

void TIntersectViewWnd::closeEvent(QCloseEvent* event) {
  if (!closing_) {
    // Set before the removal, so that a further close event, or the destructor later, does not
    // remove the view again.
    closing_ = true;
    manager_.RemoveView(this);
  }
  event->accept();
}

// --- the layer lists -----------------------------------------------------------------------------

void TIntersectViewWnd::FormCreate() {
  {
    // Adding the first item to an empty combo box makes it current and emits currentIndexChanged.
    // Unblocked, that would fill the second list from a half-built first one; instead it is filled
    // once, below.
    const QSignalBlocker quiet(cbMainLayer);
    for (const choose_layer::TChoice& choice : choose_layer::Choices(*Document, true))
      cbMainLayer->addItem(QString::fromStdString(choice.name), choice.lid);
    cbMainLayer->setCurrentIndex(cbMainLayer->count() > 0 ? 0 : -1);
  }
  // An overlay needs two different layers. With none or one, the second list stays empty and
  // disabled, and so does the button.
  if (cbMainLayer->count() < 2) {
    cbIntersectLayer->setEnabled(false);
    bnIntersect->setEnabled(false);
    return;
  }
  FillIntersectLayers();
}

void TIntersectViewWnd::FillIntersectLayers() {
  cbIntersectLayer->clear();
  const QVariant first = cbMainLayer->currentData();
  // Layers are told apart by the stored LID, not by name, so two layers with the same name remain
  // separate choices. With LIDs 3, 5 and 9 listed and 5 chosen first, the second list gets 3 and 9
  // and starts on 3.
  for (int i = 0; i < cbMainLayer->count(); ++i)
    if (cbMainLayer->itemData(i) != first)
      cbIntersectLayer->addItem(cbMainLayer->itemText(i), cbMainLayer->itemData(i));
  if (cbIntersectLayer->count() > 0) cbIntersectLayer->setCurrentIndex(0);
  bnIntersect->setEnabled(cbIntersectLayer->count() > 0);
}

// --- the overlay ---------------------------------------------------------------------------------

MapViewSite* TIntersectViewWnd::MapView() {
  CDocViewBase* view = manager_.Frame ? manager_.Frame->ActiveOrNewMapView() : nullptr;
  return view ? view->MapSite() : nullptr;
}

void TIntersectViewWnd::bnIntersectClick() {
  MapViewSite* view = MapView();
  if (!view) return;
  TUWindow window{};
  const bool drawn = view->InputWindow(window, QString::fromUtf8(kWindowPrompt));
  // The drawing took place on the map view, so this window is brought back to the front whether or
  // not a window was given; only then is a cancelled input dropped.
  Activate();
  if (!drawn) return;
  const WaitCursor wait;
  // The grid lets go of the previous result before the tables calculate a new one. If the
  // calculation throws, the handler wrapper reports it and the grid stays without data.
  gridIsectResults->SetDataSet(nullptr);
  TMapCommonDB& common = *Document->CommonTables;
  common.Intersect(Document->Map, Document->Configuration(), window, cbMainLayer->currentData().toInt(),
                   cbIntersectLayer->currentData().toInt());
  db::Query* results = common.Results();
  gridIsectResults->SetDataSet(results);
  // The polygon columns hold bare numbers, so their text is made from the whole row, with the
  // layer's register looked up by LID. That is why the hook reads the query and ignores the field
  // passed to it. The captured field names are constants and outlive the loop.
  for (const char* field : {kFirstInfo, kSecondInfo})
    gridIsectResults->Model()->SetGetText(field, [this, results, field](const db::Field&) {
      return TMapCommonDB::PGInfoGetText([this](int lid) { return Document->RegisterOf(lid); }, *results, field);
    });
  gridIsectResults->Model()->SetGetText(
      kArea, [](const db::Field& area) { return TMapCommonDB::AreaGetText(area.asFloat()); });
  ShowGridColumns(*gridIsectResults, {{kFirstInfo, QStringLiteral("От първи слой")},
                                      {kSecondInfo, QStringLiteral("От втори слой")},
                                      {kArea, QStringLiteral("Площ [кв. м]")}});
  QHeaderView* header = gridIsectResults->horizontalHeader();
  const int widths[] = {119, 127, 98};
  // The widths belong to places on screen, while resizeSection wants model columns, and the query
  // also carries the layer fields. logicalIndex translates: place 0, the first layer's polygons,
  // gets 119 pixels whatever its position in the query.
  for (int place = 0; place < 3; ++place) header->resizeSection(header->logicalIndex(place), widths[place]);
  popupsOn_ = true;
  acPrintUpdate();
}

// --- the rows on the map -------------------------------------------------------------------------

bool TIntersectViewWnd::HasCurrentRow() const {
  // RowValue and FirstColumnSelected use the data set without a null test, so each row command has
  // to pass this check before calling them.
  db::DataSet* rows = gridIsectResults->DataSet();
  return rows && rows->isOpen() && !rows->isEmpty();
}

bool TIntersectViewWnd::FirstColumnSelected() const {
  const int column = gridIsectResults->SelectedColumn();
  const auto& defs = gridIsectResults->DataSet()->fieldDefs();
  // The grid's column number is used as an index into the field definitions, hence the range test.
  // No selected column gives false, and the callers then take the second layer's polygon.
  return column >= 0 && column < static_cast<int>(defs.size()) &&
         QString::fromStdString(defs[static_cast<std::size_t>(column)].name).compare(kFirstInfo, Qt::CaseInsensitive) ==
             0;
}

int TIntersectViewWnd::RowValue(const char* field) const {
  return static_cast<int>(gridIsectResults->DataSet()->fieldByName(field).asInt());
}

void TIntersectViewWnd::GridPopup(const QPoint& at) {
  // Stays off until the first overlay has filled the grid, so no menu opens before there are
  // fields to look up.
  if (!popupsOn_) return;
  const QModelIndex cell = gridIsectResults->indexAt(at);
  if (!cell.isValid()) return;
  // The commands act on the cell the menu was asked over.
  gridIsectResults->setCurrentIndex(cell);
  const auto& defs = gridIsectResults->DataSet()->fieldDefs();
  const QString field = QString::fromStdString(defs[static_cast<std::size_t>(cell.column())].name);
  // The area belongs to the pair, so its column offers the menu for the common part; the other
  // columns offer the one for a single polygon.
  QMenu* menu = field.compare(kArea, Qt::CaseInsensitive) == 0 ? mnuIsect : mnuPolygon;
  menu->exec(gridIsectResults->viewport()->mapToGlobal(at));
}

void TIntersectViewWnd::miShowPolygonClick() {
  if (!HasCurrentRow()) return;
  // The selected column decides layer, polygon and colour together: on the second polygon column
  // the values come from SecondLayer and SecondPGInfo and the polygon is drawn blue.
  const bool first = FirstColumnSelected();
  const int lid = RowValue(first ? "FirstLayer" : "SecondLayer");
  const int info = RowValue(first ? kFirstInfo : kSecondInfo);
  if (MapViewSite* view = ViewToShowObjectIn(manager_))
    view->ShowPrimitive(lid, prim_kind::Polygon, info, view_windows::kShowWhenHidden,
                        first ? kFirstColour : kSecondColour, false);
}

void TIntersectViewWnd::miShowIsectClick() {
  if (!HasCurrentRow()) return;
  if (MapViewSite* view = ViewToShowObjectIn(manager_))
    view->ShowPolygonIntersection(RowValue("FirstLayer"), RowValue(kFirstInfo), RowValue("SecondLayer"),
                                  RowValue(kSecondInfo), kIntersectionColour);
}

void TIntersectViewWnd::acShowWholeIsectExecute() {
  if (!HasCurrentRow()) return;
  MapViewSite* view = ViewToShowObjectIn(manager_);
  if (!view) return;
  // All four numbers are read before anything is drawn, so the three calls below describe the same
  // pair.
  const int firstLid = RowValue("FirstLayer"), firstInfo = RowValue(kFirstInfo);
  const int secondLid = RowValue("SecondLayer"), secondInfo = RowValue(kSecondInfo);
  view->ShowPrimitive(firstLid, prim_kind::Polygon, firstInfo, view_windows::kShowWhenHidden, kFirstColour, false);
  // Passes true for keep, unlike the call before it, so the second polygon joins the first instead
  // of replacing it. The common part is drawn last, over both.
  view->ShowPrimitive(secondLid, prim_kind::Polygon, secondInfo, view_windows::kShowWhenHidden, kSecondColour, true);
  view->ShowPolygonIntersection(firstLid, firstInfo, secondLid, secondInfo, kIntersectionColour);
}

void TIntersectViewWnd::miPolygonDataClick() {
  if (!HasCurrentRow()) return;
  const bool first = FirstColumnSelected();
  const int lid = RowValue(first ? "FirstLayer" : "SecondLayer");
  const int info = RowValue(first ? kFirstInfo : kSecondInfo);
  // The polygon's layer has to be current before its data opens. If the row names layer 7 while 4
  // is current, the frame is asked to switch; a refusal, or no frame at all, ends in the warning.
  // When the layer is already current, nothing is asked.
  if (lid != Document->CurrentLID() && (!manager_.Frame || !manager_.Frame->SelectLayer(lid))) {
    MessageBoxes::Show(kLayerRefused, "Внимание", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
    return;
  }
  TLayer* layer = Document->Map.GetLayer(lid);
  CSDBase* sd = Document->RegisterOf(lid);
  if (!layer || !sd) return;
  TPrimitive* polygons = layer->Get_PG();
  // FindRecord places the layer's polygon table on the record that ShowData then opens; if the
  // polygon is no longer there, nothing opens.
  if (polygons->FindRecord(info)) sd->ShowData(polygons);
}

// --- the export ----------------------------------------------------------------------------------

void TIntersectViewWnd::acPrintUpdate() { acPrint->setEnabled(gridIsectResults->Active()); }

// For layers A and B the title reads Сечение между 'A' и 'B'.
QString TIntersectViewWnd::ExportTitle(const QString& first, const QString& second) {
  return QStringLiteral("Сечение между '") + first + QStringLiteral("' и '") + second + QStringLiteral("'");
}

void TIntersectViewWnd::acPrintExecute() {
  if (!gridIsectResults->Active()) return;
  InitReportsUnit("TrvReports.ini", "Tarvix");
  PrintGrid(gridIsectResults, "Tarvix",
            ExportTitle(cbMainLayer->currentText(), cbIntersectLayer->currentText()).toStdString(), "", "");
}
