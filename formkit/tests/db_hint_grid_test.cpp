// The hint grid over a table: the lazy model checked by Qt's tester, the current row shared with
// the data set, column filters typed by the user, the find, the hints of cells and titles, and cells
// typed into the table.
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTest>

#include "formkit/better_hint_window.h"
#include "formkit/data_set_model.h"
#include "formkit/db_hint_grid.h"
#include "formkit/hg_find_dlg.h"
#include "formkit/tests/db_widget_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/typing.h"

namespace db_hint_grid_test {

const std::vector<DbWidgetTest::Person> kPeople = {
    {1, "Иван Петров", "София", ""},
    {2, "Мария Иванова", "Пловдив", ""},
    {3, "ИВАН СТОЯНОВ", "Батак", ""},
    {4, "Ivan Georgiev", "Варна", ""},
    {5, "Петър Иванов", "София", ""},
    {6, "Стоян Петков", "Велинград", ""},
    {7, "Георги Тодоров", "Батак",
     "Нотариален акт № 152, том III, рег. 4711, дело 389 от 12.03.2004 г., "
     "вписан в Службата по вписванията, с приложена скица и удостоверение за наследници"},
};

std::vector<int> ids(db::DataSet& ds) {
  std::vector<int> out;
  for (bool on = ds.first(); on; on = ds.next()) out.push_back(static_cast<int>(ds.field(0).asInt()));
  return out;
}

class HintGrid : public DbWidgetTest {
protected:
  void SetUp() override {
    DbWidgetTest::SetUp();
    table = makeTable(kPeople);
    grid.resize(420, 260);
    grid.SetDataSet(table.get());
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
  std::unique_ptr<db::Table> table;
  TDBHintGrid grid;
};

TEST_F(HintGrid, ModelPassesTheItemModelTesterThroughMovesEditsAndFilters) {
  // Blocks of 64 rows: a table of 300 reads from the front, the back and a random row.
  db_->createTable("Big", {{"N", db::FieldType::Integer}, {"T", db::FieldType::String, 20}}, {{"", {"N"}, true, true}});
  db::Table big(db_, "Big");
  big.open();
  db_->begin();
  for (int n = 0; n < 300; ++n) {
    big.append();
    big.field(0).setInt(n);
    big.field(1).setString("ред " + std::to_string(n));
    big.post();
  }
  db_->commit();
  TDataSetModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetDataSet(&big);
  ASSERT_EQ(model.rowCount(), 300);
  EXPECT_EQ(model.data(model.index(299, 1)).toString(), "ред 299");
  EXPECT_EQ(model.data(model.index(150, 0)).toString(), "150");
  EXPECT_EQ(model.data(model.index(0, 1)).toString(), "ред 0");
  big.last();
  EXPECT_EQ(model.CurrentRow(), 299);
  big.moveTo(140);
  EXPECT_EQ(model.data(model.index(10, 0)).toString(), "10");
  EXPECT_EQ(big.recNo(), 140);  // reading rows put the cursor back
  big.edit();
  big.field(1).setString("променен");
  EXPECT_EQ(model.data(model.index(140, 1)).toString(), "променен");
  big.post();
  big.setFilter("N < 10");
  big.setFiltered(true);
  EXPECT_EQ(model.rowCount(), 10);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "T");
  big.close();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(HintGrid, CurrentRowIsTheDataSetsBothWays) {
  table->last();
  EXPECT_EQ(grid.currentIndex().row(), 6);
  table->moveTo(2);
  EXPECT_EQ(grid.currentIndex().row(), 2);
  const QRect cell = grid.visualRect(grid.Model()->index(4, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(table->field(0).asInt(), 5);
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(table->field(0).asInt(), 6);
  QWheelEvent wheel(QPointF(20, 20), grid.mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -120), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(grid.viewport(), &wheel);
  EXPECT_EQ(table->field(0).asInt(), 7);
  EXPECT_EQ(grid.currentIndex().row(), 6);
}

TEST_F(HintGrid, TypedColumnFilterMatchesAnyCaseAndShowsTheValueAsTyped) {
  grid.setCurrentIndex(grid.Model()->index(0, 1));
  answerNextInputDialog("иван");
  QTest::keyClick(&grid, Qt::Key_F4);
  // Cyrillic "иван" matches both cases; the Latin "Ivan" stays out.
  EXPECT_EQ(ids(*table), std::vector<int>({1, 2, 3, 5}));
  EXPECT_EQ(grid.Model()->headerData(1, Qt::Horizontal).toString(), "Ime [иван]");
  EXPECT_EQ(grid.Model()->data(grid.Model()->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(217, 255, 255));
  EXPECT_EQ(grid.FilterValue(0), "ИВАН");

  grid.setCurrentIndex(grid.Model()->index(0, 2));
  answerNextInputDialog("соф");
  QTest::keyClick(&grid, Qt::Key_F4);
  EXPECT_EQ(ids(*table), std::vector<int>({1, 5}));

  // F4 on a filtered column starts from its value; an empty answer removes it.
  answerNextInputDialog("");
  grid.setCurrentIndex(grid.Model()->index(0, 2));
  QTest::keyClick(&grid, Qt::Key_F4);
  EXPECT_EQ(ids(*table), std::vector<int>({1, 2, 3, 5}));
  EXPECT_EQ(grid.Model()->headerData(2, Qt::Horizontal).toString(), "Grad");
  EXPECT_EQ(grid.IsColumnFilterd(2), -1);

  // A cancelled box changes nothing.
  answerNextInputDialog("батак", false);
  QTest::keyClick(&grid, Qt::Key_F4);
  EXPECT_EQ(ids(*table), std::vector<int>({1, 2, 3, 5}));
}

TEST_F(HintGrid, RemovingTheLastFilterRestoresTheDataSetsOwnFilter) {
  table->setFilterCallback([](db::DataSet& ds) { return ds.field(0).asInt() != 3; });
  table->setFiltered(true);
  EXPECT_EQ(ids(*table), std::vector<int>({1, 2, 4, 5, 6, 7}));

  answerNextInputDialog("иван");
  grid.AddFilter(1, "");
  EXPECT_EQ(ids(*table), std::vector<int>({1, 2, 5}));  // the data set's own filter decides first
  grid.RemoveFilter(1);
  EXPECT_TRUE(table->filtered());
  EXPECT_EQ(ids(*table), std::vector<int>({1, 2, 4, 5, 6, 7}));

  table->setFiltered(false);
  answerNextInputDialog("петр");
  grid.AddFilter(1, "");
  EXPECT_EQ(ids(*table), std::vector<int>({1}));
  grid.RemoveFilter(1);
  EXPECT_FALSE(table->filtered());
  EXPECT_EQ(ids(*table).size(), 7u);
}

TEST_F(HintGrid, ReopenedDataDropsTheFiltersAndGivesTheOwnFilterBack) {
  table->setFilterCallback([](db::DataSet& ds) { return ds.field(0).asInt() != 3; });
  answerNextInputDialog("иван");
  grid.AddFilter(1, "");
  table->close();
  EXPECT_EQ(grid.Model()->headerData(1, Qt::Horizontal).toString(), "");
  table->open();
  EXPECT_EQ(grid.Model()->headerData(1, Qt::Horizontal).toString(), "Ime");
  EXPECT_EQ(grid.IsColumnFilterd(1), -1);
  // Until the next filter the data set's own callback alone decides.
  EXPECT_EQ(ids(*table), std::vector<int>({1, 2, 4, 5, 6, 7}));
  answerNextInputDialog("стоян");
  grid.AddFilter(1, "");
  ASSERT_TRUE(table->filterCallback());
  EXPECT_EQ(ids(*table), std::vector<int>({6}));  // ID 3 stays out by the data set's own filter
}

TEST_F(HintGrid, FindGoesOnFromTheLastMatchAndWrapsAfterTheEnd) {
  grid.SetSearching(true);
  table->first();
  EXPECT_TRUE(grid.FindText("иван", 1, false, false));
  EXPECT_EQ(table->field(0).asInt(), 1);
  EXPECT_TRUE(grid.FindText("иван", 1, false, false));
  EXPECT_EQ(table->field(0).asInt(), 2);
  EXPECT_TRUE(grid.FindText("ИВАН", 1, false, false));
  EXPECT_EQ(table->field(0).asInt(), 3);
  EXPECT_TRUE(grid.FindText("иван", 1, false, false));
  EXPECT_EQ(table->field(0).asInt(), 5);
  EXPECT_FALSE(grid.FindText("иван", 1, false, false));  // to the end
  EXPECT_TRUE(grid.FindText("иван", 1, false, false));   // and round from the first row
  EXPECT_EQ(table->field(0).asInt(), 1);
  EXPECT_EQ(grid.currentIndex().row(), 0);

  // The same text and column go on, whatever the kind; starting passes over "Мария Иванова".
  EXPECT_TRUE(grid.FindText("иван", 1, false, true));
  EXPECT_EQ(table->field(0).asInt(), 3);
  EXPECT_FALSE(grid.FindText("Иван", 1, false, true));  // the text compared without case
  table->first();
  EXPECT_TRUE(grid.FindText("петър иванов", 1, true, false));
  EXPECT_EQ(table->field(0).asInt(), 5);
  EXPECT_FALSE(grid.FindText("петър", 1, true, false));  // exact: the whole value
  table->first();
  EXPECT_TRUE(grid.FindText(" Георги ", 1, false, false));  // trimmed
  EXPECT_EQ(table->field(0).asInt(), 7);
  EXPECT_FALSE(grid.FindText("  ", 1, false, false));
  EXPECT_FALSE(grid.FindText("иван", 9, false, false));
  grid.SetSearching(false);
  // Without the searching flag only the first record is looked at.
  table->first();
  EXPECT_FALSE(grid.FindText("Батак", 2, false, false));
  EXPECT_EQ(table->field(0).asInt(), 1);
}

TEST_F(HintGrid, FindWindowSearchesOnEnterAndClosesOnEsc) {
  grid.setCurrentIndex(grid.Model()->index(0, 2));
  bool checked = false;
  QTimer::singleShot(0, [&] {
    TfrmHGFindDlg* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* found = dynamic_cast<TfrmHGFindDlg*>(w); found && found->isVisible()) window = found;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->SimpleShow());
    EXPECT_EQ(window->cbColumns->currentText(), "Grad");
    typeText(window->edText, "батак");
    QTest::keyClick(window->edText, Qt::Key_Return);
    EXPECT_EQ(table->field(0).asInt(), 3);
    QTest::keyClick(window->edText, Qt::Key_Return);
    EXPECT_EQ(table->field(0).asInt(), 7);
    QTest::keyClick(window->edText, Qt::Key_Return);
    EXPECT_EQ(window->lStatus->text(), "неуспех ...");
    QTest::keyClick(window->edText, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(window->SimpleShow());
    EXPECT_TRUE(window->cbColumns->isVisible());
    window->cbMatch->click();
    EXPECT_FALSE(window->rbStarting->isEnabled());
    checked = true;
    QTest::keyClick(window, Qt::Key_Escape);
  });
  QTest::keyClick(&grid, Qt::Key_F3);
  EXPECT_TRUE(checked);
}

TEST_F(HintGrid, HintsShowCellsAndTitlesWiderThanTheirColumns) {
  grid.setColumnWidth(1, 60);
  grid.setColumnWidth(3, 60);
  const QRect narrowCell = grid.visualRect(grid.Model()->index(0, 0));
  QTest::mouseMove(grid.viewport(), narrowCell.center());
  EXPECT_EQ(grid.ShownHint(), nullptr);
  const QRect name = grid.visualRect(grid.Model()->index(1, 1));
  QTest::mouseMove(grid.viewport(), name.center());
  ASSERT_NE(grid.ShownHint(), nullptr);
  EXPECT_EQ(grid.ShownHint()->Text(), "Мария Иванова");
  EXPECT_EQ(grid.ShownHint()->geometry().top(), grid.viewport()->mapToGlobal(name.bottomLeft()).y() + 11);
  // The memo's whole text, no wider than 500 pixels and wrapped to more lines.
  const QRect memo = grid.visualRect(grid.Model()->index(6, 3));
  QTest::mouseMove(grid.viewport(), memo.center());
  ASSERT_NE(grid.ShownHint(), nullptr);
  EXPECT_TRUE(grid.ShownHint()->Text().startsWith("Нотариален акт"));
  EXPECT_EQ(grid.ShownHint()->width(), 500);
  EXPECT_GT(grid.ShownHint()->height(), 2 * grid.fontMetrics().height());
  // A title too wide for its column.
  QHeaderView* header = grid.horizontalHeader();
  header->setMinimumSectionSize(1);
  grid.setColumnWidth(0, 8);
  QTest::mouseMove(header->viewport(), QPoint(header->sectionViewportPosition(0) + 3, header->height() / 2));
  ASSERT_NE(grid.ShownHint(), nullptr);
  EXPECT_EQ(grid.ShownHint()->Text(), "ID");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&grid, &leave);
  EXPECT_EQ(grid.ShownHint(), nullptr);
}

// Typing into cells: F2 opens the cell's editor, the text goes in as typed and Enter gives it to
// the row.
class TypedGrid : public HintGrid {
protected:
  void SetUp() override {
    HintGrid::SetUp();
    grid.SetEditing(true);
    grid.setFocus();
  }
  void Type(int row, int column, const QString& text) {
    ASSERT_TRUE(typeIntoCell(grid, grid.Model()->index(row, column), text)) << "F2 opens the cell's editor";
  }
  // The names as a fresh cursor reads them: only posted rows.
  std::vector<std::string> StoredNames() {
    db::Table fresh(db_, "Lica");
    fresh.open();
    std::vector<std::string> names;
    for (bool on = fresh.first(); on; on = fresh.next()) names.push_back(fresh.field(1).asString());
    return names;
  }
};

TEST_F(TypedGrid, ATypedCellEditsTheRowWhichPostsWhenTheUserLeavesIt) {
  QAbstractItemModelTester tester(grid.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  Type(1, 1, "Мария Стоянова");
  EXPECT_EQ(table->state(), db::DataSetState::Edit);
  EXPECT_EQ(grid.Model()->data(grid.Model()->index(1, 1)).toString(), "Мария Стоянова") << "the pending text shows";
  EXPECT_EQ(StoredNames()[1], "Мария Иванова") << "not posted while the row is in edit";
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(table->state(), db::DataSetState::Browse);
  EXPECT_EQ(StoredNames()[1], "Мария Стоянова");
  EXPECT_EQ(table->field(0).asInt(), 3) << "the cursor went on with the grid";

  // Esc drops what was typed; an unchanged text starts no edit.
  Type(3, 1, "Друго име");
  QTest::keyClick(&grid, Qt::Key_Escape);
  EXPECT_EQ(table->state(), db::DataSetState::Browse);
  EXPECT_EQ(grid.Model()->data(grid.Model()->index(3, 1)).toString(), "Ivan Georgiev");
  Type(4, 2, "София");
  EXPECT_EQ(table->state(), db::DataSetState::Browse);
  // An emptied cell is a null field; a counter or a cell shown through a text handler is not typed.
  Type(4, 2, "");
  QTest::keyClick(&grid, Qt::Key_Up);
  table->moveTo(4);
  EXPECT_TRUE(table->field(2).isNull());
  grid.Model()->SetGetText("Grad", [](const db::Field& f) { return "гр. " + f.asString(); });
  EXPECT_FALSE(grid.Model()->flags(grid.Model()->index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_TRUE(grid.Model()->flags(grid.Model()->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(TypedGrid, ARefusedTextOrPostIsShownAndTheRowStaysAsTyped) {
  // A text the field refuses: the warning, and no edit left begun.
  auto seen = answerNextMessageBox(QMessageBox::Ok);
  Type(0, 0, "първи");
  EXPECT_TRUE(seen->shown);
  EXPECT_EQ(seen->title, "Внимание");
  EXPECT_EQ(table->state(), db::DataSetState::Browse);

  // A key that is taken: the post is refused when the user leaves the row, which stays in edit.
  Type(0, 0, "2");
  ASSERT_EQ(table->state(), db::DataSetState::Edit);
  seen = answerNextMessageBox(QMessageBox::Ok);
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_TRUE(seen->shown);
  EXPECT_EQ(table->state(), db::DataSetState::Edit);
  EXPECT_EQ(grid.currentIndex().row(), 0) << "the grid stays on the refused row";
  EXPECT_EQ(table->field(0).asInt(), 2) << "with the text as typed";
  Type(0, 0, "9");
  QTest::keyClick(&grid, Qt::Key_Down);
  EXPECT_EQ(table->state(), db::DataSetState::Browse);
  EXPECT_EQ(ids(*table), (std::vector<int>{2, 3, 4, 5, 6, 7, 9}));
}

TEST_F(TypedGrid, ARowBeingInsertedShowsAfterTheLastAndPostsWhenLeft) {
  QAbstractItemModelTester tester(grid.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  table->append();
  ASSERT_EQ(grid.Model()->rowCount(), 8);
  EXPECT_EQ(grid.currentIndex().row(), 7) << "the new row is current";
  Type(7, 0, "8");
  Type(7, 1, "Нов човек");
  EXPECT_EQ(table->state(), db::DataSetState::Insert);
  EXPECT_EQ(grid.Model()->data(grid.Model()->index(7, 1)).toString(), "Нов човек");
  EXPECT_EQ(grid.Model()->data(grid.Model()->index(6, 1)).toString(), "Георги Тодоров") << "the other rows stay";
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(table->state(), db::DataSetState::Browse);
  EXPECT_EQ(grid.Model()->rowCount(), 8);
  EXPECT_EQ(StoredNames().back(), "Нов човек");

  // Esc on a row being inserted drops it.
  table->append();
  Type(8, 1, "Никой");
  QTest::keyClick(&grid, Qt::Key_Escape);
  EXPECT_EQ(grid.Model()->rowCount(), 8);
  EXPECT_EQ(StoredNames().size(), 8u);
}

}  // namespace db_hint_grid_test
