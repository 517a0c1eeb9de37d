// The configuration dialog: the checks of OK as a table, then the dialog run from the main window's
// command over a real configuration file: what OK stores and writes, and every refusal, failed
// save and cancel leaving the configuration and its file as they were.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "app/core/base/config/config.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/gui/shell/cfg_checks.h"
#include "app/gui/shell/cfg_dlg.h"
#include "app/gui/shell/clf_editor_dlg.h"
#include "formkit/db_navigator2.h"
#include "formkit/tests/typing.h"
#include "main_wnd_fixture.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "when_shown.h"

namespace cfg_dlg_test {

namespace fs = std::filesystem;
using shell_test::MainWindowTest;
using shell_test::WhenShown;

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CfgChecks, TheChecksOfOkInTheirOrderAndNothingStoredByThem) {
  const TCfgSettings current{"/old/", "old-display.ini", "old-print.ini", 1.5, 0x123456, false, false, 3, 0.25};
  const TCfgTexts good{"/maps", "2.5", "7", "10", "", "print.ini", 0xFF, true, true};
  struct Case {
    const char* what;
    std::function<void(TCfgTexts&)> change;
    bool folderRefused;  // the user said No to the folder question
    std::optional<TCfgTab> tab;
    TCfgEdit edit;
    const char* text;  // of the refusal, "" for none
    bool folderAsked;
  };
  const Case refusals[] = {
      {"an empty folder", [](TCfgTexts& t) { t.MapsRoot.clear(); }, false, TCfgTab::Map, TCfgEdit::MapsRoot,
       kCfgEmptyFolderText, false},
      {"the folder not made", [](TCfgTexts&) {}, true, std::nullopt, TCfgEdit::MapsRoot, "", true},
      {"an area with a comma", [](TCfgTexts& t) { t.MinIsectArea = "2,5"; }, false, TCfgTab::Intersections,
       TCfgEdit::MinIsectArea, "", true},
      {"an area that is no number", [](TCfgTexts& t) { t.MinIsectArea = "2.5m"; }, false, TCfgTab::Intersections,
       TCfgEdit::MinIsectArea, "", true},
      {"an empty area", [](TCfgTexts& t) { t.MinIsectArea = ""; }, false, TCfgTab::Intersections,
       TCfgEdit::MinIsectArea, "", true},
      {"an infinite area", [](TCfgTexts& t) { t.MinIsectArea = "inf"; }, false, TCfgTab::Intersections,
       TCfgEdit::MinIsectArea, "", true},
      {"pixels with a fraction", [](TCfgTexts& t) { t.MinPix = "7.5"; }, false, TCfgTab::View, TCfgEdit::MinPix, "",
       true},
      {"a width with a comma", [](TCfgTexts& t) { t.MinDx = "1,5"; }, false, TCfgTab::View, TCfgEdit::MinDx, "", true},
      {"an area checked before the pixels", [](TCfgTexts& t) { t.MinIsectArea = "x", t.MinPix = "y"; }, false,
       TCfgTab::Intersections, TCfgEdit::MinIsectArea, "", true},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.what);
    TCfgTexts texts = good;
    c.change(texts);
    bool asked = false;
    const auto outcome = ReadCfgTexts(texts, current, [&](const std::string& folder) -> std::optional<TCfgRefusal> {
      asked = true;
      EXPECT_EQ(folder, texts.MapsRoot);
      if (c.folderRefused) return TCfgRefusal{};
      return std::nullopt;
    });
    ASSERT_TRUE(std::holds_alternative<TCfgRefusal>(outcome));
    const auto& refusal = std::get<TCfgRefusal>(outcome);
    EXPECT_EQ(refusal.Tab, c.tab);
    if (refusal.Tab) {
      EXPECT_EQ(refusal.Edit, c.edit);
    }
    EXPECT_EQ(refusal.Text, c.text);
    EXPECT_EQ(asked, c.folderAsked);
  }

  const auto passed = ReadCfgTexts(good, current, [](const std::string&) { return std::nullopt; });
  ASSERT_TRUE(std::holds_alternative<TCfgSettings>(passed));
  const TCfgSettings expected{"/maps/", "old-display.ini", "print.ini", 2.5, 0xFF, true, true, 7, 10};
  EXPECT_EQ(std::get<TCfgSettings>(passed), expected) << "an empty bundle edit keeps the file, the folder ends in /";
  TCfgTexts blanks = good;
  blanks.MinIsectArea = " 2.5 ";
  blanks.MinPix = "+7";
  blanks.MapsRoot = "/maps/";
  EXPECT_EQ(std::get<TCfgSettings>(ReadCfgTexts(blanks, current, [](const std::string&) { return std::nullopt; })),
            expected);
}

