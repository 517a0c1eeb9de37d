// The staking-out card's dialog: its loop of picks on the map, its echo and its document.
#include "app/gui/reports/print/tras_card_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <utility>

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "app/gui/reports/print/rep_card_generator.h"
#include "app/gui/reports/print/tras_document.h"
#include "app/gui/reports/word/sketch_blocks.h"
#include "edkit/edit_frame.h"
#include "formkit/grid_fit.h"
#include "formkit/word_report.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/picking.h"
#include "utils/exception.h"
#include "utils/message_box.h"
#include "viewkit/bundles.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"
#include "viewkit/primitives.h"

namespace {

// The bundles of the echo and the picture.
constexpr int kStationSymbol = 2, kCardLine = 12, kCardText = 18;
// Red is in the lowest byte and blue in the highest, the reverse of the usual web notation.
constexpr std::uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kBlack = 0;
constexpr std::uint8_t kCentred = 0x66, kAboveCentre = 0x6C, kLeftAbove = 0xCC;
constexpr int kGridColumnWidth = 190;

const char* const kStationPrompt = "[Трасировъчен карнет] Въведете трасировъчна станция";
const char* const kSecondStationPrompt = "[Трасировъчен карнет] Въведете втора трасировъчна станция";
const char* const kGeodeticPrompt = "[Трасировъчен карнет] Въведете геодезична точка";
const char* const kParcelPrompt = "[Трасировъчен карнет] Въведете малък полигон";
const char* const kDetailPrompt = "[Трасировъчен карнет] Въвеждане на подробни точки";

// Up to 15 significant digits without trailing zeros, so 1234.25 shows as "1234.25" and not padded
// to a fixed number of decimals.
std::string General(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

void Tell(const std::string& text) { MessageBoxes::Show(text, "", MessageBoxes::MB_OK); }

// The geodetic-point register of the layer's semantic database; null when it has none.

}  // namespace

// Print and Delete need at least one station. The method is open only while there is none, because
// stations are gathered and computed for one method: an orthogonal station has a second end, a
// polar one does not. Distances depend on the direction lines alone.
TrasEnabling TrasEnablingOf(std::size_t stations, bool directionLines) {
  const bool any = stations > 0;
  return {any, any, !any, directionLines};
}

std::unique_ptr<ReportDialog> MakeTrasCard(QWidget* owner, int templateIndex, CSDReportServicesImp& services) {
  return std::make_unique<TRepWordTrasKDlg>(owner, templateIndex, services);
}

// Builds the form around the base's grid and buttons. The adding commands do no work while the
// dialog is open: they record themselves in command_ and close it, and Execute then runs them, so
// that the user can pick on the map. Deleting and the check boxes act at once.
TRepWordTrasKDlg::TRepWordTrasKDlg(QWidget* owner, int templateIndex, CSDReportServicesImp& services)
    : TWordReportForm(owner, templateIndex, services, PickKind::kWindow) {
  setObjectName("TRepWordTrasKDlg");
  resize(406, 420);
  auto addAction = [this](const char* name, const char* text, Command command) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setObjectName(name);
    // An action made with kEnd gets no handler here; acDelete is connected separately below.
    if (command != kEnd)
      connect(action, &QAction::triggered, this, [this, command] {
        command_ = command;
        accept();
      });
    return action;
  };
  acAddPosochna = addAction("acAddPosochna", "Добавяне на трасировъчна станция", kAddStation);
  acDelete = addAction("acDelete", "Изтриване", kEnd);
  acAddNode = addAction("acAddNode", "Подробна точка", kAddDetailPoints);
  acAddGS = addAction("acAddGS", "Геодезична точка", kAddGeodeticPoint);
  acAddSmallPG = addAction("acAddSmallPG", "Малък парцел", kAddSmallParcel);
  connect(acDelete, &QAction::triggered, this, [this] {
    const int row = gridGSs->currentRow();
    // The row is also the index into stations_. The grid keeps one blank row when there are no
    // stations, so row 0 can be current with nothing behind it.
    if (row < 0 || row >= static_cast<int>(stations_.size())) return;
    stations_.erase(stations_.begin() + row);
    ShowStations();
    UpdateActions();
    RedrawOverlay();
  });

