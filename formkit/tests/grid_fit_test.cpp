// The shared sizing of the grids: columns as wide as their titles and first rows need, the last one
// over the width left and never narrower than its own need, design widths kept as least ones until
// the model is reset, a fitted grid fitted again on a reset but for the columns the user sized
// with the mouse, and the height for a number of rows.
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>

#include "formkit/grid_fit.h"
#include "formkit/tests/column_sizing.h"
#include "formkit/tests/qt_app_fixture.h"
#include "formkit/tests/shown_whole.h"

namespace {

// A model whose rows change by a reset, as a data set's do.
class TResetModel : public QStandardItemModel {
public:
  using QStandardItemModel::QStandardItemModel;
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }
};

class GridFitTest : public QtAppTest {
protected:
  static void Fill(QTableWidget& grid, const QStringList& titles, const std::vector<QStringList>& rows) {
    grid.setColumnCount(static_cast<int>(titles.size()));
    grid.setHorizontalHeaderLabels(titles);
    grid.setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < grid.rowCount(); ++row)
      for (int column = 0; column < grid.columnCount(); ++column)
        grid.setItem(row, column, new QTableWidgetItem(rows[static_cast<std::size_t>(row)][column]));
  }
  static void Show(QWidget& grid, int width, int height) {
    grid.resize(width, height);
    grid.show();
    QCoreApplication::processEvents();
  }
};

TEST_F(GridFitTest, ColumnsShowTheirTitlesAndRowsWholeAndTheLastTakesTheWidthLeft) {
  struct Case {
    const char* name;
    int width;     // of the grid
    bool scrolls;  // the columns need more than the grid has
  } cases[] = {{"a wide grid", 900, false}, {"a narrow grid", 260, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTableWidget grid;
    Fill(grid, {"Кадастрален идентификатор", "Право", "Л. №, парцел, квартал"},
         {{"68134.12.345", "(3) Право на собственост", "1"}, {"68134.12.346", "(1) Собственост", "2, 3, 4"}});
    Show(grid, c.width, 300);
    EXPECT_FALSE(shown_whole::Cuts(grid).empty()) << "Qt's own widths cut the texts";
    grid_fit::FitColumns(grid);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_whole::Cuts(grid), std::vector<std::string>{});
    QHeaderView& header = *grid.horizontalHeader();
    EXPECT_EQ(header.length() > grid.viewport()->width(), c.scrolls);
    if (!c.scrolls) {
      EXPECT_EQ(header.length(), grid.viewport()->width()) << "the last column stretches";
    }
    // The grid resized, or another column resized by the user: the last column follows.
    grid.resize(header.length() + 200, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(header.length(), grid.viewport()->width());
    header.resizeSection(0, header.sectionSize(0) + 30);
    EXPECT_EQ(header.length(), grid.viewport()->width());
    header.resizeSection(0, header.sectionSize(0) - 30);
    EXPECT_EQ(shown_whole::Cuts(grid), std::vector<std::string>{});
  }
}

TEST_F(GridFitTest, ALeastWidthHoldsUntilTheModelIsResetAndAResetFitsTheGridAgain) {
  TResetModel model(1, 3);
  model.setHorizontalHeaderLabels({"Н", "Име", "Д"});
  model.setItem(0, 0, new QStandardItem("1"));
  QTableView grid;
  grid.setModel(&model);
  Show(grid, 600, 300);
  grid_fit::SetLeastWidth(grid, 0, 150);
  EXPECT_EQ(grid.columnWidth(0), 150) << "wider than its texts need";
  grid_fit::SetLeastWidth(grid, 1, 5);
  EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1)) << "the texts need more than the least";
  // New rows through a reset: the columns follow them, the least width is gone with the old rows.
  model.Reset([&] {
    model.setItem(0, 0, new QStandardItem("68134.12.345.1.7"));
    model.setItem(0, 1, new QStandardItem("Иван Петров Иванов от село Лозен"));
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(shown_whole::Cuts(grid), std::vector<std::string>{});
  EXPECT_LT(grid.columnWidth(0), 150);
  EXPECT_EQ(grid.horizontalHeader()->length(), grid.viewport()->width());
}

TEST_F(GridFitTest, AColumnTheUserSizedKeepsItsWidthThroughAResetAndTheOthersFollowTheRows) {
  struct Case {
    const char* name;
    int column;  // the one the user sizes
    int by;      // pixels dragged, 0 for a double click on the edge
  } cases[] = {{"dragged wider", 0, 60},
               {"dragged narrower than its texts", 0, -40},
               {"the middle one dragged wider", 1, 50},
               {"the last one dragged wider", 2, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TResetModel model(2, 3);
    model.setHorizontalHeaderLabels({"Идентификатор", "Собственик", "Адрес"});
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 3; ++column) model.setItem(row, column, new QStandardItem("стойност"));
    QTableView grid;
    grid.setModel(&model);
    Show(grid, 700, 300);
    grid_fit::FitColumns(grid);
    QCoreApplication::processEvents();
    const int before = grid.columnWidth(c.column);
    column_sizing::SizeWithTheMouse(grid, c.column, c.by);
    const int sized = grid.columnWidth(c.column);
    ASSERT_EQ(sized, before + c.by) << "the drag sized the column";
    // New rows, with longer texts in every column.
    model.Reset([&] {
      for (int column = 0; column < 3; ++column)
        model.setItem(0, column, new QStandardItem("68134.12.345.1.7 Иван Петров Иванов"));
    });
    QCoreApplication::processEvents();
    const QHeaderView& header = *grid.horizontalHeader();
    if (c.column == 2) {
      EXPECT_GE(grid.columnWidth(2), sized) << "the last one stretches, at least as wide as the user left it";
    } else {
      EXPECT_EQ(grid.columnWidth(c.column), sized) << "the user's width stays";
    }
    for (int column = 0; column < 2; ++column)
      if (column != c.column) {
        EXPECT_GE(grid.columnWidth(column), grid_fit::ColumnNeed(grid, column)) << column << " follows its new rows";
      }
    EXPECT_GE(header.length(), grid.viewport()->width()) << "the last column still reaches the grid's edge";
  }
}

TEST_F(GridFitTest, ADoubleClickOnATitlesEdgeIsTheUsersSizingToo) {
  TResetModel model(1, 2);
  model.setHorizontalHeaderLabels({"Н", "Име"});
  model.setItem(0, 0, new QStandardItem("1"));
  QTableView grid;
  grid.setModel(&model);
  Show(grid, 500, 300);
  grid_fit::SetLeastWidth(grid, 0, 150);
  ASSERT_EQ(grid.columnWidth(0), 150);
  column_sizing::SizeWithTheMouse(grid, 0, 0);
  const int sized = grid.columnWidth(0);
  EXPECT_LT(sized, 150) << "sized to its texts";
  model.Reset([&] { model.setItem(0, 0, new QStandardItem("68134.12.345")); });
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.columnWidth(0), sized);
}

