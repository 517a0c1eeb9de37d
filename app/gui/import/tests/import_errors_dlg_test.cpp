// The errors list over prepared records: its pages, the severity filter with the counts and the
// blank row, the sorts and reversals of the title clicks, and the saved log.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/gui/import/import_errors_dlg.h"
#include "formkit/tests/qt_app_fixture.h"
#include "utils/cp1251.h"
#include "utils/message_box.h"

namespace import_errors_dlg_test {

class ImportErrorsDlgTest : public QtAppTest {
protected:
  void SetUp() override {
    previous_ = MessageBoxes::SetPresenter([this](const std::string& text, const std::string&, int) {
      messages_.push_back(text);
      return MessageBoxes::IDOK;
    });
  }
  void TearDown() override { MessageBoxes::SetPresenter(previous_); }

  // Graphic records of the layers, lines and severities, with texts "t<layer>".
  static void Graph(TImportErrorsDlg& dialog, const std::vector<std::vector<int>>& records) {
    for (const auto& r : records)
      dialog.ErrorMngr.AddGraphError(r[1], 0, r[0], "t" + std::to_string(r[2] * 10 + r[0]), r[2]);
  }
  // The column of the page's shown rows, joined.
  static std::string Column(const TImportErrorsDlg& dialog, int page, int column) {
    std::string text;
    for (std::size_t row = 0; row < dialog.Shown(page).size(); ++row)
      text += (row ? "," : "") + dialog.CellText(page, static_cast<int>(row), column);
    return text;
  }
  static void ClickTitle(TImportErrorsDlg& dialog, int page, int column) {
    QHeaderView* header = dialog.Grids[page]->horizontalHeader();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
  }

  std::vector<std::string> messages_;
  MessageBoxes::Presenter previous_;
};

TEST_F(ImportErrorsDlgTest, AnEmptyRunShowsOneBlankRowPerPageAndCountsZero) {
  TImportErrorsDlg dialog(nullptr, "empty.cad");
  dialog.show();
  for (int page = 0; page < TImportErrorsDlg::kPages; ++page) {
    EXPECT_EQ(1, dialog.Grids[page]->model()->rowCount()) << page;
    EXPECT_EQ("", dialog.Grids[page]->model()->index(0, 0).data().toString().toStdString()) << page;
    EXPECT_EQ("0", dialog.Counts[page]->text().toStdString()) << page;
  }
  EXPECT_EQ("Информация за грешките", dialog.windowTitle().toStdString());
  EXPECT_EQ(0, dialog.Pages->currentIndex());
  EXPECT_EQ("0 мин", dialog.lbTime->text().toStdString());
  dialog.SetImportTime("00:00:03");
  EXPECT_EQ("00:00:03", dialog.lbTime->text().toStdString());
}

TEST_F(ImportErrorsDlgTest, EveryColumnIsAsWideAsItsTitleAndItsWidestText) {
  TImportErrorsDlg dialog(nullptr, "in.cad");
  dialog.ErrorMngr.AddGraphError(12, 3, 4,
                                 "Полигонът на имот 68134.501.1234 не е затворен: липсва граница към 68134.501.77",
                                 TImportErrorLists::kError);
  dialog.ErrorMngr.AddTableError(1234567, "POZEMLIMOTI", "Кратко", TImportErrorLists::kMessage);
  dialog.ErrorMngr.AddSynError(3, 4, 1, 2);
  dialog.show();
  for (int page = 0; page < TImportErrorsDlg::kPages; ++page) {
    dialog.Pages->setCurrentIndex(page);
    QTableView* grid = dialog.Grids[page];
    QHeaderView* header = grid->horizontalHeader();
    for (int column = 0; column < 4; ++column) {
      SCOPED_TRACE(testing::Message() << "page " << page << ", column " << column);
      const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
      EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(title));
      const QString text = grid->model()->index(0, column).data().toString();
      EXPECT_GE(header->sectionSize(column), grid->fontMetrics().horizontalAdvance(text));
    }
    EXPECT_GE(grid->verticalHeader()->defaultSectionSize(), grid->fontMetrics().height());
  }
  EXPECT_GE(dialog.CBFilter->width(), dialog.CBFilter->fontMetrics().horizontalAdvance("Без предупреждения"));
}

TEST_F(ImportErrorsDlgTest, TheFilterHidesTheLighterSeveritiesAndCountsWhatIsLeft) {
  TImportErrorsDlg dialog(nullptr, "in.cad");
  Graph(dialog, {{1, 10, 0}, {2, 20, 1}, {3, 30, 2}, {4, 40, 3}, {5, 50, 1}});
  dialog.show();
  dialog.Pages->setCurrentIndex(TImportErrorsDlg::kGraph);
  const struct {
    int item;
    const char* layers;
  } steps[] = {{0, "1,2,3,4,5"}, {1, "2,3,4,5"}, {2, "3,4"}, {3, "4"}, {0, "1,2,3,4,5"}};
  for (const auto& step : steps) {
    dialog.CBFilter->setCurrentIndex(step.item);
    EXPECT_EQ(step.layers, Column(dialog, TImportErrorsDlg::kGraph, 1)) << step.item;
    EXPECT_EQ(std::to_string(std::count(step.layers, step.layers + std::strlen(step.layers), ',') + 1),
              dialog.Counts[TImportErrorsDlg::kGraph]->text().toStdString());
  }
  // No fatal errors on the syntax page: the blank row and 0.
  dialog.ErrorMngr.AddSynError(3, 4, 1, 2);
  dialog.CBFilter->setCurrentIndex(3);
  dialog.Pages->setCurrentIndex(TImportErrorsDlg::kSyn);
  EXPECT_EQ("0", dialog.Counts[TImportErrorsDlg::kSyn]->text().toStdString());
  EXPECT_EQ(1, dialog.Grids[TImportErrorsDlg::kSyn]->model()->rowCount());
}