TEST(CfgChecks, ColoursOfTheDesktopWorldAreRedGreenBlueFromTheLowByte) {
  EXPECT_EQ(TCfgDlg::PaintedColor(0x00FF8040), QColor(0x40, 0x80, 0xFF));
  EXPECT_EQ(TCfgDlg::StoredColor(QColor(0x40, 0x80, 0xFF)), 0x00FF8040);
  EXPECT_EQ(TCfgDlg::PaintedColor(CConfig::kButtonFaceColor), QApplication::palette().color(QPalette::Button));
}

class CfgDlgTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    config_->DisplayBundles = (program_ / "DisplayBundles.ini").string();
    config_->PanelColor = 0x00102030;
    fs::create_directories(config_->MapsRootPath);
    ASSERT_TRUE(config_->Save());
    fileBefore_ = FileBytes(config_->FileName());
    before_ = TCfgSettings::Of(*config_);
  }
  // Runs the configuration command; `drive` works the dialog; whether the dialog was still open
  // after it.
  bool Configure(const std::function<void(TCfgDlg&)>& drive) {
    bool open = false;
    WhenShown<TCfgDlg> run([&](TCfgDlg& dialog) {
      drive(dialog);
      open = dialog.isVisible();
      if (open) dialog.CancelBtn->click();
    });
    window_->Action("acConfig")->trigger();
    EXPECT_TRUE(run.done);
    return open;
  }
  void ExpectUnchanged() {
    EXPECT_EQ(TCfgSettings::Of(*config_), before_);
    EXPECT_EQ(FileBytes(config_->FileName()), fileBefore_);
  }

  std::string fileBefore_;
  TCfgSettings before_;
};

TEST_F(CfgDlgTest, OkStoresEverySettingAndWritesTheFile) {
  const fs::path folder = dir_ / "new maps";
  answers_ = {MessageBoxes::IDYES};
  const bool open = Configure([&](TCfgDlg& dialog) {
    EXPECT_EQ(dialog.Pages->currentIndex(), 0);
    EXPECT_EQ(dialog.MapsRootDirEdit->text().toStdString(), config_->MapsRootPath);
    EXPECT_EQ(dialog.edDisplayBundle->text().toStdString(), config_->DisplayBundles);
    dialog.MapsRootDirEdit->setText(QString::fromStdString(folder.string()));
    dialog.edMinIsectArea->setText("0.75");
    dialog.edMinPix->setText("4");
    dialog.edMinDx->setText("250.5");
    dialog.cbCoords->setChecked(true);
    dialog.edDisplayBundle->clear();
    dialog.btnDefault->click();
    dialog.OKBtn->click();
  });
  EXPECT_FALSE(open);
  EXPECT_TRUE(Said("Пътят '" + folder.string() + "' не съществува. Желаете ли да бъде създаден?"));
  EXPECT_TRUE(fs::is_directory(folder));
  CConfig saved(config_->ProgramFolder());
  ASSERT_TRUE(saved.Load());
  for (const CConfig* c : {config_.get(), &saved}) {
    EXPECT_EQ(c->MapsRootPath, folder.string() + "/");
    EXPECT_EQ(c->MinIntersectionArea, 0.75);
    EXPECT_EQ(c->PixMin, 4);
    EXPECT_EQ(c->MinDx, 250.5);
    EXPECT_TRUE(c->LocatorCoords);
    EXPECT_EQ(c->PanelColor, CConfig::kButtonFaceColor);
    EXPECT_EQ(c->DisplayBundles, before_.DisplayBundles) << "an emptied edit keeps the bundle file";
  }
}

