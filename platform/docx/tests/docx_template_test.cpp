// Tests of the DOCX templates: texts into bookmarks, blocks repeated after themselves or before an
// anchor, blocks removed, pictures at bookmarks; every result is read back by python-docx.
#include "platform/docx/docx_template.h"

#include <gtest/gtest.h>

#include "platform/docx/docx_error.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"
#include "platform/docx/tests/template_builder.h"

namespace {

using Lines = std::vector<std::string>;

class DocxTemplateTest : public ::testing::Test {
protected:
  docx::DocxTemplate open(const std::string& body) {
    writeTemplate(folder / "template.docx", body);
    return docx::DocxTemplate::Open(folder / "template.docx");
  }
  Lines saveAndRead(docx::DocxTemplate& doc) {
    doc.Save(folder / "out.docx");
    return runReader(DOCX_DUMP_SCRIPT, folder / "out.docx");
  }
  ScratchFolder folder;
};

TEST_F(DocxTemplateTest, TextGoesIntoTheBookmarkWithItsFormatAndTheBookmarkStays) {
  auto doc = open(
      para(run("Име: ") + mark(1, "NAME") + "<w:r><w:rPr><w:b/></w:rPr><w:t>xxx</w:t></w:r>" + endMark(1) + run(".")));
  EXPECT_TRUE(doc.HasBookmark("NAME"));
  EXPECT_TRUE(doc.HasBookmark("name"));  // Word's names ignore case
  doc.SetText("NAME", "Иван & <Петров>", false);
  doc.SetText("NAME", "Иван & <Петров>\nред 2", false);  // a second write finds the bookmark again
  const Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "P:"), Lines{"Име: Иван & <Петров>\\nред 2."});
  EXPECT_EQ(linesOf(lines, "BOLD:"), Lines{"Иван & <Петров>ред 2"});
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), Lines{"NAME"});
}

TEST_F(DocxTemplateTest, EmptyTextLeavesAHiddenBlankThatALaterWriteReplaces) {
  auto doc = open(para(mark(1, "A") + run("old") + endMark(1)));
  doc.SetText("A", " ", true);
  Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "HIDDEN:"), Lines{"[ ]"});
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), Lines{"A"});
  doc.SetText("A", "new", false);
  lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "P:"), Lines{"new"});
  EXPECT_TRUE(linesOf(lines, "HIDDEN:").empty());
}

TEST_F(DocxTemplateTest, ABookmarkOverTwoParagraphsJoinsThemAsReplacedTextDoes) {
  auto doc = open(para(run("a ") + mark(3, "B") + run("one")) + para(run("two") + endMark(3) + run(" z")) +
                  para(run("after")));
  doc.SetText("B", "X", false);
  EXPECT_EQ(linesOf(saveAndRead(doc), "P:"), (Lines{"a X z", "after"}));
}

TEST_F(DocxTemplateTest, MissingBookmarksAndBrokenFilesRaise) {
  auto doc = open(para(run("text")));
  EXPECT_THROW(doc.SetText("NONE", "x", false), docx::DocxError);
  EXPECT_THROW(doc.Block("NONE"), docx::DocxError);
  EXPECT_THROW(docx::DocxTemplate::FromBytes("not a zip"), docx::DocxError);
  docx::DocxPackage noDocument;
  noDocument.Set("a.txt", "x");
  noDocument.Save(folder / "nodoc.docx");
  EXPECT_THROW(docx::DocxTemplate::Open(folder / "nodoc.docx"), docx::DocxError);
  EXPECT_THROW(docx::DocxTemplate::Open(folder / "missing.docx"), docx::DocxError);
}

// A table of a caption row and one row bookmarked as ROW, whose cells hold C1 and C2.
std::string rowTable(const std::string& after) {
  return tableOf("<w:tr>" + cell(run("Име")) + cell(run("Дял")) + "</w:tr>" + "<w:tr>" +
                 cell(mark(1, "ROW") + mark(2, "C1") + run("?") + endMark(2)) +
                 cell(mark(3, "C2") + run("?") + endMark(3) + endMark(1)) + "</w:tr>" + after);
}

TEST_F(DocxTemplateTest, AppendModeFillsEveryCopyInTurn) {
  auto doc = open(rowTable("") + para(run("край")));
  auto block = doc.Block("ROW");
  EXPECT_EQ(block->InnerBookmarks(), (Lines{"C1", "C2"}));
  const Lines records[] = {{"Иван", "1/2"}, {"Мария", "1/4"}, {"Петър", "1/4"}};
  for (std::size_t i = 0; i < std::size(records); ++i) {
    if (i > 0) block->Duplicate("");
    doc.SetText("C1", records[i][0], false);
    doc.SetText("C2", records[i][1], false);
  }
  const Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "ROW:"), (Lines{"Име | Дял", "Иван | 1/2", "Мария | 1/4", "Петър | 1/4"}));
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), (Lines{"ROW", "C1", "C2"}));  // each once, in the newest copy
}

