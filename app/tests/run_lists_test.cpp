// What the lists and boxes of an export show, with the program's real windows: the errors list opens
// on its first page with rows and names the run it timed, the export's boxes are titled by the
// export, and a number the file cannot hold is refused naming the part that does not fit.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

#include "app/core/import/tests/import_test_support.h"
#include "app/gui/export/export_dlg.h"
#include "formkit/tests/message_box_answer.h"
#include "parcels_map_fixture.h"
#include "platform/db/query.h"

namespace run_lists_test {

// What a shown errors list showed as it opened: its first page with rows, if any has them.
struct Shown {
  int page = -1;
  int rows[TImportErrorsDlg::kPages] = {};
  QString timeCaption;
  bool seen = false;
  // The table cell and text of each semantic row; the text of each graphic one.
  std::vector<std::pair<std::string, std::string>> tables;
  std::vector<std::string> graphic;
};

void Look(TImportErrorsDlg& errors, Shown& shown) {
  shown.seen = true;
  shown.page = errors.Pages->currentIndex();
  for (int p = 0; p < TImportErrorsDlg::kPages; ++p) shown.rows[p] = static_cast<int>(errors.Shown(p).size());
  shown.timeCaption = errors.lbTimeCaption->text();
  for (int r = 0; r < shown.rows[TImportErrorsDlg::kSem]; ++r)
    shown.tables.emplace_back(errors.CellText(TImportErrorsDlg::kSem, r, 1),
                              errors.CellText(TImportErrorsDlg::kSem, r, 2));
  for (int r = 0; r < shown.rows[TImportErrorsDlg::kGraph]; ++r)
    shown.graphic.push_back(errors.CellText(TImportErrorsDlg::kGraph, r, 2));
}

class RunLists : public program_test::ParcelsMapTest {
protected:
  // The export of that format through "Експорт..." into the file; the list it showed, if any.
  Shown Export(const char* format, const std::string& file) {
    Shown shown;
    whenModal<TImportErrorsDlg>([&](TImportErrorsDlg* errors) {
      Look(*errors, shown);
      errors->accept();
    });
    whenModal<TExportDlg>([&](TExportDlg* dialog) {
      const int kind = dialog->cbType->findText(QString::fromUtf8(format));
      ASSERT_GE(kind, 0) << format;
      dialog->cbType->setCurrentIndex(kind);
      dialog->edFile->setText(QString::fromStdString(file));
      dialog->ExportBtn->click();
      // A refused export leaves the dialog open.
      if (dialog->isVisible()) dialog->reject();
    });
    Act("acExport")->trigger();
    widget_test::RunUntilQuiet();
    dropPendingAnswers();
    return shown;
  }
};

TEST_F(RunLists, TheExportsListAndBoxesSayTheExport) {
  OpenParcelsMap(3);
  const std::string file = (dir_ / "износ.cad").string();
  const std::size_t before = boxes_.size();
  const Shown shown = Export("CAD файл, версия 4", file);
  ASSERT_TRUE(shown.seen) << "the CAD4 export lists the columns it does not carry";
  EXPECT_EQ(shown.timeCaption, "Време за експорт:");
  ASSERT_GE(shown.page, 0);
  for (int p = 0; p < shown.page; ++p) EXPECT_EQ(shown.rows[p], 0) << "page " << p << " has rows before the shown one";
  EXPECT_GT(shown.rows[shown.page], 0) << "the page it opens on lists something";
  // The columns it does not carry are the register's: on the semantic page, each under a table,
  // the one its text names where it names one.
  EXPECT_GT(shown.rows[TImportErrorsDlg::kSem], 0);
  for (const auto& [table, text] : shown.tables) {
    EXPECT_FALSE(table.empty()) << text;
    if (text.starts_with("Таблица ")) EXPECT_TRUE(text.starts_with("Таблица " + table + ", ")) << table << ": " << text;
  }
  for (const std::string& text : shown.graphic) EXPECT_FALSE(text.starts_with("Таблица ")) << text;
  ASSERT_GT(boxes_.size(), before);
  EXPECT_EQ(boxes_.back().caption, "Експорт на данни");
  EXPECT_EQ(boxes_.back().text, "Експортирането е завършено успешно.\nЗаписан е файлът " + file);
}

TEST_F(RunLists, AZemExportRefusesADistrictAbove99NamingIt) {
  OpenParcelsMap(3);
  const auto& database = manager_->Document->RegisterOf(kCadastreLid)->Database;
  db::Query(database, "UPDATE IMOTI SET IDENTM = 501 WHERE ID = (SELECT MIN(ID) FROM IMOTI)").exec();
  const std::size_t before = boxes_.size();
  Export("ЗЕМ файл", (dir_ / "износ.zem").string());
  ASSERT_GT(boxes_.size(), before);
  EXPECT_EQ(boxes_[before].caption, "Експорт на данни");
  EXPECT_NE(boxes_[before].text.find("Имотът 501.1 не може да бъде изведен: районът 501 не се побира в номер от 8 "
                                     "цифри (район до 99, имот до 9999, сграда до 99)"),
            std::string::npos)
      << boxes_[before].text;
}

}  // namespace run_lists_test
