// The benchmark card dialog: the picks on the map, the echo, the card's drawing and its outputs.
#include "app/gui/reports/print/rep_card_dlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/gui/reports/print/rep_card_cad4_writer.h"
#include "app/gui/reports/word/map_reports.h"
#include "edkit/edit_frame.h"
#include "formkit/progress_mngr_form.h"
#include "formkit/word_report.h"
#include "layerstore/layer.h"
#include "layerstore/layer_search.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/user_objects.h"
#include "shapecore/picking.h"
#include "utils/exception.h"
#include "utils/message_box.h"
#include "viewkit/bundle_records.h"
#include "viewkit/bundles.h"
#include "viewkit/panel_wst.h"
#include "viewkit/primitives.h"

namespace {

// Despite the name this is inches per millimetre, 1 / 25.4. Multiplied by a screen's dots per inch
// it gives dots per millimetre: 96 dpi makes about 3.78.
constexpr double kMmPerInch = 0.03937007874;
constexpr int kEchoSymbol = 102;
constexpr int kEchoSymbolBundle = 2, kEchoLineBundle = 117;
// Windows colours (0x00BBGGRR), as the bundles keep them.
constexpr std::uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

std::string Fixed3(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// Gives no value for empty text, for a fraction such as "1.5" or for a number too big for int;
// spaces at the ends are ignored.
std::optional<int> WholeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// FindRecord moves the layer's object table to the class, and Get_Name then reads that record. An
// unknown class gives an empty name.
std::string ClassName(TLayer& layer, int kind, int userIndex) {
  TUserObjects* uo = layer.Get_UO();
  return uo->FindRecord(kind, userIndex) ? uo->Get_Name() : std::string();
}

}  // namespace

// Picking needs a chosen point and a card not yet generated; the outputs need a generated card
// whose layer is not in redaction. The result is filled by position, so the values must keep the
// order of the fields in CardActions.
CardActions EnabledCardActions(const CardState& s) {
  const bool picking = !s.Generated && s.PointPicked;
  const bool output = s.Generated && !s.CardInRedaction;
  return {
      picking,     picking, picking, picking, s.Generated, s.Generated, output, output, s.HasRepPnts && !s.Generated,
      !s.Generated};
}

// Builds on the base report form: its own fields and its pick and close buttons are hidden, and
// its print button is moved into this dialog's row of actions as the Word output. setupUi must run
// before any of the panel's widgets are touched.
TRepWordRepKDlg::TRepWordRepKDlg(QWidget* owner, TLayer* cardLayer, int templateIndex, CSDReportServicesImp& services)
    : TWordReportForm(owner, templateIndex, services, PickKind::kWindow), CardLayer(cardLayer) {
  setObjectName("TRepWordRepKDlg");
  setWindowTitle(kCaption);
  // A fixed border without the title bar's icons: the card closes through "Затвори".
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  UserFields().hide();
  PickButton().hide();
  CloseButton().hide();

  auto* panel = new QWidget(this);
  setupUi(panel);
  Content().addWidget(panel);
  gridRepPnts->setColumnWidth(0, 77);
  gridRepPnts->setColumnWidth(1, 156);
  gridRepPnts->setColumnWidth(2, 147);
  btnWordGen = &PrintButton();
  btnWordGen->setText("Изход в Word");
  btnWordGen->setObjectName("btnWordGen");
  layoutActions->insertWidget(layoutActions->indexOf(btnHide), btnWordGen);

  // Picking on the map cannot happen while the modal dialog is up. These buttons therefore close
  // it with an action code, and Execute does the pick and opens the dialog again.
  connect(btnSelGS, &QPushButton::clicked, this, [this] { Finish(kPickGeoset); });
  connect(btnAddRep, &QPushButton::clicked, this, [this] { Finish(kAddGeoset); });
  connect(btnNodeAdd, &QPushButton::clicked, this, [this] { Finish(kAddVertices); });
  connect(Button2, &QPushButton::clicked, this, [this] { Finish(kAddSymbol); });
  connect(Button1, &QPushButton::clicked, this, [this] { acRemoveExecute(); });
  connect(btnGenerate, &QPushButton::clicked, this, [this] {
    // A drawing that wrote nothing keeps the dialog open with its reason.
    if (GenerateCard()) Finish(kGenerated);
  });
  connect(btnClear, &QPushButton::clicked, this, [this] { acClearExecute(); });
  connect(btnCadGen, &QPushButton::clicked, this, [this] { acCadGenExecute(); });
  connect(btnHide, &QPushButton::clicked, this, [this] { Finish(kHide); });
  connect(CloseBtn, &QPushButton::clicked, this, [this] { CloseBtnClick(); });
  connect(edScale, &QLineEdit::textChanged, this, [this] { ScaleChanged(); });
  connect(ebXOffset, &QLineEdit::textChanged, this, [this] { OffsetChanged(); });
  connect(ebYOffset, &QLineEdit::textChanged, this, [this] { OffsetChanged(); });
  // Y runs across the map and X up it, so the left-right spinner feeds the Y offset and the
  // up-down one the X offset. Each only sets the text, and the text change then leads to
  // OffsetChanged.
  connect(udLeftRight, &QSpinBox::valueChanged, this, [this](int v) { ebYOffset->setText(QString::number(v)); });
  connect(udUpDown, &QSpinBox::valueChanged, this, [this](int v) { ebXOffset->setText(QString::number(v)); });
  // The signal also comes when only the column changes. The view is redrawn just for a new row,
  // because PaintEcho shows the current row's point in another colour.
  connect(gridRepPnts, &QTableWidget::currentCellChanged, this, [this](int row) {
    if (row == lastGridRow_) return;
    lastGridRow_ = row;
    RedrawView();
  });
  UpdateActions();
}

TRepWordRepKDlg::~TRepWordRepKDlg() = default;

// Ends the running exec; the code left in NextAction tells Execute what to do next.
void TRepWordRepKDlg::Finish(int action) {
  NextAction = action;
  QDialog::accept();
}

// Asks only when a card has been generated, and any answer but yes leaves the dialog open.
void TRepWordRepKDlg::CloseBtnClick() {
  if (Generated && MessageBoxes::Show("Сигурнен ли сте, че искате да затворите карнета ?", kCaption,
                                      MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION) != MessageBoxes::IDYES)
    return;
  NextAction = kClose;
  QDialog::reject();
}

void TRepWordRepKDlg::UpdateActions() {
  // A GeosetInfo of 0 stands for no point picked. A missing card layer counts as not being in
  // redaction.
  const CardActions a =
      EnabledCardActions({Generated, GeosetInfo != 0, !RepPnts.empty(), CardLayer && CardLayer->Get_InRedaction()});
  btnGenerate->setEnabled(a.Generate);
  btnAddRep->setEnabled(a.AddRepPnt);
  btnNodeAdd->setEnabled(a.AddVertex);
  Button2->setEnabled(a.AddSymbol);
  btnClear->setEnabled(a.Clear);
  btnHide->setEnabled(a.Hide);
  btnCadGen->setEnabled(a.CadGen);
  btnWordGen->setEnabled(a.WordGen);
  Button1->setEnabled(a.Remove);
  gbGeoset->setEnabled(a.GeosetGroup);
}

// SetupPanel comes first so that Panel is current when it is tested; without a panel nothing is
// redrawn.
void TRepWordRepKDlg::RedrawView() {
  ReportServices.SetupPanel();
  if (ReportServices.Panel) ReportServices.Panel->Redraw();
}

// Runs the dialog in a loop: show it, do the map pick it asked for, show it again, until an action
// other than a pick ends it. Meanwhile the panel's paint handler is replaced by the echo.
int TRepWordRepKDlg::Execute(int) {
  previousPaint_ = ReportServices.OnPaint;
  ReportServices.OnPaint = [this](TPanelWst* panel, TBundles*) { PaintEcho(panel); };
  // Skipped once a card is generated, so a reopened dialog keeps the sketch size the card was made
  // with.
  if (!Generated) InitSketchSize();
  for (;;) {
    // Reset on every round, so that leaving the dialog without one of its action buttons counts as
    // a close and does not repeat the last pick.
    NextAction = kClose;
    UpdateActions();
    exec();
    switch (NextAction) {
      case kPickGeoset: PickGeoset(); break;
      case kAddGeoset: AddGeosetRepPnt(); break;
      case kAddVertices: AddVertexRepPnts(); break;
      case kAddSymbol: AddSymbolRepPnt(); break;
      default: break;
    }
    // Relies on the four pick codes being consecutive, with kPickGeoset the lowest and kAddSymbol
    // the highest. A new pick action has to fall within that range and get its case above.
    if (NextAction < kPickGeoset || NextAction > kAddSymbol) break;
    RedrawView();
  }
  // The old handler goes back before the last redraw, so that redraw wipes the echo off the map.
  // The handler set above holds this dialog's address and must not outlive it.
  ReportServices.OnPaint = previousPaint_;
  previousPaint_ = nullptr;
  RedrawView();
  return NextAction == kClose ? kClosed : NextAction == kGenerated ? kWantsMap : 1;
}

// The template's image size is taken in millimetres, as ComputeCardWindow uses it; the other two
// values are the screen's dots per millimetre.
void TRepWordRepKDlg::InitSketchSize() {
  SketchSize = {static_cast<double>(Template().ImageWidth), static_cast<double>(Template().ImageHeight),
                logicalDpiX() * kMmPerInch, logicalDpiY() * kMmPerInch};
}

// Without a centre the picked point's position is used, and without a scale the one in the edit,
// which is then kept in CardScale. With no point picked or a scale that is no whole number it
// returns nothing, and the callers keep their previous CardWindow.
std::optional<TUWindow> TRepWordRepKDlg::ComputeCardWindow(std::optional<TUPoint> centre, std::optional<int> scale) {
  if (!centre && GeosetInfo == 0) return std::nullopt;
  const TUPoint at = centre.value_or(GeosetPos);
  if (!scale) {
    scale = WholeNumber(edScale->text());
    if (!scale) {
      edScale->setFocus();
      return std::nullopt;
    }
    CardScale = *scale;
  }
  // Millimetres on paper become metres on the ground: a sketch 100 wide at 1:500 gives 100 * 0.001
  // * 500 * 0.5 = 25 to each side of the centre, 50 in all. The offsets then shift the window
  // without resizing it.
  const double halfWidth = SketchSize.Width * 0.001 * *scale * 0.5;
  const double halfHeight = SketchSize.Height * 0.001 * *scale * 0.5;
  const TUWindow window{at.x - halfWidth + XOffset, at.y - halfHeight + YOffset, at.x + halfWidth + XOffset,
                        at.y + halfHeight + YOffset};
  CardWindowValid = true;
  return window;
}

// Runs on every keystroke. Text that is no whole number leaves CardScale and the window as they
// were; before a point is picked only the scale is remembered.
void TRepWordRepKDlg::ScaleChanged() {
  if (const auto scale = WholeNumber(edScale->text())) CardScale = *scale;
  if (GeosetInfo == 0) return;
  if (const auto window = ComputeCardWindow()) CardWindow = *window;
  RedrawView();
}

// Both offsets are read again whichever edit changed. Text that is no number, such as a lone "-"
// while a negative value is being typed, counts as 0 and the focus goes to that edit.
void TRepWordRepKDlg::OffsetChanged() {
  for (auto [edit, offset] : {std::pair{ebXOffset, &XOffset}, std::pair{ebYOffset, &YOffset}}) {
    bool ok = false;
    *offset = edit->text().trimmed().toDouble(&ok);
    if (!ok) {
      edit->setFocus();
      *offset = 0;
    }
  }
  if (const auto window = ComputeCardWindow()) CardWindow = *window;
  RedrawView();
}

// A cancelled pick returns before anything is changed, so the earlier point, its texts and the
// window stay.
void TRepWordRepKDlg::PickGeoset() {
  TPrimitive* prim = nullptr;
  CMapDocument& document = *ReportServices.GetDocument();
  if (!ReportServices.SelectPrimitive(prim_kind::GeoPoint, 0, "[Реперен карнет] Посочете геодезична точка",
                                      document.Map.Layers.get(), prim, false) ||
      !prim)
    return;
  auto& gs = static_cast<TPrimitiveGS&>(*prim);
  // Layer, number and position are copied out of the primitive, as it is only a cursor on the
  // layer's table. The two texts below are looked up through GeosetLayer and GeosetInfo, so these
  // must be set first.
  GeosetLayer = gs.Layer;
  GeosetInfo = gs.Get_Info();
  GeosetPos = gs.Get_Pos();
  ebType->setText(
      QString::fromStdString(GeosetTypeText(ClassName(*GeosetLayer, prim_kind::GeoPoint, gs.Get_UserIndex()))));
  ebGSNomer->setText(
      QString::fromStdString(GeosetName(document, *GeosetLayer, GeosetInfo, cbVisPntsText->isChecked())));
  if (const auto window = ComputeCardWindow(GeosetPos)) CardWindow = *window;
}

// A place already in the list is not added again; the first entry stays with its name.
void TRepWordRepKDlg::AppendRepPnt(const RepPnt& point) {
  for (const RepPnt& listed : RepPnts)
    if (listed.SamePlace(point)) return;
  RepPnts.push_back(point);
}

// Row i shows RepPnts[i]; removal and the echo use the grid's row as an index into the list, so
// the grid must not be sorted on its own. An empty list still leaves one blank row, in a disabled
// grid.
void TRepWordRepKDlg::FillGrid() {
  gridRepPnts->setRowCount(std::max<int>(1, static_cast<int>(RepPnts.size())));
  gridRepPnts->clearContents();
  for (std::size_t i = 0; i < RepPnts.size(); ++i) {
    const int row = static_cast<int>(i);
    gridRepPnts->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(RepPnts[i].Name)));
    // Y stands before X in the columns.
    gridRepPnts->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(Fixed3(RepPnts[i].Pos.y))));
    gridRepPnts->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(Fixed3(RepPnts[i].Pos.x))));
  }
  gridRepPnts->setEnabled(!RepPnts.empty());
}