  auto* panel = new QWidget(this);
  // Creates the widgets that the rest of the constructor uses, so it has to come before the
  // buttons, the connections and UpdateActions.
  setupUi(panel);
  Content().addWidget(panel);
  UserFields().setObjectName("gridUserFields");
  UserFields().horizontalHeader()->hide();
  for (int column : {0, 1}) grid_fit::SetLeastWidth(UserFields(), column, kGridColumnWidth);
  layoutUserFields->addWidget(&UserFields());
  const std::pair<QToolButton*, QAction*> buttons[] = {{btnChooseGS, acAddPosochna},
                                                       {btnRemove, acDelete},
                                                       {btnNodeAdd, acAddNode},
                                                       {btnGSAdd, acAddGS},
                                                       {btnSmallPGAdd, acAddSmallPG}};
  // A tool button follows the text and the enabled state of its default action, so UpdateActions
  // needs to set only the actions.
  for (const auto& [button, action] : buttons) button->setDefaultAction(action);

  // Picking goes through this dialog's own commands, so the base form's pick button is hidden.
  PickButton().hide();
  PrintButton().setObjectName("BPrint");
  PrintButton().setDefault(true);
  CloseButton().setObjectName("CloseBtn");

  connect(rbOrthogonal, &QRadioButton::toggled, this, [this] { MethodChanged(); });
  // The check boxes use clicked, which a change from code does not emit. DirectionLinesClicked can
  // therefore set cbDistances without starting a second redraw.
  connect(cbDirectionLines, &QCheckBox::clicked, this, [this] { DirectionLinesClicked(); });
  connect(cbDistances, &QCheckBox::clicked, this, [this] { RedrawOverlay(); });
  connect(cbPntsNumbers, &QCheckBox::clicked, this, [this] { RedrawOverlay(); });
  connect(gridGSs, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
    // Moving between columns keeps the station, so the echo is redrawn only when the row changes.
    if (row != previous) RedrawOverlay();
  });
  UpdateActions();
}

TrasMethod TRepWordTrasKDlg::Method() const {
  return rbOrthogonal->isChecked() ? TrasMethod::kOrthogonal : TrasMethod::kPolar;
}

// The station of the grid's current row, or null for no row or the blank one. The pointer leads
// into stations_, so adding or removing a station may leave it dangling; ask again after such a
// change.
const TrasGS* TRepWordTrasKDlg::CurrentStation() const {
  const int row = gridGSs->currentRow();
  return row >= 0 && row < static_cast<int>(stations_.size()) ? &stations_[row] : nullptr;
}

// The cast only removes the const added by CurrentStation: stations_ is not const in this
// non-const method.
TrasGS* TRepWordTrasKDlg::Selected() { return const_cast<TrasGS*>(CurrentStation()); }

// --- the loop ------------------------------------------------------------------------------------

int TRepWordTrasKDlg::Execute(int) {
  // The echo lasts for the run; the painter before it comes back however the run ends.
  struct TEcho {
    TRepWordTrasKDlg& dialog;
    IIOServicesBase::TPaintEvent before;
    ~TEcho() {
      // The former painter has to be back before the redraw, otherwise the redraw would paint the
      // echo once more and leave it on the map.
      dialog.ReportServices.OnPaint = std::move(before);
      dialog.RedrawOverlay();
    }
  } echo{*this, std::move(ReportServices.OnPaint)};
  // The painter calls into this dialog for as long as it is installed, which is why its removal
  // sits in a destructor and also happens when an exception leaves the loop.
  ReportServices.OnPaint = [this](TPanelWst* panel, TBundles* bundles) {
    if (panel && bundles) PaintCurrentStation(panel->Primitives(), *bundles);
  };
  // Each pass shows the dialog, lets it close with a command, runs that command with the dialog
  // out of the way, and refreshes the grid and the echo before showing it again.
  for (;;) {
    // Only the buttons ask for a command: a close by the title bar ends the run.
    command_ = kEnd;
    UpdateActions();
    exec();
    if (command_ == kEnd) break;
    Run(command_);
    ShowStations();
    RedrawOverlay();
  }
  return kClosed;
}