TEST_F(CfgDlgTest, EveryRefusalKeepsTheDialogOpenAndTheConfigurationAsItWas) {
  std::ofstream(dir_ / "a file") << "x";
  struct Case {
    const char* what;
    std::function<void(TCfgDlg&)> change;
    int answer;
    const char* said;  // "" for no message
    int tab;
    std::function<QWidget*(TCfgDlg&)> focus;
  };
  const auto root = [](TCfgDlg& d) -> QWidget* { return d.MapsRootDirEdit; };
  const Case cases[] = {
      {"an empty folder", [](TCfgDlg& d) { d.MapsRootDirEdit->clear(); }, 0, kCfgEmptyFolderText, 0, root},
      {"No to the folder question",
       [&](TCfgDlg& d) { d.MapsRootDirEdit->setText(QString::fromStdString((dir_ / "nowhere").string())); },
       MessageBoxes::IDNO, "не съществува", 3, nullptr},
      {"a folder that cannot be made",
       [&](TCfgDlg& d) { d.MapsRootDirEdit->setText(QString::fromStdString((dir_ / "a file" / "maps").string())); },
       MessageBoxes::IDYES, "не може да бъде създаден. Проверете дали е правилен.", 0, root},
      {"an area with a comma", [](TCfgDlg& d) { d.edMinIsectArea->setText("1,5"); }, 0, "", 2,
       [](TCfgDlg& d) -> QWidget* { return d.edMinIsectArea; }},
      {"pixels that are no number", [](TCfgDlg& d) { d.edMinPix->setText("много"); }, 0, "", 3,
       [](TCfgDlg& d) -> QWidget* { return d.edMinPix; }},
      {"a width with a comma", [](TCfgDlg& d) { d.edMinDx->setText("0,5"); }, 0, "", 3,
       [](TCfgDlg& d) -> QWidget* { return d.edMinDx; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    answers_.clear();
    if (c.answer) answers_ = {c.answer};
    const bool open = Configure([&](TCfgDlg& dialog) {
      // Settings that would pass are changed too: none of them may be stored.
      dialog.cbCoords->setChecked(true);
      dialog.btnDefault->click();
      dialog.edPrintBundle->setText("other.ini");
      c.change(dialog);
      dialog.Pages->setCurrentIndex(3);
      dialog.OKBtn->click();
      EXPECT_EQ(dialog.Pages->currentIndex(), c.tab);
      if (c.focus) {
        EXPECT_EQ(dialog.focusWidget(), c.focus(dialog));
      }
    });
    EXPECT_TRUE(open);
    if (*c.said) {
      EXPECT_TRUE(Said(c.said)) << testing::PrintToString(messages_);
    } else {
      EXPECT_TRUE(messages_.empty()) << testing::PrintToString(messages_);
    }
    ExpectUnchanged();
  }
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
}

TEST_F(CfgDlgTest, AFailedSaveKeepsTheDialogOpenAndTheSettingsAsTheyWere) {
  // A folder where the file should be: the new file cannot take its place.
  fs::remove(config_->FileName());
  fs::create_directories(config_->FileName() / "inside");
  const bool open = Configure([](TCfgDlg& dialog) {
    dialog.edMinPix->setText("9");
    dialog.OKBtn->click();
  });
  EXPECT_TRUE(open);
  EXPECT_TRUE(Said("Грешка при съхраняване на конфигурационните данни."));
  EXPECT_EQ(TCfgSettings::Of(*config_), before_);
  EXPECT_TRUE(fs::is_directory(config_->FileName() / "inside"));
}

TEST_F(CfgDlgTest, CancelStoresNothing) {
  Configure([](TCfgDlg& dialog) {
    dialog.edMinPix->setText("9");
    dialog.MapsRootDirEdit->setText("/tmp");
    dialog.btnDefault->click();
    dialog.CancelBtn->click();
  });
  ExpectUnchanged();
}

TEST_F(CfgDlgTest, TheSpecialGroupOnlyWithCtrlAndShiftHeldAndItOpensTheClassifierEditor) {
  TCfgDlg dialog(window_.get(), *config_, *manager_);
  const struct {
    Qt::KeyboardModifiers held;
    bool shown;
  } cases[] = {{Qt::NoModifier, false},
               {Qt::ControlModifier, false},
               {Qt::ShiftModifier, false},
               {Qt::ControlModifier | Qt::ShiftModifier, true},
               {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, true},
               {Qt::NoModifier, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held.toInt());
    dialog.KeysHeld = [&c] { return c.held; };
    dialog.show();
    EXPECT_EQ(dialog.grpSpecial->isVisible(), c.shown);
    EXPECT_EQ(dialog.grpSpecial->isEnabled(), c.shown);
    dialog.hide();
  }

  dialog.KeysHeld = [] { return Qt::ControlModifier | Qt::ShiftModifier; };
  dialog.show();
  bool opened = false;
  WhenShown<TClfEditorDlg> editor([&](TClfEditorDlg& e) {
    opened = true;
    EXPECT_EQ(e.cbClfType->currentText().toStdString(), "Вид територия, Нар. № 5");
    e.CloseBtn->click();
  });
  dialog.ClfBtn->click();
  EXPECT_TRUE(opened);
}

// The text of the label in the column before the control in its grid layout, as the user reads it.
QString LabelBefore(QWidget* control) {
  auto* grid = qobject_cast<QGridLayout*>(control->parentWidget()->layout());
  if (!grid) return {};
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(grid->indexOf(control), &row, &column, &rows, &columns);
  QLayoutItem* before = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
  auto* label = before ? qobject_cast<QLabel*>(before->widget()) : nullptr;
  return label ? label->text() : QString();
}

TEST_F(CfgDlgTest, TheConfigurationOpensTheClassifierEditorWhoseTypedRowIsStoredUnderTheChosenType) {
  const fs::path clfFolder = config_->ProgramFolder() / "Clf";
  CSDClf clf(clfFolder);
  clf.CreateTable();
  clf.Add(5, 1, "Масивна");
  // Ctrl and Shift held as the user opens the configuration: its special group shows.
  window_->show();
  QWindow* handle = window_->windowHandle();
  ASSERT_NE(handle, nullptr);
  QTest::keyPress(handle, Qt::Key_Control, Qt::ControlModifier);
  QTest::keyPress(handle, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);

  bool opened = false;
  WhenShown<TClfEditorDlg> editor([&](TClfEditorDlg& e) {
    opened = true;
    EXPECT_EQ(e.windowTitle(), "Редактор на класификатори");
    EXPECT_EQ(e.cbClfType->count(), static_cast<int>(TClfEditorDlg::Types().size()));
    EXPECT_EQ(e.cbClfType->currentText(), "Вид територия, Нар. № 5");
    EXPECT_EQ(e.chToBinary->text(), "Данните на класификатора отиват в BLOB полето clf_data");
    // Each edit of an import in its group, under the label that names it; each button with its text.
    const struct {
      QWidget* control;
      const char* group;
      const char* text;  // the label before an edit, a button's own text
    } controls[] = {
        {e.edImportDB, "Импорт от БД:", "Директория:"},
        {e.edImportTable, "Импорт от БД:", "Таблица:"},
        {e.edIndexNomer, "Импорт от БД:", "Индекс на поле за номер:"},
        {e.edIndexText, "Импорт от БД:", "Индекс на поле за текст:"},
        {e.edImportFilter, "Импорт от БД:", "Филтър:"},
        {e.ImportDB, "Импорт от БД:", "Импорт"},
        {e.edTxtFile, "Импорт от текстов файл:", "Файл:"},
        {e.TxtImport, "Импорт от текстов файл:", "Импорт"},
        {e.CreateBtn, "Таблица с класиф.", "Създай"},
        {e.bnDelete, "Таблица с класиф.", "Изтриване"},
    };
    for (const auto& c : controls) {
      SCOPED_TRACE(c.text);
      ASSERT_NE(c.control, nullptr);
      EXPECT_TRUE(c.control->isVisible());
      auto* group = qobject_cast<QGroupBox*>(c.control->parentWidget());
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->title(), c.group);
      if (auto* button = qobject_cast<QPushButton*>(c.control)) {
        EXPECT_EQ(button->text(), c.text);
      } else {
        EXPECT_EQ(LabelBefore(c.control), c.text);
      }
    }
    EXPECT_EQ(e.CloseBtn->text(), "Затвори");

    // A row typed under the building constructions' type.
    e.cbClfType->setCurrentIndex(e.cbClfType->findData(5));
    EXPECT_EQ(e.edText->text(), "Масивна");
    e.DBNavigator1->BtnClick(nbInsert);
    e.edNomer->setFocus();
    typeText(e.edNomer, "7");
    typeText(e.edText, "Паянтова");
    e.DBNavigator1->BtnClick(nbPost);
    e.CloseBtn->click();
  });
  Configure([](TCfgDlg& dialog) {
    EXPECT_TRUE(dialog.grpSpecial->isVisible());
    dialog.ClfBtn->click();
  });
  QTest::keyRelease(handle, Qt::Key_Shift, Qt::ControlModifier);
  QTest::keyRelease(handle, Qt::Key_Control, Qt::NoModifier);
  ASSERT_TRUE(opened);

  db::Table table(db::Database::open(clfFolder.string()), CSDClf::kTable);
  table.open();
  std::map<std::pair<std::int64_t, std::int64_t>, std::string> rows;
  for (bool on = table.first(); on; on = table.next())
    rows[{table.fieldByName("clf_type").asInt(), table.fieldByName("nomer").asInt()}] =
        table.fieldByName("clf_text").asString();
  const std::map<std::pair<std::int64_t, std::int64_t>, std::string> expected{{{5, 1}, "Масивна"},
                                                                              {{5, 7}, "Паянтова"}};
  EXPECT_EQ(rows, expected);
  ExpectUnchanged();
}

}  // namespace cfg_dlg_test