// The pick is limited to the layer of the card's own point, so that point must have been chosen
// first. The buttons are brought up to date by Execute before the dialog shows again.
void TRepWordRepKDlg::AddGeosetRepPnt() {
  TPrimitive* prim = nullptr;
  if (!GeosetLayer ||
      !ReportServices.SelectPrimitive(prim_kind::GeoPoint, 0, "[Реперен карнет] Посочете г. точка за репериране",
                                      GeosetLayer, prim, false))
    return;
  auto& gs = static_cast<TPrimitiveGS&>(*prim);
  AppendRepPnt({GeosetName(*ReportServices.GetDocument(), *GeosetLayer, gs.Get_Info(), cbVisPntsText->isChecked()),
                gs.Get_Pos()});
  FillGrid();
}

void TRepWordRepKDlg::AddSymbolRepPnt() {
  TPrimitive* prim = nullptr;
  if (!GeosetLayer ||
      !ReportServices.SelectPrimitive(prim_kind::Symbol, 0, "[Реперен карнет] Посочете условен знак за репериране",
                                      GeosetLayer, prim, false))
    return;
  // Every symbol is listed under the same fixed name, and only its position tells one from
  // another.
  AppendRepPnt({"Усл. знак", static_cast<TPrimitiveSB&>(*prim).Get_Pos()});
  FillGrid();
}

