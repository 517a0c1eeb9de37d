// The visible points of a geodetic point.
#include "edkit/point_lists/geoset_vis_points_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "edkit/edit_frame.h"
#include "edkit/input_aids/ia_actions.h"
#include "edkit/input_aids/point_marks.h"
#include "edkit/main_window_place.h"
#include "edkit/named_widget.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_gs.h"
#include "shapecore/geodetic_points.h"
#include "shapecore/operation_scope.h"
#include "shapecore/row_edit.h"
#include "utils/message_box.h"
#include "viewkit/input_locator.h"
#include "viewkit/panel_wst.h"

namespace {

constexpr int kVisPointColumns = 3;
constexpr int kVisPointColumnWidths[kVisPointColumns] = {53, 152, 63};
constexpr int kRowHeight = 18;
constexpr int kPickPixels = 4;
constexpr int kFound = 0;
constexpr int kInfoRole = Qt::UserRole;
const char* const kPickHint = "Посочете видима точка";
const char* const kSamePosition =
    "Посочената точка е на мястото на редактираната: към нея няма посока и не може да бъде видима точка.";
const char* const kErrorCaption = "Грешка";

QString PositionText(const TUPoint& p) { return QString::asprintf("%.3lf; %.3lf", p.y, p.x); }

}  // namespace

TGeosetVisPointsDlg::TGeosetVisPointsDlg(QWidget* owner, TPanelWst* view, QMenu* locatorMenu, TBundles* bundles)
    : QDialog(owner), view_(view), menu_(locatorMenu), bundles_(bundles) {
  setWindowTitle(QStringLiteral("Видими точки"));
  PointsListEditor = Named(new QTableWidget(0, kVisPointColumns, this), "PointsListEditor");
  PointsListEditor->setHorizontalHeaderLabels(
      {QStringLiteral("№"), QStringLiteral("Точка"), QStringLiteral("Изм. разст.")});
  for (int c = 0; c < kVisPointColumns; ++c) PointsListEditor->setColumnWidth(c, kVisPointColumnWidths[c]);
  PointsListEditor->verticalHeader()->setDefaultSectionSize(kRowHeight);
  PointsListEditor->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The row headers are the handles by which rows are moved.
  PointsListEditor->verticalHeader()->setSectionsMovable(true);
  PointsListEditor->setSelectionBehavior(QAbstractItemView::SelectRows);
  PointsListEditor->setSelectionMode(QAbstractItemView::SingleSelection);
  PointsListEditor->setEditTriggers(QAbstractItemView::NoEditTriggers);

  btnAdd = Named(new QPushButton(QStringLiteral("&Добавяне"), this), "btnAdd");
  btnRemove = Named(new QPushButton(QStringLiteral("&Изтриване"), this), "btnRemove");
  SaveButton = Named(new QPushButton(QStringLiteral("&Запис"), this), "SaveButton");
  btnClose = Named(new QPushButton(QStringLiteral("&Отказ"), this), "btnClose");
  for (QPushButton* b : {btnRemove, SaveButton, btnClose}) b->setAutoDefault(false);
  btnAdd->setDefault(true);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnAdd, btnRemove, SaveButton, btnClose}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PointsListEditor, 1);
  layout->addLayout(buttons);

  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
  connect(PointsListEditor, &QTableWidget::cellClicked, this,
          [this](int row, int column) { PointsListEditorMouseUp(row, column); });
  connect(PointsListEditor, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
    if (row != lastPainted_) PaintPoints();
  });
  FormCreate();
}

void TGeosetVisPointsDlg::FormCreate() {
  resize(sizeHint());
  main_window_place::PlaceInsideRight(*this);
}

void TGeosetVisPointsDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TGeosetVisPointsDlg::FormShow() { btnAdd->setFocus(); }

int TGeosetVisPointsDlg::ListedCount() const { return PointsListEditor->rowCount(); }