// A failed command is told to the user and goes no further, so the loop in Execute goes on and the
// stations gathered so far are kept.
void TRepWordTrasKDlg::Run(Command command) {
  try {
    switch (command) {
      case kAddStation: return AddStation();
      case kAddDetailPoints: return AddDetailPoints();
      case kAddGeodeticPoint: return AddGeodeticPoint();
      case kAddSmallParcel: return AddSmallParcel();
      case kEnd: return;
    }
  } catch (const std::exception& e) {
    Tell(e.what());
  }
}

void TRepWordTrasKDlg::UpdateActions() {
  const TrasEnabling enabling = TrasEnablingOf(stations_.size(), cbDirectionLines->isChecked());
  PrintButton().setEnabled(enabling.Print);
  // Points are added to an existing station, so these three share the condition for printing.
  acAddNode->setEnabled(enabling.Print);
  acAddGS->setEnabled(enabling.Print);
  acAddSmallPG->setEnabled(enabling.Print);
  acDelete->setEnabled(enabling.Delete);
  rgMethod->setEnabled(enabling.Method);
  cbDistances->setEnabled(enabling.Distances);
}

void TRepWordTrasKDlg::MethodChanged() {
  const bool orthogonal = Method() == TrasMethod::kOrthogonal;
  // An orthogonal row holds two stations with three columns each. Going back to three columns
  // keeps the first three headers, which are the same for both methods, so they are set only when
  // widening.
  gridGSs->setColumnCount(orthogonal ? 6 : 3);
  if (orthogonal) gridGSs->setHorizontalHeaderLabels({"№", "X", "Y", "№", "X", "Y"});
  rbSecond->setText(orthogonal ? "Абциса" : "Ъгъл");
}

void TRepWordTrasKDlg::DirectionLinesClicked() {
  // Distances are written along the direction lines, so they are switched on and off with them;
  // while the lines are on, the user may still turn the distances off alone.
  cbDistances->setChecked(cbDirectionLines->isChecked());
  UpdateActions();
  RedrawOverlay();
}

// Rebuilds the whole grid from stations_ and keeps the current row where possible. With no
// stations one blank row remains.
void TRepWordTrasKDlg::ShowStations() {
  const int current = gridGSs->currentRow();
  const int rows = std::max<int>(1, static_cast<int>(stations_.size()));
  gridGSs->setRowCount(rows);
  auto cell = [this](int row, int column, const std::string& text) {
    // The grid takes ownership of the new item and deletes the one it replaces.
    gridGSs->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
  };
  for (int row = 0; row < rows; ++row) {
    const bool shown = row < static_cast<int>(stations_.size());
    // Every cell is blanked first, so nothing of a deleted station remains and the second half of
    // a row stays empty when it has no second station.
    for (int column = 0; column < gridGSs->columnCount(); ++column) cell(row, column, "");
    if (!shown) continue;
    const TrasGS& station = stations_[row];
    cell(row, 0, station.Station.Number);
    // X is the northing, which is the position's y, so the coordinates are shown crosswise, as in
    // the printed card.
    cell(row, 1, General(station.Station.Pos.y));
    cell(row, 2, General(station.Station.Pos.x));
    // Info is still 0 while AddStation waits for the second pick; the row then shows the first
    // station only.
    if (gridGSs->columnCount() == 6 && station.Station2.Info != 0) {
      cell(row, 3, station.Station2.Number);
      cell(row, 4, General(station.Station2.Pos.y));
      cell(row, 5, General(station.Station2.Pos.x));
    }
  }
  // After the last of three rows is deleted, current is 2 and is held to 1. With no current row,
  // -1 becomes 0. Changing the row here also redraws the echo through currentCellChanged.
  gridGSs->setCurrentCell(std::clamp(current, 0, rows - 1), 0);
}

void TRepWordTrasKDlg::RedrawOverlay() {
  ReportServices.SetupPanel();
  if (ReportServices.Panel) ReportServices.Panel->Redraw();
}