// OnVertexPicked handles each click and may add several points in one run; the grid is filled
// once, after the locator call returns.
void TRepWordRepKDlg::AddVertexRepPnts() {
  if (!GeosetLayer) return;
  ReportServices.SetupPopupMenuMode(0);
  ReportServices.StartLocator(
      "[Реперен карнет] Въвеждане на подробни точки", enCrossLines, ReportServices.PopupMenu, false,
      [this](TLocator& locator) { OnVertexPicked(locator); }, nullptr, 1, true, lcCancel);
  FillGrid();
}

void TRepWordRepKDlg::OnVertexPicked(TLocator& locator) {
  ReportServices.SetupPanel();
  TPanelWst* panel = ReportServices.Panel;
  if (!panel || !locator.UPoints) return;
  // While the layer is in redaction the vertex is sought in the redaction's area only, otherwise
  // in the part of the map now in view.
  const TUWindow window = GeosetLayer->Get_InRedaction() ? TLayer::QuadToWind(GeosetLayer->Get_RedactionQuad())
                                                         : panel->Primitives().Get_WorldWind();
  const TUPoint at = locator.UPoints[0];
  const double tolerance = edit_frame::PickTolerance(*panel, 2);
  int info = 0, vertex = 0, reserved = 0;
  TUPoint found{};
  double distance = 0;
  // The engine answers the closest vertex of the window: one beyond the tolerance is no pick.
  if (MP_CHClosestVertex(&ReportServices.GetDocument()->Map, &window, &at, tolerance, &info, &vertex, &found, &reserved,
                         &distance) != 0 ||
      distance > tolerance)
    return;
  TPrimitiveCH* ch = GeosetLayer->Get_CH();
  // Moves the chain cursor to the found chain; the point numbers read next belong to the current
  // record. A chain without numbers gives the plain name.
  if (!ch->FindRecord(info)) return;
  const std::int32_t* numbers = ch->Get_PointsInfosPtr();
  const std::string name = numbers ? "Подр. точка № " + std::to_string(numbers[vertex]) : "Подр. точка";
  AppendRepPnt({name, found});
  RedrawView();
}

