// The report dialog base and the Word document flow over DOCX templates built here, driven with
// QTest offscreen and read back with python-docx: the pick round trip, the free fields, the map
// texts and hidden blanks, the picture's size, pixels and border with its scale, the linked fields,
// names of one minute, and the failures that save and open nothing and keep the dialog.
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/file_names.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "app/gui/reports/word/report_form.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "platform/dbfaults/small_tmpfs.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/template_builder.h"
#include "shapecore/polygon_edit.h"

namespace word_report_form_test {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A report of its own bookmark beside the common ones.
class TestReport : public TWordReportForm {
public:
  using TWordReportForm::TWordReportForm;
  int picked = 0;

protected:
  void FillBookmarks(TWTReport& report) override { report.SetBmkText("Own", "свой текст"); }
  void ObjectPicked() override { ++picked; }
};

// Runs the step once the dialog's event loop runs.
void WhenShown(const std::function<void()>& step) { QTimer::singleShot(0, step); }

class WordReportFormTest : public reports_test::ReportsTest {
protected:
  void SetUp() override {
    ReportsTest::SetUp();
    templates_ = dir_ / "templates";
    reports_ = dir_ / "reports";
    fs::create_directories(templates_);
    config_->ReportsPath = reports_.string() + "/";
    doc_->Name = "Село";
    doc_->UserAttributes[0] = "Община Тест";
    doc_->UserAttributes[2] = "";
    previousOpen_ = TWordReportForm::SetOpenDocument([this](const fs::path& file) {
      opened_.push_back(file);
      return true;
    });
    // A scratch folder of this test's own: tests running beside it leave their pictures in theirs.
    if (const char* tmp = std::getenv("TMPDIR")) previousTmp_ = tmp;
    setenv("TMPDIR", dir_.c_str(), 1);
    fs::create_directories(ScratchFolder());
  }
  void TearDown() override {
    if (previousTmp_)
      setenv("TMPDIR", previousTmp_->c_str(), 1);
    else
      unsetenv("TMPDIR");
    TWordReportForm::SetOpenDocument(previousOpen_);
    ReportsTest::TearDown();
  }
  // The template "sketch" with the body and the settings' free fields; the catalogue loaded.
  void Template(const std::string& body, const std::vector<std::pair<std::string, std::string>>& userFields = {}) {
    writeTemplate(templates_ / "sketch.docx", body);
    CSISection root("root");
    root.SetRecord("Title", "Скица на имот");
    root.SetRecord("Hint", "Посочете имот");
    root.SetRecord("Layers", "0");
    root.SetRecord("ImageWidth", "120");
    root.SetRecord("ImageHeight", "80");
    if (!userFields.empty()) {
      CSISection& fields = root.AddSection("UserFields");
      for (const auto& [name, caption] : userFields) fields.SetRecord(name, caption);
    }
    ASSERT_TRUE(CSITextParser().WriteFile(templates_ / "sketch.cfg", root));
    CMapReports::Of(*doc_).LoadTemplates(templates_.string() + "/");
  }
  static std::string Bookmark(int id, const std::string& name) { return mark(id, name) + run("?") + endMark(id); }
  // The dialog with a polygon picked through the round trip.
  std::unique_ptr<TestReport> PickedDialog() {
    auto dialog = std::make_unique<TestReport>(nullptr, 0, Services(), TWordReportForm::PickKind::kPolygon);
    WhenShown([&] { dialog->PickButton().click(); });
    EXPECT_EQ(dialog->Execute(0), ReportDialog::kWantsMap);
    dialog->SetLastPrimitive(Polygon({1000, 2000}, 48, 20));
    return dialog;
  }
  // Runs the dialog once: the step while it is shown, then its close button.
  int RunShown(TWordReportForm& dialog, const std::function<void()>& step) {
    WhenShown([&] {
      step();
      dialog.CloseButton().click();
    });
    return dialog.Execute(0);
  }
  std::vector<fs::path> Saved() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(reports_, ec)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  Lines Read(const fs::path& file) { return runReader(DOCX_DUMP_SCRIPT, file); }