// --- the picks -----------------------------------------------------------------------------------

bool TRepWordTrasKDlg::PickGeodeticPoint(const char* prompt, PrimInfoGS& record) {
  TPrimitive* picked = nullptr;
  TMap& map = ReportServices.GetDocument()->Map;
  if (!ReportServices.SelectPrimitive(prim_kind::GeoPoint, 0, QString::fromUtf8(prompt), map.Layers.get(), picked,
                                      false) ||
      !picked)
    return false;
  // Reached only after a successful pick, so a cancelled one leaves the caller's record alone. The
  // reset also gives PrimType its default, which FillPrimInfo does not set and FindPrimitive
  // reads.
  record = PrimInfoGS{};
  FillPrimInfo(record, *picked);
  return true;
}

// The cursor must stand on a record of a geodetic point, because it is cast without a check.
void TRepWordTrasKDlg::FillPrimInfo(PrimInfoGS& record, TPrimitive& cursor) {
  record.Info = cursor.Get_Info();
  record.LID = cursor.Layer->LID;
  record.Pos = static_cast<TPrimitiveGS&>(cursor).Get_Pos();
  record.Number.clear();
  CSDGeosets* geosets = GeosetsOf(*ReportServices.GetDocument(), record.LID);
  std::int32_t id = 0;
  TSDGeosetData data;
  // The number comes from the layer's semantic database: first the id for the graphic Info, then
  // the data for that id. If any step fails, the number stays empty and the point is still usable.
  if (geosets && geosets->FindGeosetByGrId(record.Info, id) && geosets->GetGeoset(id, data)) record.Number = data.nomer;
}

// Moves the layer's table to the record and returns the table itself as the cursor, so the next
// FindRecord on it changes what the result points at. A record that isn't found gives null; a
// missing layer throws, which Run turns into a message.
TPrimitive* TRepWordTrasKDlg::FindPrimitive(const PrimInfoGS& record) {
  TLayer* layer = ReportServices.GetDocument()->Map.GetLayer(record.LID);
  if (!layer) throw Exception("Грешка при достъп до слой №" + std::to_string(record.LID));
  TPrimitive* table = layer->Get_Prim(record.PrimType);
  return record.Info != 0 && table && table->FindRecord(record.Info) ? table : nullptr;
}

bool TRepWordTrasKDlg::AddPoint(TrasGS& station, TrasPoint point) {
  // At the station itself there is no direction to stake out by the polar method. The refusal is
  // only noted, so that adding a whole parcel ends in one message from TellRefused and not one for
  // each vertex. A duplicate refused by Add leaves no note.
  if (Method() == TrasMethod::kPolar && SamePoint(point.Pos, station.Station.Pos)) {
    refused_ = true;
    return false;
  }
  return station.Add(std::move(point));
}

void TRepWordTrasKDlg::TellRefused() {
  if (!refused_) return;
  // Cleared before the message, so the next command starts without an old refusal.
  refused_ = false;
  Tell("Точка върху трасировъчната станция не може да се трасира полярно.");
}

void TRepWordTrasKDlg::AddStation() {
  TrasGS station;
  if (!PickGeodeticPoint(kStationPrompt, station.Station)) return;
  const bool polar = Method() == TrasMethod::kPolar;
  // The polar method starts with the geodetic points visible from the station; an orthogonal
  // station starts without points.
  if (polar) AddVisiblePoints(station);
  stations_.push_back(std::move(station));
  ShowStations();
  // Makes the new station the current one, so the echo already shows the first end while the
  // second is being picked.
  gridGSs->setCurrentCell(static_cast<int>(stations_.size()) - 1, 0);
  RedrawOverlay();
  // The reference holds only while stations_ does not change, so the branch that gives up returns
  // right after pop_back.
  TrasGS& added = stations_.back();
  if (!polar) {
    // A line needs its second end away from the first; given up, the station goes.
    for (;;) {
      PrimInfoGS second;
      if (!PickGeodeticPoint(kSecondStationPrompt, second)) {
        stations_.pop_back();
        ShowStations();
        return;
      }
      // Two ends at the same place would give a line without direction, onto which no point could
      // be projected. The user is told and asked again.
      if (!SamePoint(second.Pos, added.Station.Pos)) {
        added.Station2 = second;
        break;
      }
      Tell("Втората трасировъчна станция съвпада с първата.");
    }
  }
  // The elements are computed only here, when both ends of an orthogonal line are known and the
  // visible points of a polar station are in.
  CalcStation(added, Method());
  TellRefused();
}