void TRepWordRepKDlg::acRemoveExecute() {
  const int row = gridRepPnts->currentRow();
  // The blank row of an empty grid can be current too, so the row is checked against the list and
  // not the grid.
  if (RepPnts.empty() || row < 0 || row >= static_cast<int>(RepPnts.size())) return;
  RepPnts.erase(RepPnts.begin() + row);
  FillGrid();
  UpdateActions();
  RedrawView();
}

// The former handler paints first, so the echo lies on top of what it draws. The reference points
// are red, the one in the current row blue, the card's point green, and the card's window is drawn
// as a frame.
void TRepWordRepKDlg::PaintEcho(TPanelWst* panel) {
  if (previousPaint_) previousPaint_(panel, ReportServices.Bundles);
  if (!panel || !ReportServices.Bundles) return;
  TPrimitives& painter = panel->Primitives();
  TSymbolBundle symbol{};
  ReportServices.Bundles->GetBundleRepr(BundleKind::kSymbols, kEchoSymbolBundle, symbol);
  // Works on a copy of the bundle, so one mark's colour and size do not carry over to the next.
  // The mark is twice the bundle's size, or 4 when the bundle has none.
  auto mark = [&](TUPoint at, std::uint32_t colour) {
    TSymbolBundle b = symbol;
    b.Count = 1;
    b.Codes[0] = kEchoSymbol;
    b.Colors[0] = b.Colors[1] = b.Colors[2] = colour;
    b.Size = 2 * (symbol.Size > 0 ? symbol.Size : 2.0);
    painter.Symbol(b, 0x66, 0, at, 1.0);
  };
  const int current = gridRepPnts->currentRow();
  for (std::size_t i = 0; i < RepPnts.size(); ++i)
    if (static_cast<int>(i) != current) mark(RepPnts[i].Pos, kRed);
  // Drawn after the others, so that a close neighbour does not cover the selected point.
  if (current >= 0 && current < static_cast<int>(RepPnts.size())) mark(RepPnts[current].Pos, kBlue);
  if (GeosetInfo == 0) return;
  mark(GeosetPos, kGreen);
  if (!CardWindowValid) return;
  TLineBundle line{};
  ReportServices.Bundles->GetBundleRepr(BundleKind::kLines, kEchoLineBundle, line);
  const TUWindow& w = CardWindow;
  // Five points for four corners: the first is repeated to close the frame.
  const TUPoint frame[5] = {{w.XMin, w.YMin}, {w.XMin, w.YMax}, {w.XMax, w.YMax}, {w.XMax, w.YMin}, {w.XMin, w.YMin}};
  painter.Polyline(line, 5, frame);
}

