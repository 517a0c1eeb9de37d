// The column check list of column_check_list.h.
#include "formkit/column_check_list.h"

#include <QDropEvent>

TColumnCheckList::TColumnCheckList(QWidget* parent) : QListWidget(parent) {
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

void TColumnCheckList::DropAt(QPoint point) {
  const int from = currentRow();
  if (from < 0) return;
  const QListWidgetItem* under = itemAt(point);
  const int to = under ? row(under) : 0;
  if (to == from) return;
  QListWidgetItem* item = takeItem(from);
  insertItem(to, item);
  setCurrentRow(to);
  if (onMoved) onMoved(from, to);
}

void TColumnCheckList::dropEvent(QDropEvent* event) {
  if (event->source() != this) {
    event->ignore();
    return;
  }
  DropAt(event->position().toPoint());
  // The list moved the item itself: the view must not move it a second time.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
}