TPrimitiveGS* TGeosetVisPointsDlg::GetGS(int info) {
  if (!layer_ || info == 0) return nullptr;
  auto* gs = static_cast<TPrimitiveGS*>(layer_->Get_Prim(prim_kind::GeoPoint));
  return gs && gs->FindRecord(info) ? gs : nullptr;
}

void TGeosetVisPointsDlg::AppendRow(TPrimitiveGS& point, bool marked) {
  const int row = PointsListEditor->rowCount();
  PointsListEditor->insertRow(row);
  PointsListEditor->setItem(row, kNumberColumn,
                            new QTableWidgetItem(OnGetPointText ? OnGetPointText(point) : QString()));
  auto* position = new QTableWidgetItem(PositionText(point.Get_Pos()));
  position->setData(kInfoRole, point.Get_Info());
  PointsListEditor->setItem(row, kPointColumn, position);
  // The mark is shown as a check box and inverted by a click on its cell, not by Qt's own toggle.
  auto* mark = new QTableWidgetItem;
  mark->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  mark->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
  PointsListEditor->setItem(row, kMarkColumn, mark);
  btnRemove->setEnabled(true);
}

bool TGeosetVisPointsDlg::SetGS(TLayer* layer, int info) {
  if (view_) view_->Redraw();
  {
    const QSignalBlocker quiet(PointsListEditor);
    PointsListEditor->setRowCount(0);
  }
  btnRemove->setEnabled(false);
  layer_ = layer;
  info_ = info;
  lastPainted_ = -1;
  TPrimitiveGS* gs = GetGS(info);
  if (!gs) return false;
  TVisiblePointInfoArr stored;
  GS_GetVisPnts(gs, 0, &stored);
  const QSignalBlocker quiet(PointsListEditor);
  for (int i = 0; i < stored.Count(); ++i)
    if (gs->FindRecord(stored[i].Info)) AppendRow(*gs, stored[i].Value == vis_points::kMarked);
  return true;
}

bool TGeosetVisPointsDlg::Execute(int info, TLayer* layer) {
  stored_ = false;
  if (!SetGS(layer, info)) return false;
  PaintPoints();
  for (;;) {
    reason_ = TCloseReason::Cancel;
    exec();
    if (reason_ != TCloseReason::Add) break;
    TPrimitiveGS* gs = AddPoint() ? GetGS(picked_) : nullptr;
    if (gs) {
      AppendRow(*gs, false);
      PointsListEditor->setCurrentCell(PointsListEditor->rowCount() - 1, kPointColumn);
    }
    btnRemove->setEnabled(ListedCount() > 0);
    PaintPoints();
  }
  return reason_ == TCloseReason::Save && stored_;
}

bool TGeosetVisPointsDlg::AddPoint() {
  picked_ = 0;
  if (!view_) return false;
  TInputLocator locator(view_, menu_, QString::fromUtf8(kPickHint), enNone, nullptr, false);
  locator.Count = 1;
  locator.StopOnAction = false;
  locator.OnAction = [this](TLocator& l) { OnPoint(l); };
  TUPoint world{0, 0};
  TDPoint device{0, 0};
  locator.Start(&device, &world);
  while (locator.Started) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return picked_ != 0;
}

