// Tests of the bookmark reports: loading, texts into bookmarks and their errors, lists filled in the
// append and the anchor mode, pictures; the documents are read back by python-docx.
#include "formkit/word_report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "formkit/word_bookmark.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"
#include "platform/docx/tests/template_builder.h"

namespace word_report_test {

using Lines = std::vector<std::string>;

// Builds small docx templates in a scratch folder, fills them through TWTReport and TWTBookmark,
// and compares the saved document with the lines a reader script prints about it, picked out by
// prefix. The fill helper shows the order of calls for a list: load, set single texts, allocate a
// block, employ a row, duplicate and fill it per record, resign, save. Failures are checked by
// their message: errorOf runs an action and returns the text of the EWTError it raised, or "no
// error".
std::string errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EWTError& e) {
    return e.Message();
  }
  return "no error";
}

// An owners' table: a caption row, the pattern row OWNER with NAME and SHARE, the anchor row TOTAL.
std::string ownersTemplate() {
  // The number given to mark pairs it with its endMark. OWNER opens in the first cell and closes
  // in the second, so it spans the whole row and encloses NAME and SHARE.
  return para(run("Имот ") + mark(1, "IMOT") + run("..") + endMark(1)) +
         tableOf("<w:tr>" + cell(run("Собственик")) + cell(run("Дял")) + "</w:tr><w:tr>" +
                 cell(mark(2, "OWNER") + mark(3, "NAME") + run("?") + endMark(3)) +
                 cell(mark(4, "SHARE") + run("?") + endMark(4) + endMark(2)) + "</w:tr><w:tr>" +
                 cell(mark(5, "TOTAL") + run("Общо") + endMark(5)) + cell(run("1/1")) + "</w:tr>");
}

class WordReportTest : public ::testing::Test {
protected:
  Lines fill(const std::string& anchor, const std::vector<Lines>& owners) {
    writeTemplate(folder / "t.docx", ownersTemplate());
    TWTReport report;
    // A failed load is recorded but does not stop the helper, as ASSERT_TRUE cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(report.LoadTemplate(folder / "t.docx"));
    report.SetBmkText("IMOT", "68134.501.12");
    TWTBookmark* rows = report.AllocBookmark();
    rows->Employ("OWNER", anchor);
    EXPECT_EQ(rows->InnerBookmarks(), (Lines{"NAME", "SHARE"}));
    for (std::size_t i = 0; i < owners.size(); ++i) {
      // With no anchor the pattern row takes the first record itself, so two owners need one
      // Duplicate; with an anchor each record gets its own copy, so two owners need two.
      if (i > 0 || !anchor.empty()) rows->Duplicate();
      rows->SetBmkText("NAME", owners[i][0]);
      rows->SetBmkText("SHARE", owners[i][1]);
    }
    rows->Resign();
    report.SaveAs(folder / "r.docx");
    return runReader(DOCX_DUMP_SCRIPT, folder / "r.docx");
  }
  ScratchFolder folder;
};

TEST_F(WordReportTest, WithoutATemplateEveryCallRaises) {
  TWTReport report;
  std::filesystem::path bad = folder / "bad.docx";
  // The temporary stream closes at the end of the statement, so the file is complete when it is
  // loaded.
  std::ofstream(bad) << "not a document";
  EXPECT_FALSE(report.LoadTemplate(bad));
  EXPECT_FALSE(report.LoadTemplate(folder / "missing.docx"));
  EXPECT_EQ(report.Document(), nullptr);
  EXPECT_EQ(errorOf([&] { report.SetBmkText("A", "x"); }), "Template not loaded");
  EXPECT_EQ(errorOf([&] { report.AllocBookmark(); }), "Template not loaded.");
  EXPECT_EQ(errorOf([&] { report.Exists("A"); }), "Template not loaded");
}

