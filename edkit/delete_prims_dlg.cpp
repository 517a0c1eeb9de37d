// The delete list of one pick.
#include "edkit/delete_prims_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "edkit/main_window_place.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive.h"
#include "layerstore/primitive_class.h"
#include "layerstore/user_objects.h"
#include "utils/message_box.h"

namespace {

constexpr int kColumnWidths[] = {74, 89, 69};
constexpr int kKindColumn = 0, kUserObjectColumn = 1, kNumberColumn = 2, kColumns = 3;
constexpr int kHeaderRow = 0;
// The object slot of a cell: the kind code in the kind column, the Info in the number column.
constexpr int kSlotRole = Qt::UserRole;

const char* const kHeaders[kColumns] = {"Примитив", "Обект", "Номер"};
const char* const kDeleteCaption = "Изтриване на примитив";
const char* const kAskPolygon = "Сигурни ли сте, че искате да изтриете контур с номер ";
const char* const kAskAll = "Сигурни ли сте, че искате да изтриете всички избрани примитиви";

bool Confirmed(const QString& text) {
  return MessageBoxes::Show(text.toStdString(), kDeleteCaption,
                            MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONWARNING) == MessageBoxes::IDYES;
}

QString CellText(const QTableWidget& grid, int row, int column) {
  const QTableWidgetItem* item = grid.item(row, column);
  return item ? item->text() : QString();
}

}  // namespace

TDeletePrimsDlg::TDeletePrimsDlg(QWidget* owner, TLayer* layer) : QDialog(owner), layer_(layer) {
  setupUi(this);
  setWindowTitle(QStringLiteral("Изтриване на примитиви"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // The first row holds the titles; the rows of the primitives come below it.
  gridPrims->setRowCount(2);
  for (int c = 0; c < kColumns; ++c) {
    gridPrims->setColumnWidth(c, kColumnWidths[c]);
    auto* header = new QTableWidgetItem(QString::fromUtf8(kHeaders[c]));
    header->setFlags(Qt::ItemIsEnabled);
    gridPrims->setItem(kHeaderRow, c, header);
  }

  connect(gridPrims, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int, int) { gridPrimsSelectCell(row); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnDeleteAll, &QPushButton::clicked, this, [this] { btnDeleteAllClick(); });
  connect(btnExit, &QPushButton::clicked, this, [this] { Finish(kCancel); });
  FormCreate();
}

void TDeletePrimsDlg::FormCreate() { main_window_place::PlaceInsideRight(*this); }

TPrimitive* TDeletePrimsDlg::PositionedRow(int row) {
  const QTableWidgetItem* kind = gridPrims->item(row, kKindColumn);
  const QTableWidgetItem* info = gridPrims->item(row, kNumberColumn);
  if (!kind || !info || !kind->data(kSlotRole).isValid()) return nullptr;
  TPrimitive* prim = layer_->Get_Prim(kind->data(kSlotRole).toInt());
  return prim && prim->FindRecord(info->data(kSlotRole).toInt()) ? prim : nullptr;
}

void TDeletePrimsDlg::SetPrims(const TLocalArray<TPrimInfo, 0>& hits) {
  gridPrims->setRowCount(2);
  prims_.assign(hits.Items(), hits.Items() + hits.Count());
  gridPrims->setRowCount(std::max<int>(2, static_cast<int>(prims_.size()) + 1));
  for (std::size_t i = 0; i < prims_.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    for (int c = 0; c < kColumns; ++c) gridPrims->setItem(row, c, new QTableWidgetItem);
    const TPrimInfo& entry = prims_[i];
    TPrimitive* prim = layer_->Get_Prim(entry.Kind);
    if (!prim || !prim->FindRecord(entry.Info)) continue;
    gridPrims->item(row, kKindColumn)->setText(QString::fromStdString(Get_PrimitiveName(entry.Kind)));
    TUserObjects* classes = layer_->Get_UO();
    if (classes && classes->FindRecord(entry.Kind, prim->Get_UserIndex()))
      gridPrims->item(row, kUserObjectColumn)->setText(QString::fromStdString(classes->Get_Name()));
    QString number;
    if (OnGetPrimNumber) OnGetPrimNumber(prim, number);
    if (number.isEmpty()) number = QString::number(entry.Info);
    gridPrims->item(row, kNumberColumn)->setText(number);
    gridPrims->item(row, kKindColumn)->setData(kSlotRole, entry.Kind);
    gridPrims->item(row, kNumberColumn)->setData(kSlotRole, entry.Info);
  }
}

bool TDeletePrimsDlg::RemoveEntry(int index) {
  if (index < 0 || index >= static_cast<int>(prims_.size())) return true;
  prims_.erase(prims_.begin() + index);
  if (prims_.empty()) return false;
  // removeRow moves the rows below up, texts and object slots with them.
  const QSignalBlocker quiet(gridPrims);
  gridPrims->removeRow(index + 1);
  return true;
}

int TDeletePrimsDlg::Result() const {
  switch (Answer) {
    case kDeleteSelected: return gridPrims->currentRow() - 1;
    case kDeleteAll: return kAllResult;
    default: return kStopResult;
  }
}

int TDeletePrimsDlg::Execute(int removeIndex) {
  Answer = kCancel;
  if (!RemoveEntry(removeIndex)) return kStopResult;
  exec();
  return Result();
}

void TDeletePrimsDlg::FormShow() {
  const int lastListed = gridPrims->rowCount() - 1;
  const int row = std::min(LastRow == 0 ? 1 : LastRow, lastListed);
  LastRow = 0;
  {
    const QSignalBlocker quiet(gridPrims);
    gridPrims->setCurrentCell(row, kKindColumn);
  }
  gridPrimsSelectCell(row);
}

void TDeletePrimsDlg::gridPrimsSelectCell(int row) {
  if (row == LastRow || row <= kHeaderRow) return;
  LastRow = row;
  if (!OnSelectPrim) return;
  if (TPrimitive* prim = PositionedRow(row)) OnSelectPrim(prim);
}

void TDeletePrimsDlg::btnDeleteClick() {
  const int row = gridPrims->currentRow();
  if (row <= kHeaderRow) return;
  const QTableWidgetItem* kind = gridPrims->item(row, kKindColumn);
  const bool polygon = kind && kind->data(kSlotRole).toInt() == prim_kind::Polygon;
  if (polygon && !Confirmed(QString::fromUtf8(kAskPolygon) + CellText(*gridPrims, row, kNumberColumn) + " ?")) return;
  Finish(kDeleteSelected);
}

void TDeletePrimsDlg::btnDeleteAllClick() {
  if (Confirmed(QString::fromUtf8(kAskAll))) Finish(kDeleteAll);
}

void TDeletePrimsDlg::Finish(int answer) {
  Answer = answer;
  done(answer == kCancel ? QDialog::Rejected : QDialog::Accepted);
}

void TDeletePrimsDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TDeletePrimsDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Finish(kCancel);
    return;
  }
  QDialog::keyPressEvent(event);
}
