// The sizing every grid of the windows shares (table, tree and string grids): each shown column
// as wide as its title and the texts of its first rows need, the last shown one stretching over
// the width the others leave, and a grid high enough for its title and a few rows. A grid fitted
// once keeps its last column stretched as it is resized or its columns are, and is fitted again
// when the events of a reset of its model are done, a column the user sized with the mouse keeping
// the width the user left (the last one at least that wide); a grid filled cell by cell is fitted
// by its owner once it is full.
#pragma once

class QAbstractItemView;
class QHeaderView;

namespace grid_fit {

// The rows whose texts a column is made wide enough for, from the top one shown.
inline constexpr int kMeasuredRows = 50;

// The grid's column header; null for a view that has none.
QHeaderView* ColumnHeader(const QAbstractItemView& grid);
// The width that shows the column's title (when the header shows) and its cells in the rows
// measured whole.
int ColumnNeed(const QAbstractItemView& grid, int column);
// Sizes the shown columns to what they need, the last one at least to the grid's free width.
void FitColumns(QAbstractItemView& grid);
// The design width of a column, kept as its least one until the model is reset: wider titles and
// rows still widen it. Fits the grid.
void SetLeastWidth(QAbstractItemView& grid, int column, int width);
// Fits the columns and gives the grid the least width that shows them all, at most `most`.
void ShowColumns(QAbstractItemView& grid, int most);
// The least height of the grid that shows its title and that many rows without scrolling.
void ShowRows(QAbstractItemView& grid, int rows);

}  // namespace grid_fit