// Checks the layers, the point and the scale in turn, and the first that fails sets the reason
// shown at the end. Returns true only when the generator has written the card; otherwise the
// dialog stays open and Generated is unchanged.
bool TRepWordRepKDlg::GenerateCard() {
  std::string reason;
  TPrimitiveGS* points =
      CardLayer && GeosetLayer ? static_cast<TPrimitiveGS*>(GeosetLayer->Get_Prim(prim_kind::GeoPoint)) : nullptr;
  std::optional<TUWindow> window;
  if (!CardLayer) {
    reason = "Слоят за рисунки липсва.";
  } else if (!points || !points->FindRecord(GeosetInfo)) {
    reason = "Геодезичната точка на карнета не е намерена в слоя си.";
  } else if (!(window = ComputeCardWindow(points->Get_Pos()))) {
    reason = "Мащабът трябва да е цяло число.";
  }
  // The window was computed round the position read from the layer just now, not the one stored at
  // the pick, so a point moved since then still lies at the centre before offsets.
  if (window) {
    CardWindow = *window;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CardGenerator generator(*ReportServices.GetDocument(), *CardLayer);
    generator.OnWritten = OnCardWritten;
    // The type and number go in as the edits show them, so a text changed by hand reaches the
    // card.
    CardRequest request{GeosetLayer,
                        GeosetInfo,
                        CardWindow,
                        CardScale,
                        RepPnts,
                        cbPGNums->isChecked(),
                        cbVisPntsText->isChecked(),
                        ebType->text().toStdString(),
                        ebGSNomer->text().toStdString()};
    // made_ receives what was drawn; acClearExecute later picks from it what to trim, and the CAD
    // export takes its point records from it.
    const bool written = generator.Generate(request, made_, reason);
    QApplication::restoreOverrideCursor();
    if (written) {
      Generated = true;
      UpdateActions();
      return true;
    }
  }
  MessageBoxes::Show(reason, kCaption, MessageBoxes::MB_OK);
  return false;
}