TEST_F(GridFitTest, ATreeFitsItsColumnsWithTheIndentationOfItsItems) {
  QTreeWidget tree;
  tree.setHeaderLabels({"Етаж", "Схема"});
  auto* building = new QTreeWidgetItem(&tree, {"Сграда 68134.12.345.1 на улица Витоша", "1"});
  new QTreeWidgetItem(building, {"Първи етаж на сградата с апартаменти", "2"});
  tree.expandAll();
  Show(tree, 500, 300);
  grid_fit::FitColumns(tree);
  QCoreApplication::processEvents();
  EXPECT_EQ(shown_whole::Cuts(tree), std::vector<std::string>{});
}

TEST_F(GridFitTest, TheLeastHeightShowsTheRowsAskedFor) {
  for (const int rows : {2, 8}) {
    SCOPED_TRACE(rows);
    QTableWidget grid;
    std::vector<QStringList> cells(10, QStringList{"поле", "стойност"});
    Fill(grid, {"Поле", "Стойност"}, cells);
    grid_fit::ShowRows(grid, rows);
    Show(grid, 300, grid.minimumHeight());
    const int bottom = grid.viewport()->height() - 1;
    EXPECT_GE(grid.rowAt(bottom), rows - 1) << "the rows asked for are in sight";
    EXPECT_GE(grid.rowViewportPosition(rows - 1) + grid.rowHeight(rows - 1), 0);
    EXPECT_LE(grid.rowViewportPosition(rows - 1) + grid.rowHeight(rows - 1), grid.viewport()->height())
        << "the last of them whole";
  }
}

}  // namespace