TEST_F(WordReportTest, MissingBookmarksRaiseUnlessIgnored) {
  writeTemplate(folder / "t.docx", para(mark(1, "A") + endMark(1)));
  TWTReport report;
  ASSERT_TRUE(report.LoadTemplate(folder / "t.docx"));
  EXPECT_TRUE(report.Exists("A"));
  EXPECT_FALSE(report.Exists("B"));
  EXPECT_EQ(errorOf([&] { report.SetBmkText("B", "x"); }), "Desired bookmark does not exist.");
  // Here it silences the report's SetBmkText, while the block's calls below still raise for a
  // missing bookmark.
  report.IgnoreMissing = true;
  EXPECT_EQ(errorOf([&] { report.SetBmkText("B", "x"); }), "no error");
  TWTBookmark* block = report.AllocBookmark();
  EXPECT_EQ(errorOf([&] { block->Duplicate(); }), "There is no bookmark employed.");
  EXPECT_EQ(errorOf([&] { block->Employ("B", ""); }), "Desired bookmark does not exist.");
  EXPECT_EQ(errorOf([&] { block->GetBmkRange("B"); }), "Desired bookmark does not exist.");
  // A missing anchor passes Employ and is noticed first by Duplicate.
  block->Employ("A", "NOANCHOR");
  EXPECT_EQ(errorOf([&] { block->Duplicate(); }), "Desired bookmark does not exist.");
}

TEST_F(WordReportTest, AnEmptyTextIsAHiddenBlank) {
  writeTemplate(folder / "t.docx", para(run("Бележка:") + mark(1, "NOTE") + run("xx") + endMark(1)));
  TWTReport report;
  ASSERT_TRUE(report.LoadTemplate(folder / "t.docx"));
  report.SetBmkText("NOTE", "");
  report.SaveAs(folder / "r.docx");
  const Lines lines = runReader(DOCX_DUMP_SCRIPT, folder / "r.docx");
  EXPECT_EQ(linesOf(lines, "HIDDEN:"), Lines{"[ ]"});
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), Lines{"NOTE"});
}

TEST_F(WordReportTest, AppendModeKeepsEveryFilledRow) {
  const Lines lines = fill("", {{"Иван", "1/2"}, {"Мария", "1/2"}});
  EXPECT_EQ(linesOf(lines, "P:"), Lines{"Имот 68134.501.12"});
  EXPECT_EQ(linesOf(lines, "ROW:"), (Lines{"Собственик | Дял", "Иван | 1/2", "Мария | 1/2", "Общо | 1/1"}));
}

TEST_F(WordReportTest, AnchorModeRemovesThePatternAlsoWithoutRecords) {
  EXPECT_EQ(linesOf(fill("TOTAL", {{"Иван", "1/3"}, {"Мария", "2/3"}}), "ROW:"),
            (Lines{"Собственик | Дял", "Иван | 1/3", "Мария | 2/3", "Общо | 1/1"}));
  // The second fill overwrites both files of the first, and with no records Duplicate is not
  // called at all.
  EXPECT_EQ(linesOf(fill("TOTAL", {}), "ROW:"), (Lines{"Собственик | Дял", "Общо | 1/1"}));
}

TEST_F(WordReportTest, PicturesGoIntoABookmarksRange) {
  writeTemplate(folder / "t.docx", para(mark(1, "SKICA") + endMark(1)));
  TWTReport report;
  ASSERT_TRUE(report.LoadTemplate(folder / "t.docx"));
  // The length is given because the bytes hold zeros, at which a plain C string would end.
  const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x03\x08\x02\0\0\0", 29);
  report.AllocBookmark()->GetBmkRange("SKICA").InsertPicture(png, 1000, 2000);
  report.SaveAs(folder / "r.docx");
  EXPECT_EQ(linesOf(runReader(DOCX_DUMP_SCRIPT, folder / "r.docx"), "PICTURE:"), Lines{"1000:2000"});
}

}  // namespace word_report_test