// Trims the generated card: its frame line goes, and so do its texts placed outside the card
// window. The type, number and caption texts stay wherever they are, and other kinds of objects
// are not touched.
void TRepWordRepKDlg::acClearExecute() {
  if (!CardLayer) return;
  const TUWindow& w = CardWindow;
  const int kept[] = {made_.TypeTextInfo, made_.NumberTextInfo, made_.CaptionTextInfo};
  std::vector<MadeObject> trimmed;
  auto* tx = static_cast<TPrimitiveTX*>(CardLayer->Get_Prim(prim_kind::Text));
  for (const MadeObject& made : made_.Objects) {
    if (made.kind == prim_kind::Chain && made.info == made_.FrameChainInfo) trimmed.push_back(made);
    // FindRecord also moves tx to the text, so its position can be read below; a text no longer in
    // the layer is passed over.
    if (made.kind != prim_kind::Text || std::find(std::begin(kept), std::end(kept), made.info) != std::end(kept) ||
        !tx->FindRecord(made.info))
      continue;
    const TUPoint at = tx->Get_Pos();
    // A text exactly on the window's edge counts as inside and is kept.
    if (at.x < w.XMin || at.x > w.XMax || at.y < w.YMin || at.y > w.YMax) trimmed.push_back(made);
  }
  try {
    // The trimmed objects stay listed: a cancelled redaction brings them back for the close.
    RemoveMadeObjects(*CardLayer, trimmed, kCaption);
  } catch (const std::exception& e) {
    MessageBoxes::Show(e.what(), kCaption, MessageBoxes::MB_OK);
  }
  RedrawView();
}

