// The data-aware classifier field: the shown text follows the data set, the window opens on the
// key's row of the classifier (above the field near the screen's bottom) and its keys close it.
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "formkit/data_set_model.h"
#include "formkit/db_clf_selector_ex.h"
#include "formkit/db_clf_selector_ex_wnd.h"
#include "formkit/tests/db_widget_fixture.h"

namespace db_clf_selector_ex_test {

// Ties a classifier field to two tables: people, whose current record supplies the town shown, and
// towns, the list its window opens on. Moving, closing or reopening the people table changes the
// shown text, while opening the window moves the cursor of the towns table to the matching key.
// The window runs modally, so the tests act on it from a callback queued before it opens.
class DBClfSelector : public DbWidgetTest {
protected:
  void SetUp() override {
    DbWidgetTest::SetUp();
    people = makeTable({{1, "Иван", "Батак", ""}, {2, "Мария", "Велинград", ""}});
    db_->createTable("Gradove", {{"Ime", db::FieldType::String, 40}, {"Kod", db::FieldType::Integer}},
                     {{"", {"Ime"}, true, true}});
    towns = std::make_unique<db::Table>(db_, "Gradove");
    towns->open();
    // The codes start at 2 so that a code cannot be mistaken for the row number of its town.
    for (auto [name, code] : {std::pair{"Батак", 2}, {"Велинград", 3}, {"Пещера", 4}}) {
      towns->append();
      towns->field(0).setString(name);
      towns->field(1).setInt(code);
      towns->post();
    }
    // The value of Grad in the people table is looked up in Ime of the towns; the people table
    // itself is linked later by the tests.
    selector.DataField = "Grad";
    selector.KeyField = "Ime";
    selector.ListSource = towns.get();
    selector.resize(300, 22);
    selector.show();
  }
  // Opens the window and calls inside with it once it is up.
  void openWindow(std::function<void(TDBClfSelectorExWnd*)> inside) {
    // OnChangeClick returns after the window has closed, so the callback is queued first and runs
    // in the window's event loop. It must close the window, or the test would not go on.
    QTimer::singleShot(0, [this, inside] {
      ASSERT_NE(selector.OpenWindow(), nullptr);
      inside(selector.OpenWindow());
    });
    selector.OnChangeClick();
  }
  // The tables are declared before the selector and so outlive it.
  std::unique_ptr<db::Table> people, towns;
  TDBClfSelectorEx selector;
};

TEST_F(DBClfSelector, ShowsTheFieldOfTheCurrentRecordOrNothing) {
  EXPECT_TRUE(selector.RightBox()->text().isEmpty());
  selector.SetDataSource(people.get());
  EXPECT_EQ(selector.RightBox()->text(), "Батак");
  people->next();
  EXPECT_EQ(selector.RightBox()->text(), "Велинград");
  EXPECT_TRUE(selector.LeftBox()->text().isEmpty());
  people->close();
  EXPECT_TRUE(selector.RightBox()->text().isEmpty());
  people->open();
  selector.DataField = "Nyama";  // a field the table lacks
  // Assigning DataField does not refresh the text by itself, so the selector is told to read
  // again.
  selector.KeyValueChanged();
  EXPECT_TRUE(selector.RightBox()->text().isEmpty());
  // The two boxes take 83 + 195 = 278 of the 300 pixels, leaving 22 at the right, as wide as the
  // field is high.
  EXPECT_EQ(selector.LeftBox()->geometry(), QRect(0, 0, 83, 22));
  EXPECT_EQ(selector.RightBox()->geometry(), QRect(83, 0, 195, 22));
}

TEST_F(DBClfSelector, WindowOpensOnTheKeysRowAndEnterOrEscCloseIt) {
  selector.SetDataSource(people.get());
  people->next();
  openWindow([this](TDBClfSelectorExWnd* w) {
    EXPECT_TRUE(w->grid->horizontalHeader()->isHidden());
    EXPECT_EQ(towns->field(1).asInt(), 3);
    EXPECT_EQ(w->grid->currentIndex().row(), 1);
    EXPECT_EQ(w->width(), selector.width());
    // Down moves the grid on to "Пещера" before Enter, so the unchanged text checked below shows
    // that the person's record was not touched.
    QTest::keyClick(w->grid, Qt::Key_Down);
    QTest::keyClick(w->grid, Qt::Key_Return);
  });
  EXPECT_EQ(selector.OpenWindow(), nullptr);
  EXPECT_EQ(selector.RightBox()->text(), "Велинград");  // closing with OK writes nothing back
  towns->close();                                       // a classifier that is not open: an empty grid
  openWindow([](TDBClfSelectorExWnd* w) {
    EXPECT_EQ(w->grid->Model()->rowCount(), 0);
    QTest::keyClick(w->grid, Qt::Key_Escape);
  });
}

TEST_F(DBClfSelector, WindowOpensAboveAFieldNearTheBottomOfTheScreen) {
  QWidget form;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The field ends 23 pixels above the bottom of the screen (50 - 5 - 22), too little room for the
  // window below it.
  form.setGeometry(30, screen.height() - 50, 320, 40);
  selector.setParent(&form);
  selector.move(5, 5);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QRect opened;
  openWindow([&](TDBClfSelectorExWnd* w) {
    // The geometry is copied while the window is up, since it can no longer be asked for after
    // closing.
    opened = w->geometry();
    w->reject();
  });
  const QPoint corner = selector.mapToGlobal(QPoint(0, selector.height()));
  // The corner is the field's bottom left; less the field's height it is the field's top, where
  // the window has to end.
  EXPECT_EQ(opened.top(), corner.y() - selector.height() - opened.height());
  EXPECT_EQ(opened.left(), corner.x());
  // The selector is a member of the fixture and the form is a local: left as its child, the
  // selector would be deleted by the form and then destroyed again.
  selector.setParent(nullptr);
}

}  // namespace db_clf_selector_ex_test