void TRepWordTrasKDlg::AddVisiblePoints(TrasGS& station) {
  auto* points = static_cast<TPrimitiveGS*>(FindPrimitive(station.Station));
  if (!points) return;
  // The Infos are copied first, because FindRecord in the loop below moves the same cursor from
  // which the list of visible points is read.
  std::vector<int> visible;
  for (int i = 0; i < points->Get_VisiblePointsCount(); ++i) visible.push_back(points->Get_VisiblePoints(i).Info);
  for (const int info : visible) {
    if (!points->FindRecord(info)) continue;
    PrimInfoGS record;
    FillPrimInfo(record, *points);
    AddPoint(station, TrasPoint(record.Pos, record.Number, false));
  }
}

void TRepWordTrasKDlg::AddGeodeticPoint() {
  TrasGS* station = Selected();
  PrimInfoGS record;
  // The station is tested before the pick, so nobody is asked for a point that has nowhere to go.
  if (!station || !PickGeodeticPoint(kGeodeticPrompt, record)) return;
  AddPoint(*station, TrasPoint(record.Pos, record.Number, false));
  CalcStation(*station, Method());
  TellRefused();
}

void TRepWordTrasKDlg::AddSmallParcel() {
  TrasGS* station = Selected();
  if (!station) return;
  TPrimitive* picked = nullptr;
  TMap& map = ReportServices.GetDocument()->Map;
  if (!ReportServices.SelectPrimitive(prim_kind::Polygon, IIOServicesBase::kAnyPolygonType,
                                      QString::fromUtf8(kParcelPrompt), map.Layers.get(), picked, true) ||
      !picked)
    return;
  // The picked polygon is reduced to a plain record. Its PrimType makes FindPrimitive look in the
  // polygon table and not among the geodetic points.
  const PrimInfoGS polygon{picked->Get_Info(), picked->Layer->LID, static_cast<TPrimitivePG*>(picked)->Get_Pos(),
                           prim_kind::Polygon, ""};
  AddPolygonVertices(*station, polygon);
  CalcStation(*station, Method());
  TellRefused();
}

void TRepWordTrasKDlg::AddPolygonVertices(TrasGS& station, const PrimInfoGS& polygon) {
  if (polygon.LID < 0) return;
  auto* outline = static_cast<TPrimitivePG*>(FindPrimitive(polygon));
  if (!outline) return;
  std::vector<int> chains;
  // The outline refers to its chains by signed numbers; the record is found by the number without
  // its sign.
  for (int i = 0; i < outline->Get_ChainsCount(); ++i) chains.push_back(std::abs(outline->Get_Chains(i)));
  TPrimitiveCH& table = *outline->Layer->Get_CH();
  for (const int chain : chains) {
    if (!table.FindRecord(chain)) continue;
    const bool numbered = table.Get_PointsInfosPtr() != nullptr;
    for (int i = 0; i < table.Get_PointsCount(); ++i) {
      // Without stored point numbers the running counter supplies them, and it advances before the
      // point is accepted. With the counter at 1, chains A-B-C and C-D give 1, 2 and 3, then the
      // repeated C takes 4 and is refused as a duplicate, so D gets 5.
      const std::string number = std::to_string(numbered ? table.Get_PointsInfos(i) : runningNumber_++);
      AddPoint(station, TrasPoint(table.Get_Points(i), number, true));
    }
  }
}