TEST_F(DocxTemplateTest, AnchorModeCopiesThePatternBeforeTheAnchorAndRemovesIt) {
  const std::string anchorRow = "<w:tr>" + cell(mark(9, "END") + run("Общо") + endMark(9)) + cell(run("1")) + "</w:tr>";
  auto doc = open(rowTable(anchorRow));
  auto block = doc.Block("ROW");
  for (const char* name : {"А", "Б"}) {
    block->Duplicate("END");
    doc.SetText("C1", name, false);
    doc.SetText("C2", "1/2", false);
  }
  block->Remove();
  const Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "ROW:"), (Lines{"Име | Дял", "А | 1/2", "Б | 1/2", "Общо | 1"}));
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), (Lines{"C1", "C2", "END"}));
}

TEST_F(DocxTemplateTest, AnchorAfterTheTableAndNoRecordsLeavesOnlyTheCaptions) {
  auto doc = open(rowTable("") + para(mark(9, "END") + endMark(9)));
  doc.Block("ROW")->Remove();
  EXPECT_EQ(linesOf(saveAndRead(doc), "ROW:"), Lines{"Име | Дял"});

  auto copies = open(rowTable("") + para(mark(9, "END") + run("след") + endMark(9)));
  auto block = copies.Block("ROW");
  block->Duplicate("END");
  copies.SetText("C1", "x", false);
  block->Remove();
  const Lines lines = saveAndRead(copies);
  EXPECT_EQ(linesOf(lines, "ROW:"), (Lines{"Име | Дял", "x | ?"}));  // the copy stays in its table
  EXPECT_EQ(linesOf(lines, "P:"), Lines{"след"});
}

TEST_F(DocxTemplateTest, ATableWhosePatternWasItsOnlyRowGoesWithIt) {
  // The end marker after the row's last cell: the bookmark covers the whole row.
  auto doc = open(tableOf("<w:tr>" + cell(mark(1, "ROW") + run("?")) + endMark(1) + "</w:tr>") + para(run("след")));
  doc.Block("ROW")->Remove();
  const Lines lines = saveAndRead(doc);
  EXPECT_TRUE(linesOf(lines, "TABLE").empty());
  EXPECT_EQ(linesOf(lines, "P:"), Lines{"след"});
}

TEST_F(DocxTemplateTest, ABookmarkReachingBeyondTheBlockIsNotCopied) {
  // OUT starts inside the block and ends after it.
  auto doc =
      open(para(mark(1, "BLK") + mark(2, "IN") + run("in") + endMark(2) + mark(3, "OUT") + run("x") + endMark(1)) +
           para(run("y") + endMark(3)));
  auto block = doc.Block("BLK");
  EXPECT_EQ(block->InnerBookmarks(), Lines{"IN"});
  block->Duplicate("");
  const Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "P:"), (Lines{"inxinx", "y"}));
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), (Lines{"OUT", "BLK", "IN"}));
}

TEST_F(DocxTemplateTest, PicturesGoAtBookmarksInTheirSize) {
  // A PNG header of 20 x 10 pixels is all the reader needs for the size.
  std::string png =
      std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x14\0\0\0\x0a\x08\x02\0\0\0", 29) + std::string(4, '\0');
  auto doc = open(para(run("Скица: ") + mark(1, "PIC") + endMark(1)) + para(mark(2, "PIC2") + endMark(2)));
  doc.InsertPicture("PIC", png);
  doc.InsertPicture("PIC2", png, 914400, 457200);
  EXPECT_THROW(doc.InsertPicture("PIC", "GIF89a"), docx::DocxError);
  const Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "PICTURE:"), (Lines{"190500:95250", "914400:457200"}));
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), (Lines{"PIC", "PIC2"}));
}

TEST_F(DocxTemplateTest, SavingNeverTouchesTheTemplateAndAFailedSaveRaises) {
  auto doc = open(para(mark(1, "A") + run("template") + endMark(1)));
  doc.SetText("A", "filled", false);
  EXPECT_THROW(doc.Save(folder / "no-such-folder" / "out.docx"), docx::DocxError);
  EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
  doc.Save(folder / "out.docx");
  EXPECT_EQ(linesOf(runReader(DOCX_DUMP_SCRIPT, folder / "template.docx"), "P:"), Lines{"template"});
}

}  // namespace
