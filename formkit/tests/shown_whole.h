// Whether a box, a grid or a list shows its texts whole, as the user sees them: for the window tests and
// the dialog walk. A box is read through its own cursor, a grid through the sizes Qt's style and
// delegate ask for its titles and cells.
#pragma once

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTreeView>

#include <algorithm>
#include <string>
#include <vector>

namespace shown_whole {

// The rows a grid shows at least, or all it has when fewer.
inline constexpr int kLeastRows = 3;
// The rows from the top of a grid whose cells are looked at.
inline constexpr int kLookedRows = 20;

// With the cursor after the last character the box scrolls its text so that the cursor shows; the
// text is whole when its first character still stands at the box's left then.
inline bool ShowsWhole(QLineEdit& box) {
  if (box.text().isEmpty() || box.echoMode() != QLineEdit::Normal) return true;
  const int cursor = box.cursorPosition();
  box.setCursorPosition(static_cast<int>(box.text().size()));
  box.grab();  // the box scrolls as it paints
  const QRect inner = box.contentsRect().marginsRemoved(box.textMargins());
  const bool whole = box.cursorPositionAt(QPoint(inner.left(), inner.center().y())) == 0;
  box.setCursorPosition(cursor);
  box.grab();
  return whole;
}

inline QHeaderView* Header(const QAbstractItemView& grid) {
  if (const auto* table = qobject_cast<const QTableView*>(&grid)) return table->horizontalHeader();
  if (const auto* tree = qobject_cast<const QTreeView*>(&grid)) return tree->header();
  return nullptr;
}

// The first rows in sight, from the top of the viewport down.
inline std::vector<QModelIndex> RowsInSight(const QAbstractItemView& grid) {
  std::vector<QModelIndex> rows;
  QModelIndex row = grid.indexAt(QPoint(1, 1));
  const auto* tree = qobject_cast<const QTreeView*>(&grid);
  while (row.isValid() && static_cast<int>(rows.size()) < kLookedRows &&
         grid.visualRect(row).top() < grid.viewport()->height()) {
    rows.push_back(row);
    row = tree ? tree->indexBelow(row) : row.siblingAtRow(row.row() + 1);
  }
  return rows;
}

// What a list (a view without titles) cuts, one line each: an item in sight whose text reaches
// past the right edge of the list's visible part or is lower than its text.
inline std::vector<std::string> ListCuts(QAbstractItemView& list) {
  std::vector<std::string> cuts;
  for (const QModelIndex& item : RowsInSight(list)) {
    const QRect shown = list.visualRect(item);
    const QSize need = list.sizeHintForIndex(item);
    const int width = std::min(shown.width(), list.viewport()->width() - shown.left());
    if (width < need.width() || shown.height() < need.height())
      cuts.push_back("item '" + item.data().toString().toStdString() + "' is " + std::to_string(width) + "x" +
                     std::to_string(shown.height()) + " in sight, its text needs " + std::to_string(need.width()) +
                     "x" + std::to_string(need.height()));
  }
  return cuts;
}

// What the grid cuts, one line each: a title narrower than its text, a cell of the rows in sight
// narrower or lower than its text, or fewer rows in sight than kLeastRows where the grid has more
// (or, empty, the room for fewer). A list without titles is looked at for its items' texts alone.
inline std::vector<std::string> Cuts(QAbstractItemView& grid) {
  std::vector<std::string> cuts;
  if (!grid.model()) return cuts;
  QHeaderView* header = Header(grid);
  if (!header) return ListCuts(grid);
  const std::vector<QModelIndex> inSight = RowsInSight(grid);
  const auto title = [&](int column) {
    return grid.model()->headerData(column, header->orientation()).toString().toStdString();
  };
  for (int column = 0; column < header->count(); ++column) {
    if (header->isSectionHidden(column)) continue;
    if (!header->isHidden() && header->sectionSize(column) < header->sectionSizeHint(column))
      cuts.push_back("title '" + title(column) + "' is " + std::to_string(header->sectionSize(column)) +
                     " wide, its text needs " + std::to_string(header->sectionSizeHint(column)));
    for (const QModelIndex& row : inSight) {
      const QModelIndex cell = row.siblingAtColumn(column);
      const QRect shown = grid.visualRect(cell);
      const QSize need = grid.sizeHintForIndex(cell);
      if (shown.width() < need.width() || shown.height() < need.height())
        cuts.push_back("cell '" + cell.data().toString().toStdString() + "' of column '" + title(column) + "' is " +
                       std::to_string(shown.width()) + "x" + std::to_string(shown.height()) + ", its text needs " +
                       std::to_string(need.width()) + "x" + std::to_string(need.height()));
    }
  }
  const int rows = grid.model()->rowCount(grid.rootIndex());
  int rowHeight = grid.fontMetrics().height();
  if (!inSight.empty())
    rowHeight = grid.visualRect(inSight.front()).height();
  else if (const auto* table = qobject_cast<const QTableView*>(&grid))
    rowHeight = table->verticalHeader()->defaultSectionSize();
  const int wanted = rows > 0 ? std::min(rows, kLeastRows) : kLeastRows;
  if (rowHeight > 0 && grid.viewport()->height() < wanted * rowHeight)
    cuts.push_back("shows " + std::to_string(grid.viewport()->height() / rowHeight) + " of " + std::to_string(rows) +
                   " rows");
  return cuts;
}

}  // namespace shown_whole