void TRepWordRepKDlg::acCadGenExecute() {
  QFileDialog SaveDlg(this, "Избор на CAD файл");
  SaveDlg.setObjectName("SaveDlg");
  SaveDlg.setAcceptMode(QFileDialog::AcceptSave);
  SaveDlg.setFileMode(QFileDialog::AnyFile);
  SaveDlg.setDefaultSuffix("cad");
  SaveDlg.setNameFilter("CAD файлове (*.CAD *.cad)");
  SaveDlg.setOption(QFileDialog::DontUseNativeDialog);
  if (SaveDlg.exec() != QDialog::Accepted || SaveDlg.selectedFiles().isEmpty()) return;
  const std::string file = SaveDlg.selectedFiles().front().toStdString();
  TMProgressMngr progress(this, false);
  // The writer is built even without a card layer, under the default layer number, so the missing
  // layer can be raised inside the try and end in the same clean-up and message as any other
  // failure.
  CRepKarCad4Writer writer(file, &progress, CardLayer ? CardLayer->LID : kDrawingsLid, ReportServices.GetDocument());
  progress.Show();
  try {
    if (!CardLayer) throw Exception("Слоят за рисунки липсва.");
    // The window is that of everything in the card layer, not CardWindow. WriteFile comes last,
    // after the whole content has been put together without an exception.
    writer.WriteCard(CardLayer->Get_Window(), made_.GeosetRecords);
    writer.WriteFile();
  } catch (const std::exception& e) {
    // No half file: the target stays as it was.
    writer.Discard();
    progress.Hide();
    MessageBoxes::Show(std::string("Неочаквана грешка при експорт: ") + e.what(), kCaption, MessageBoxes::MB_OK);
    return;
  }
  progress.Hide();
}

// Widens a copy of the window by 0.3 at its upper X and Y edges; CardWindow itself stays as it is,
// since the trimming and the echo still use it. The scale handed back is the card's own.
void TRepWordRepKDlg::DrawPicture(TMetafile& picture, const TDrawArea& area, int& scale) {
  TUWindow window = CardWindow;
  window.XMax += 0.3;
  window.YMax += 0.3;
  ReportServices.DrawWindowSketch(area, CardScale, window, picture);
  scale = CardScale;
}

// Fills the Word bookmarks from the edits, as GenerateCard does for the drawing, so both show the
// same texts if these are not edited in between.
void TRepWordRepKDlg::FillBookmarks(TWTReport& report) {
  report.SetBmkText("Number", ebGSNomer->text().toStdString());
  report.SetBmkText("Descr", ebType->text().toStdString());
}

// A null layer is passed on as it is: the dialog still opens, and GenerateCard then reports that
// the drawings layer is missing.
std::unique_ptr<ReportDialog> MakeBenchmarkCard(QWidget* owner, int templateIndex, CSDReportServicesImp& services) {
  TLayer* card = services.GetDocument()->GetLayer(kDrawingsLid, true);
  return std::make_unique<TRepWordRepKDlg>(owner, card, templateIndex, services);
}
