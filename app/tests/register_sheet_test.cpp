// The cadastre's record sheet over an imported map, with the program's real windows: a sheet saved
// after one edit writes that field alone and leaves every other column of its row as it was, a code
// the classifier does not list among them, and shows such a code as it is; a code typed in a right's
// code box and left with Tab is the one the right is saved with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <string>

#include "app/core/import/tests/import_test_support.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_imoti.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"
#include "formkit/clf_selector.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/typing.h"
#include "parcels_map_fixture.h"
#include "platform/db/query.h"

namespace register_sheet_test {

// Each column of the row, as SQLite quotes its stored value.
std::map<std::string, std::string> Row(CMapDocument& map, std::int32_t id) {
  const auto& database = map.RegisterOf(kCadastreLid)->Database;
  std::map<std::string, std::string> row;
  for (const std::string& column : import_test::Rows(database, "SELECT name FROM pragma_table_info('IMOTI')"))
    row[column] =
        import_test::One(database, "SELECT quote(\"" + column + "\") FROM IMOTI WHERE ID = " + std::to_string(id));
  return row;
}

// The columns whose values differ between the rows.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
  std::vector<std::string> changed;
  for (const auto& [column, value] : before)
    if (after.at(column) != value) changed.push_back(column + ": " + value + " -> " + after.at(column));
  return changed;
}

class RegisterSheet : public program_test::ParcelsMapTest {
protected:
  // The cadastre's register window, opened by its command on the map's cadastre layer.
  TSemanticDataViewWnd* OpenRegister() {
    Act("acNewSDView")->trigger();
    widget_test::RunUntilQuiet();
    for (QMdiSubWindow* child : window_->findChildren<QMdiSubWindow*>())
      if (auto* cadastre = dynamic_cast<TSemanticDataViewWnd*>(child->widget())) return cadastre;
    ADD_FAILURE() << "no register window";
    return nullptr;
  }
};

TEST_F(RegisterSheet, ASaveAfterOneEditLeavesEveryOtherColumnAsStored) {
  OpenParcelsMap(3);
  CMapDocument& map = *manager_->Document;
  const auto& database = map.RegisterOf(kCadastreLid)->Database;
  const std::int32_t land = std::stoi(import_test::One(database, "SELECT MIN(ID) FROM IMOTI"));
  ASSERT_EQ(import_test::One(database, "SELECT NTP, NTP_n14, VIDS FROM IMOTI WHERE ID = " + std::to_string(land)),
            "2100|2100|10")
      << "the imported codes, which the classifier does not list";
  // A building of the parcel with a code of its own the classifier lacks, a year stored as a day
  // within it and an area of more digits than a sheet shows.
  auto& cadastre = *map.RegisterOf<CSDCadaster>(kCadastreLid);
  TSDImotCommonData number;
  cadastre.Imoti().GetImotCommon(land, number);
  number.identn = 1;
  const std::int32_t building = cadastre.Imoti().AddImot(number, 0);
  const auto exec = [&](const std::string& sql) { db::Query(database, sql).exec(); };
  exec("UPDATE IMOTI SET VIDS = 10, FUNC = 9999, GOD = 35000.5, DOCAREA = 600.1234567890123 WHERE ID = " +
       std::to_string(building));
  exec("UPDATE IMOTI SET DOCAREA = 0.1 + 0.2 WHERE ID = " + std::to_string(land));

  TSemanticDataViewWnd* cadastreWindow = OpenRegister();
  ASSERT_NE(cadastreWindow, nullptr);
  for (const std::int32_t id : {land, building}) {
    SCOPED_TRACE(id == land ? "the parcel" : "the building");
    const auto before = Row(map, id);
    cadastreWindow->ShowImot(id);
    widget_test::RunUntilQuiet();
    QWidget* page = cadastreWindow->Pages->currentWidget();
    ASSERT_NE(page, nullptr);
    // The code the classifier lacks is shown as it is.
    auto* selector = page->findChild<TClfSelector*>(id == land ? "clfNtp" : "clfVids");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->NumberBox()->text(), id == land ? "2100" : "10");
    auto* comment = page->findChild<QLineEdit*>("CommentEdit");
    ASSERT_NE(comment, nullptr);
    comment->selectAll();
    typeText(comment, "огледан");
    auto* save = page->findChild<QPushButton*>("SaveBtn");
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    widget_test::RunUntilQuiet();
    EXPECT_EQ(Changed(before, Row(map, id)), std::vector<std::string>{"COMMENT: NULL -> 'огледан'"});
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(RegisterSheet, ACodeTypedInARightsCodeBoxAndLeftWithTabIsSaved) {
  OpenParcelsMap(1);
  CMapDocument& map = *manager_->Document;
  const auto& database = map.RegisterOf(kCadastreLid)->Database;
  const std::int32_t land = std::stoi(import_test::One(database, "SELECT MIN(ID) FROM IMOTI"));
  auto& cadastre = *map.RegisterOf<CSDCadaster>(kCadastreLid);
  TSDPersonData owner;
  owner.person = "7001", owner.name = "Иван Петров", owner.subtype = 1;
  const std::int32_t person = cadastre.Persons().AddPerson(owner);
  window_->show();
  TSemanticDataViewWnd* cadastreWindow = OpenRegister();
  ASSERT_NE(cadastreWindow, nullptr);
  cadastreWindow->NewPravo(land, person);
  window_->activateWindow();
  widget_test::RunUntilQuiet();
  QWidget* page = cadastreWindow->Pages->currentWidget();
  ASSERT_NE(page, nullptr);
  // Each code by the keys alone: typed into its box, the box left with Tab.
  for (const auto& [box, code] : {std::pair{"clfPravotype", "3"}, std::pair{"clfDocType", "1"}}) {
    auto* selector = page->findChild<TClfSelector*>(box);
    ASSERT_NE(selector, nullptr) << box;
    selector->NumberBox()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), selector->NumberBox());
    typeText(selector->NumberBox(), code);
    QTest::keyClick(selector->NumberBox(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), selector->NumberBox()) << "Tab leaves the box";
  }
  for (const auto& [box, text] :
       {std::pair{"edDocnum", "12/2024"}, std::pair{"edChPart", "1"}, std::pair{"edZnPart", "1"}}) {
    auto* edit = page->findChild<QLineEdit*>(box);
    ASSERT_NE(edit, nullptr) << box;
    typeText(edit, text);
  }
  auto* save = page->findChild<QPushButton*>("SaveBtn");
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  widget_test::RunUntilQuiet();
  EXPECT_EQ(import_test::One(database, "SELECT PRAVOTYPE FROM PRAVA WHERE IMOT_ID = " + std::to_string(land) +
                                           " AND PERSON_ID = " + std::to_string(person)),
            "3");
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

}  // namespace register_sheet_test