  fs::path templates_, reports_;
  std::vector<fs::path> opened_;
  TWordReportForm::OpenDocument previousOpen_;
  std::optional<std::string> previousTmp_;
};

TEST_F(WordReportFormTest, ThePickRoundTripTakesTheObjectFromTheServicesAndPrintingWaitsForOne) {
  Template(para(Bookmark(1, "NasMiasto")));
  TestReport dialog(nullptr, 0, Services(), TWordReportForm::PickKind::kPolygon);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Скица на имот");
  bool printable = true;
  EXPECT_EQ(RunShown(dialog, [&] { printable = dialog.PrintButton().isEnabled(); }), TSDReportForm::kClosed);
  EXPECT_FALSE(printable);
  // A cancelled pick with nothing ever picked: still nothing to print.
  WhenShown([&] { dialog.PickButton().click(); });
  EXPECT_EQ(dialog.Execute(0), ReportDialog::kWantsMap);
  RunShown(dialog, [&] { printable = dialog.PrintButton().isEnabled(); });
  EXPECT_FALSE(printable);
  EXPECT_EQ(dialog.picked, 0);
  // A pick stored in the services comes to the next run, and stays after a cancelled pick.
  WhenShown([&] { dialog.PickButton().click(); });
  dialog.Execute(0);
  dialog.SetLastPrimitive(Polygon({0, 0}, 10, 10));
  RunShown(dialog, [&] { printable = dialog.PrintButton().isEnabled(); });
  EXPECT_TRUE(printable);
  EXPECT_EQ(dialog.picked, 1);
  WhenShown([&] { dialog.PickButton().click(); });
  dialog.Execute(0);
  RunShown(dialog, [&] { printable = dialog.PrintButton().isEnabled(); });
  EXPECT_TRUE(printable);
  // The close box gives "closed".
  WhenShown([&] { dialog.close(); });
  EXPECT_EQ(dialog.Execute(0), TSDReportForm::kClosed);
  EXPECT_THROW(TestReport(nullptr, 3, Services(), TWordReportForm::PickKind::kPolygon), Exception);
}

TEST_F(WordReportFormTest, TheDocumentGetsTheFreeFieldsMapTextsThePictureWithItsBorderAndTheScale) {
  Template(para(Bookmark(1, "uNomer") + run(" ") + Bookmark(2, "note")) +
               para(Bookmark(3, "NasMiasto") + run("/") + Bookmark(4, "Obshtina") + run("/") + Bookmark(5, "Oblast")) +
               para(Bookmark(6, "Own")) + para(Bookmark(7, "Image")) + para(run("М ") + Bookmark(8, "Scale")),
           {{"uNomer", "Номер на скицата"}, {"note", "Бележка"}});
  auto dialog = PickedDialog();
  QTableWidget& grid = dialog->UserFields();
  ASSERT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(grid.item(0, 0)->text().toStdString(), "Номер на скицата");
  EXPECT_EQ(grid.item(1, 0)->text().toStdString(), "Бележка");
  bool printed = false;
  RunShown(*dialog, [&] {
    grid.item(0, 1)->setText("12/2026");
    grid.item(1, 1)->setText("не се пише");
    dialog->PrintButton().click();
    printed = true;
  });
  ASSERT_TRUE(printed);
  const std::vector<fs::path> saved = Saved();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(opened_, saved);
  EXPECT_EQ(saved[0].extension(), ".docx");
  const Lines lines = Read(saved[0]);
  const Lines paragraphs = linesOf(lines, "P:");
  ASSERT_EQ(paragraphs.size(), 5u);
  EXPECT_EQ(paragraphs[0], "12/2026 ?");
  // The province is empty: a hidden blank.
  EXPECT_EQ(paragraphs[1], "Село/Община Тест/ ");
  EXPECT_EQ(linesOf(lines, "HIDDEN:"), Lines{"[ ]"});
  EXPECT_EQ(paragraphs[2], "свой текст");
  // 48 m in 112 mm need 1:429.
  EXPECT_EQ(paragraphs[4], "М 1 : 500");
  EXPECT_EQ(linesOf(lines, "PICTURE:"), Lines{std::to_string(120 * 36000) + ":" + std::to_string(80 * 36000)});
  EXPECT_EQ(linesOf(lines, "BORDER:"), Lines{"yes"});
  EXPECT_EQ(linesOf(lines, "PIXELS:"), Lines{"1417x945"});  // 300 dpi
  // The picture's scratch file went once the document held it.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(ScratchFolder(), ec))
    EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

TEST_F(WordReportFormTest, ATemplateWithoutImageGetsNoPictureAndTwoPrintsOfAMinuteKeepTwoFiles) {
  Template(para(Bookmark(1, "Own")) + para(run("М ") + Bookmark(2, "Scale")));
  auto dialog = PickedDialog();
  RunShown(*dialog, [&] {
    EXPECT_TRUE(dialog->Print());
    EXPECT_TRUE(dialog->Print());
  });
  const std::vector<fs::path> saved = Saved();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_NE(saved[0], saved[1]);
  const Lines lines = Read(saved[0]);
  EXPECT_TRUE(linesOf(lines, "PICTURE:").empty());
  EXPECT_EQ(linesOf(lines, "P:"), (Lines{"свой текст", "М ?"}));
}

TEST_F(WordReportFormTest, WhereTheDocumentWentIsSaidInABoxWhenNoProgramShowsIt) {
  Template(para(Bookmark(1, "Own")));
  auto dialog = PickedDialog();
  RunShown(*dialog, [&] {
    for (const bool opens : {true, false}) {
      SCOPED_TRACE(opens);
      messages_.clear();
      opened_.clear();
      TWordReportForm::SetOpenDocument([this, opens](const fs::path& file) {
        opened_.push_back(file);
        return opens;
      });
      EXPECT_TRUE(dialog->Print());
      ASSERT_EQ(opened_.size(), 1u);
      EXPECT_EQ(opened_[0].parent_path(), reports_);
      const std::vector<std::string> said{"Документът е записан във файла " + opened_[0].string() +
                                          "\nНяма програма, с която да бъде отворен."};
      EXPECT_EQ(messages_, opens ? std::vector<std::string>{} : said);
    }
  });
}

TEST_F(WordReportFormTest, LinkedFieldsOfTheTemplateTakeTheirFiles) {
  std::ofstream(templates_ / "firm.txt") << "Фирма ООД";
  Template(
      para("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>INCLUDETEXT firm.txt"
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
           run("старо") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"));
  auto dialog = PickedDialog();
  RunShown(*dialog, [&] { EXPECT_TRUE(dialog->Print()); });
  ASSERT_EQ(Saved().size(), 1u);
  const Lines lines = Read(Saved()[0]);
  EXPECT_EQ(linesOf(lines, "P:"), Lines{"Фирма ООД"});
  EXPECT_EQ(linesOf(lines, "LOCKED:"), Lines{"1"});
}

TEST_F(WordReportFormTest, FailuresSaveAndOpenNothingShowTheirMessageAndKeepTheDialog) {
  Template(para(Bookmark(1, "Image")));
  auto dialog = PickedDialog();
  fs::remove(templates_ / "sketch.docx");
  std::vector<bool> results;
  RunShown(*dialog, [&] { results.push_back(dialog->Print()); });
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_TRUE(Said("Грешка при зареждане на шаблона за документа: " + (templates_ / "sketch.docx").string()));
  EXPECT_TRUE(Saved().empty());
  EXPECT_TRUE(opened_.empty());

  // A picture that cannot be drawn: the polygon is gone.
  Template(para(Bookmark(1, "Image")));
  layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  int info = 0;
  ASSERT_TRUE(Services().GetLastPolygon(info));
  ASSERT_TRUE(layer_->Get_PG()->FindRecord(info));
  ASSERT_EQ(0, PG_Delete(layer_->Get_PG()));
  layer_->ApplyRedaction();
  RunShown(*dialog, [&] { results.push_back(dialog->Print()); });
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_TRUE(Said("Грешка при създаване на временен EMF файл за графика: Не е намерен полигон с Info = " +
                   std::to_string(info)));
  EXPECT_TRUE(Saved().empty());
  EXPECT_TRUE(opened_.empty());
}

// A scratch folder on a disk that fills up under the picture: the user reads why, naming the
// picture's file, and nothing is saved or opened; with room again the same dialog prints.
TEST_F(WordReportFormTest, APictureOnAFullDiskSaysWhyAndSavesNothing) {
  const db_faults::SmallTmpfs small(dir_ / "small", 64);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  setenv("TMPDIR", small.path().c_str(), 1);
  fs::create_directories(ScratchFolder());
  Template(para(Bookmark(1, "Image")));
  auto dialog = PickedDialog();
  small.fillLeaving(0);
  std::vector<bool> results;
  RunShown(*dialog, [&] { results.push_back(dialog->Print()); });
  EXPECT_EQ(results, std::vector<bool>{false});
  const std::string prefix =
      "Грешка при създаване на временен EMF файл за графика: Няма свободно място на диска: "
      "файлът " +
      ScratchFolder().string() + "/";
  ASSERT_EQ(1u, messages_.size()) << ::testing::PrintToString(messages_);
  EXPECT_EQ(0u, messages_[0].rfind(prefix, 0)) << messages_[0];
  EXPECT_TRUE(messages_[0].ends_with(".png не може да се запише.")) << messages_[0];
  EXPECT_TRUE(Saved().empty());
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(fs::is_empty(ScratchFolder())) << "no picture is left behind";

  small.empty();
  messages_.clear();
  RunShown(*dialog, [&] { results.push_back(dialog->Print()); });
  EXPECT_EQ(results, (std::vector<bool>{false, true})) << ::testing::PrintToString(messages_);
  ASSERT_EQ(1u, Saved().size());
  EXPECT_EQ(1u, opened_.size());
  setenv("TMPDIR", dir_.c_str(), 1);
}

}  // namespace word_report_form_test