void TRepWordTrasKDlg::AddDetailPoints() {
  if (!Selected()) return;
  std::string failure;
  ReportServices.SetupPopupMenuMode(0);
  ReportServices.StartLocator(
      QString::fromUtf8(kDetailPrompt), enCrossLines, ReportServices.PopupMenu, false,
      [this, &failure](TLocator& sender) {
        // A failure inside the view's input ends it; it is told once the input is over.
        try {
          OnDetailPoint(sender);
        } catch (const std::exception& e) {
          failure = e.what();
          sender.Stop();
        }
      },
      nullptr, 1, true, lcCancel);
  // One computation after the input covers all the points it added. It also comes before the
  // rethrow below, so points taken before a failure still get their elements.
  if (TrasGS* station = Selected()) CalcStation(*station, Method());
  TellRefused();
  if (!failure.empty()) throw Exception(failure);
}

void TRepWordTrasKDlg::OnDetailPoint(TLocator& sender) {
  // The menu's end ends the input.
  if (sender.LcResult != lcEnd) return sender.Stop();
  TrasGS* station = Selected();
  CMapDocument& document = *ReportServices.GetDocument();
  TLayer* layer = document.CurrentLayer;
  TPanelWst* panel = ReportServices.Panel;
  // A click that cannot be used is passed over and the input goes on.
  if (!station || !layer || !panel) return;
  TPrimitives& drawer = panel->Primitives();
  // The search is limited to the area under edit when the layer is being edited, otherwise to what
  // the view shows.
  const TUWindow window =
      layer->Get_InRedaction() ? TLayer::QuadToWind(layer->Get_RedactionQuad()) : drawer.Get_WorldWind();
  // Twice the edit frame's pick tolerance, brought by the ratio of the scales to the measure of
  // the distance that the search returns.
  const double tolerance = 2.0 * (drawer.ViewScale() / drawer.Get_Scale(*panel)) * edit_frame::PickTolerance(*panel, 1);
  const TUPoint given = sender.LastUPoint;
  int info = 0, vertex = 0, reserved = 0;
  TUPoint at{};
  double distance = 0;
  // The search gives the closest vertex of the window however far: the tolerance is ours to hold.
  if (MP_CHClosestVertex(&document.Map, &window, &given, tolerance, &info, &vertex, &at, &reserved, &distance) != 0 ||
      distance > tolerance)
    return;
  // The search names a chain of any layer by its Info alone: the current layer's chain of that
  // Info is the one only when it has that vertex there.
  TPrimitiveCH& chains = *layer->Get_CH();
  // The order of the tests matters: the vertex index is checked against the current record's count
  // before that vertex is read.
  if (!chains.FindRecord(info) || vertex >= chains.Get_PointsCount() || !SamePoint(chains.Get_Points(vertex), at))
    return;
  // The same numbering as for parcels, from the same running counter, so generated numbers
  // continue across both ways of adding points.
  const std::string number =
      std::to_string(chains.Get_PointsInfosPtr() ? chains.Get_PointsInfos(vertex) : runningNumber_++);
  if (AddPoint(*station, TrasPoint(at, number, true))) RedrawOverlay();
}

// --- the drawing ---------------------------------------------------------------------------------

void TRepWordTrasKDlg::PaintCurrentStation(TPrimitives& drawer, TBundles& bundles) {
  const TrasGS* station = CurrentStation();
  // Covers the blank row and a dialog without stations: nothing is echoed.
  if (!station || station->Station.Info == 0) return;
  if (drawer.DC()) drawer.DC()->setBackgroundMode(Qt::TransparentMode);
  TSymbolBundle symbol{};
  bundles.GetBundleRepr(BundleKind::kSymbols, kStationSymbol, symbol);
  // The colours are set after the bundle is read, since reading it fills the whole structure. The
  // first station is drawn red and the second blue.
  symbol.Colors[0] = kRed;
  symbol.Colors[1] = symbol.Colors[2] = kBlack;
  drawer.Symbol(symbol, kCentred, 0, station->Station.Pos, 2.0);
  if (station->Station2.Info != 0) {
    symbol.Colors[0] = kBlue;
    drawer.Symbol(symbol, kCentred, 0, station->Station2.Pos, 2.0);
  }
  DrawStation(drawer, bundles, *station);
}