void TGeosetVisPointsDlg::OnPoint(TLocator& locator) {
  TPrimitiveGS* edited = GetGS(info_);
  if (!edited) return;
  const TUPoint editedAt = edited->Get_Pos();
  TDPoint cursor{locator.CursorX, locator.CursorY};
  TUPoint at{};
  view_->DeviceToWorldPnts(&cursor, 1, &at);
  const double tolerance = ia_actions::SnapRadius(*view_, kPickPixels);
  int nearest = 0;
  TLocalArray<TPrimInfo, 0> hits;
  if (GS_Find(edited, &at, tolerance, edit_frame::KindFilter(*layer_, *edited), &nearest, &hits) != kFound) return;
  // The edited point under the cursor must not hide another point there.
  int found = 0;
  for (int i = 0; i < hits.Count() && found == 0; ++i)
    if (static_cast<int>(hits[i].Info) != info_) found = static_cast<int>(hits[i].Info);
  TPrimitiveGS* point = GetGS(found);
  if (!point) return;
  const TUPoint foundAt = point->Get_Pos();
  if (foundAt.x == editedAt.x && foundAt.y == editedAt.y) {
    MessageBoxes::Show(kSamePosition, kErrorCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
    return;
  }
  picked_ = found;
  locator.Stop();
}

std::vector<int> TGeosetVisPointsDlg::RowsInOrder() const {
  std::vector<int> rows;
  const QHeaderView* header = PointsListEditor->verticalHeader();
  for (int visual = 0; visual < PointsListEditor->rowCount(); ++visual) rows.push_back(header->logicalIndex(visual));
  return rows;
}

int TGeosetVisPointsDlg::RowInfo(int row) const {
  const QTableWidgetItem* item = PointsListEditor->item(row, kPointColumn);
  return item ? item->data(kInfoRole).toInt() : 0;
}

void TGeosetVisPointsDlg::btnAddClick() {
  reason_ = TCloseReason::Add;
  QDialog::done(QDialog::Rejected);
}

void TGeosetVisPointsDlg::reject() {
  reason_ = TCloseReason::Cancel;
  QDialog::reject();
}

void TGeosetVisPointsDlg::btnRemoveClick() {
  const int row = PointsListEditor->currentRow();
  if (row < 0) return;
  PointsListEditor->removeRow(row);
  btnRemove->setEnabled(ListedCount() > 0);
  PaintPoints();
}

void TGeosetVisPointsDlg::PointsListEditorMouseUp(int row, int column) {
  if (column != kMarkColumn) return;
  QTableWidgetItem* mark = PointsListEditor->item(row, kMarkColumn);
  if (mark) mark->setCheckState(mark->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool TGeosetVisPointsDlg::Store() {
  TPrimitiveGS* gs = GetGS(info_);
  const TUPoint from = gs->Get_Pos();
  TVisiblePointInfoArr entries;
  for (int row : RowsInOrder()) {
    const int info = RowInfo(row);
    const bool marked = PointsListEditor->item(row, kMarkColumn)->checkState() == Qt::Checked;
    // A point deleted since it was listed is left out.
    TPrimitiveGS* point = GetGS(info);
    if (!point) continue;
    entries.Add({info, marked ? vis_points::kMarked : vis_points::Encode(from, point->Get_Pos())});
  }
  gs = GetGS(info_);
  TOperationScope scope(*layer_, GroupRule::Always);
  try {
    EditRow(*gs, [&] { GS_SetVisPnts(gs, 0, &entries); });
    scope.Apply();
    return true;
  } catch (const Exception& e) {
    scope.Fail(e.HelpContext(), 0, gs);
    MessageBoxes::Show(e.Message(), kErrorCaption, MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
    return false;
  }
}

void TGeosetVisPointsDlg::SaveButtonClick() {
  reason_ = TCloseReason::Save;
  if (!GetGS(info_)) return;
  stored_ = Store();
  edit_frame::ClearCache(*layer_, prim_kind::GeoPoint);
  QDialog::done(stored_ ? QDialog::Accepted : QDialog::Rejected);
}

void TGeosetVisPointsDlg::PaintPoints() {
  TPrimitiveGS* edited = GetGS(info_);
  if (!view_ || !bundles_ || !edited) return;
  const TUPoint editedAt = edited->Get_Pos();
  const int row = PointsListEditor->currentRow();
  lastPainted_ = row;
  TPrimitiveGS* current = row >= 0 ? GetGS(RowInfo(row)) : nullptr;
  const std::optional<TUPoint> currentAt = current ? std::optional(current->Get_Pos()) : std::nullopt;
  view_->Redraw();
  TPointMarks marks(*view_, *bundles_);
  marks.Point(editedAt, TPointMarks::kFirstColor);
  if (!currentAt) return;
  marks.Point(*currentAt, TPointMarks::kSecondColor);
  marks.Segment(editedAt, *currentAt);
}