TEST_F(ImportErrorsDlgTest, TitleClicksSortByANewKeyAndReverseByTheCurrentOne) {
  const struct {
    int page;
    std::vector<int> clicks;
    int column;  // the column shown after every click
    std::vector<std::string> orders;
  } cases[] = {
      // Line is the syntax key at the start: its title reverses the arrival order at once.
      {TImportErrorsDlg::kSyn, {2, 2}, 2, {"7,3,9", "9,3,7"}},
      {TImportErrorsDlg::kSyn, {1, 1, 3}, 1, {"(1)", "(2)", "(2)"}},
      // "Грешка" on the graphic page sorts by the text, then reverses.
      {TImportErrorsDlg::kGraph,
       {2, 2, 1, 1, 3},
       2,
       {"t11,t22,t23", "t23,t22,t11", "t11,t22,t23", "t23,t22,t11", "t11,t22,t23"}},
      {TImportErrorsDlg::kSem, {3, 3, 0}, 3, {"8,5,9", "9,5,8", "8,9,5"}},
      // "Таблица" sorts by the table's name.
      {TImportErrorsDlg::kSem, {1, 1}, 1, {"DOCS,PERSONS,SGRADI", "SGRADI,PERSONS,DOCS"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    TImportErrorsDlg dialog(nullptr, "in.cad");
    dialog.ErrorMngr.AddSynError(9, 1, 2, 1);
    dialog.ErrorMngr.AddSynError(3, 2, 1, 2);
    dialog.ErrorMngr.AddSynError(7, 3, 2, 0);
    Graph(dialog, {{3, 30, 2}, {1, 10, 1}, {2, 20, 2}});
    dialog.ErrorMngr.AddTableError(9, "PERSONS", "b", 1);
    dialog.ErrorMngr.AddTableError(5, "DOCS", "a", 2);
    dialog.ErrorMngr.AddTableError(8, "SGRADI", "c", 0);
    dialog.show();
    dialog.Pages->setCurrentIndex(c.page);
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
      ClickTitle(dialog, c.page, c.clicks[i]);
      if (i < c.orders.size()) {
        const std::string shown = Column(dialog, c.page, c.column);
        if (c.orders[i].front() == '(')
          EXPECT_EQ(c.orders[i], shown.substr(0, 3)) << i;
        else
          EXPECT_EQ(c.orders[i], shown) << i;
      }
    }
  }
}

TEST_F(ImportErrorsDlgTest, EveryDialogStartsFromTheKeysOfProgramStart) {
  {
    TImportErrorsDlg first(nullptr, "a.cad");
    first.ErrorMngr.AddSynError(1, 1, 1, 2);
    first.ErrorMngr.AddSynError(2, 1, 1, 1);
    first.TitleClicked(TImportErrorsDlg::kSyn, 0);
    EXPECT_EQ(TSynError::kBySeverity, TSynError::SortKey);
  }
  TImportErrorsDlg second(nullptr, "b.cad");
  EXPECT_EQ(TSynError::kByLine, TSynError::SortKey);
  second.ErrorMngr.AddSynError(1, 1, 1, 2);
  second.ErrorMngr.AddSynError(2, 1, 1, 1);
  second.ErrorMngr.AddSynError(3, 1, 1, 3);
  second.show();
  // A new key: sorted ascending by severity, not the arrival order reversed.
  second.TitleClicked(TImportErrorsDlg::kSyn, 0);
  EXPECT_EQ("2,1,3", Column(second, TImportErrorsDlg::kSyn, 2));
}

TEST_F(ImportErrorsDlgTest, TheSavedLogHoldsEveryRecordInThePagesOrderAndAFailureIsShown) {
  const auto dir = std::filesystem::temp_directory_path() / ("trvimporterrors_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  TImportErrorsDlg dialog(nullptr, "in.cad");
  Graph(dialog, {{2, 20, 0}, {1, 10, 3}});
  dialog.show();
  dialog.CBFilter->setCurrentIndex(3);
  dialog.TitleClicked(TImportErrorsDlg::kGraph, 1);
  std::string asked;
  dialog.AskLogName = [&](const QString& title) {
    asked = title.toStdString();
    return (dir / "in.log").string();
  };
  QTest::mouseClick(dialog.bnCreateLog, Qt::LeftButton);
  EXPECT_EQ("Запазване на информация за грешките от файл: in.cad", asked);
  std::ifstream in(dir / "in.log", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string log = cp1251::decode(bytes.str());
  EXPECT_EQ(dialog.Lists.ErrorLogBytes(), log);
  // The hidden message is there too, after layer 1 as sorted.
  EXPECT_LT(log.find("Слой: 1 "), log.find("Слой: 2 "));
  EXPECT_TRUE(messages_.empty());

  dialog.AskLogName = [&](const QString&) { return (dir / "missing" / "in.log").string(); };
  QTest::mouseClick(dialog.bnCreateLog, Qt::LeftButton);
  ASSERT_EQ(1u, messages_.size());
  EXPECT_NE(std::string::npos, messages_[0].find("in.log"));
  dialog.AskLogName = [&](const QString&) { return std::string(); };
  QTest::mouseClick(dialog.bnCreateLog, Qt::LeftButton);
  EXPECT_EQ(1u, messages_.size());
  std::filesystem::remove_all(dir);
}

}  // namespace import_errors_dlg_test