void TRepWordTrasKDlg::DrawStation(TPrimitives& drawer, TBundles& bundles, const TrasGS& station) {
  const bool lines = cbDirectionLines->isChecked(), numbers = cbPntsNumbers->isChecked();
  // Distances alone draw nothing; they accompany the lines.
  if (!lines && !numbers) return;
  const double factor = drawer.ViewScale() * 1.2 / drawer.Get_Scale();
  TTextBundle text{};
  bundles.GetBundleRepr(BundleKind::kTexts, kCardText, text);
  TLineBundle line{};
  bundles.GetBundleRepr(BundleKind::kLines, kCardLine, line);
  const bool polar = Method() == TrasMethod::kPolar;
  for (const TrasPoint& point : station.Points) {
    // A polar line starts at the station, an orthogonal one at the point's own foot on the
    // measuring line.
    const TUPoint origin = polar ? station.Station.Pos : point.Foot;
    if (lines) {
      const TUPoint direction[2] = {origin, point.Pos};
      drawer.Polyline(line, 2, direction);
    }
    // The measuring line does not depend on the direction lines: it also appears when only the
    // numbers are on, provided the station has points.
    if (!polar && station.Station2.Info > 0) {
      const TUPoint measuring[2] = {station.Station.Pos, station.Station2.Pos};
      drawer.Polyline(line, 2, measuring);
    }
    // The distance is written along its line at the middle. A direction of 3π/4 would put the text
    // upside down, so it is turned by π to -π/4; exactly π/2 and 3π/2 stay as they are.
    if (cbDistances->isChecked()) {
      // Upright: never upside down.
      const double angle = point.Angle > M_PI / 2 && point.Angle < 3 * M_PI / 2 ? point.Angle - M_PI : point.Angle;
      char distance[64];
      std::snprintf(distance, sizeof distance, "%.2f", point.Dist);
      const TUPoint middle{(origin.x + point.Pos.x) / 2, (origin.y + point.Pos.y) / 2};
      drawer.Text(text, kAboveCentre, angle, middle, factor, distance);
    }
    // Only detail points are labelled; geodetic points get their line and distance but no number.
    if (numbers && point.IsDetail) drawer.Text(text, kLeftAbove, 0, point.Pos, factor, point.Number.c_str());
  }
}

// The picture follows the same check boxes as the echo, but shows every station and leaves out the
// station symbols that PaintCurrentStation adds.
void TRepWordTrasKDlg::DrawAllStations(TPrimitives& drawer, TBundles& bundles) {
  for (const TrasGS& station : stations_) DrawStation(drawer, bundles, station);
}

// --- the document --------------------------------------------------------------------------------

void TRepWordTrasKDlg::DrawPicture(TMetafile& picture, const TDrawArea& area, int& scale) {
  TUWindow window{};
  if (!CalcSketchWindow(stations_, window)) throw Exception("Няма трасировъчни станции.");
  ReportServices.DrawPolygonSketchEx(
      window, area, Template().Scales.data(), scale, picture,
      [this](TPrimitives& drawer, TBundles& bundles) { DrawAllStations(drawer, bundles); });
  // Taken after the drawing, because scale is passed by reference and the drawing may change it.
  pictureScale_ = scale;
}

void TRepWordTrasKDlg::FillBookmarks(TWTReport& report) {
  report.SetBmkText("ЕКАТТЕ", EkatteText(ReportServices.GetDocument()->EKNM));
}

void TRepWordTrasKDlg::FillBookmarksAfterPicture(TWTReport& report) { FillTrasStations(report, stations_, Method()); }

bool TRepWordTrasKDlg::Print() {
  if (stations_.empty()) return false;
  const TrasSortMode mode = SortModeOf(Method(), rbSecond->isChecked());
  // Sorted before the base form prints, because FillBookmarksAfterPicture writes the stations with
  // their points in the order they have in stations_. The points stay in this order after
  // printing.
  for (TrasGS& station : stations_) SortPoints(station, mode);
  RedrawOverlay();
  return TWordReportForm::Print();
}
