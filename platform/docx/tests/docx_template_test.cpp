// Tests of the DOCX templates: texts into bookmarks, blocks repeated after themselves or before an
// anchor, blocks removed, pictures at bookmarks; every result is read back by python-docx.
#include "platform/docx/docx_template.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/docx/docx_error.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"
#include "platform/docx/tests/template_builder.h"

namespace docx_template_test {

using Lines = std::vector<std::string>;

// Each test writes a small body as a template into its own folder, opens it, changes it through
// its bookmarks, saves it and compares what the reader script prints. The script prints one line
// per item under a prefix such as P: or ROW:, and linesOf picks out one kind with the prefix cut
// off, in document order. Expectations are thus about the saved file and not about the object in
// memory. googletest builds a new fixture for every test, so no test sees another's folder.
class DocxTemplateTest : public ::testing::Test {
protected:
  // The template has the same name on every call, so a second open in one test overwrites the
  // first file.
  docx::DocxTemplate open(const std::string& body) {
    writeTemplate(folder / "template.docx", body);
    return docx::DocxTemplate::Open(folder / "template.docx");
  }
  // A test may call this again after more changes: out.docx is written anew and the document stays
  // open for further writes.
  Lines saveAndRead(docx::DocxTemplate& doc) {
    doc.Save(folder / "out.docx");
    return runReader(DOCX_DUMP_SCRIPT, folder / "out.docx");
  }
  ScratchFolder folder;
};

// The old text is a bold run and the new text must come out bold as well, which shows that the
// format of the replaced run is taken over. The plain runs around the bookmark must stay as they
// are.
TEST_F(DocxTemplateTest, TextGoesIntoTheBookmarkWithItsFormatAndTheBookmarkStays) {
  auto doc = open(
      para(run("Име: ") + mark(1, "NAME") + "<w:r><w:rPr><w:b/></w:rPr><w:t>xxx</w:t></w:r>" + endMark(1) + run(".")));
  EXPECT_TRUE(doc.HasBookmark("NAME"));
  EXPECT_TRUE(doc.HasBookmark("name"));  // Word's names ignore case
  // The ampersand and angle brackets would break the XML if they were written raw; they must come
  // back from the reader unchanged.
  doc.SetText("NAME", "Иван & <Петров>", false);
  doc.SetText("NAME", "Иван & <Петров>\nред 2", false);  // a second write finds the bookmark again
  const Lines lines = saveAndRead(doc);
  // The reader prints a line break as a backslash and the letter n, so a paragraph stays on one
  // output line. The BOLD: line below joins the texts without any sign for the break.
  EXPECT_EQ(linesOf(lines, "P:"), Lines{"Име: Иван & <Петров>\\nред 2."});
  EXPECT_EQ(linesOf(lines, "BOLD:"), Lines{"Иван & <Петров>ред 2"});
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), Lines{"NAME"});
}

TEST_F(DocxTemplateTest, EmptyTextLeavesAHiddenBlankThatALaterWriteReplaces) {
  auto doc = open(para(mark(1, "A") + run("old") + endMark(1)));
  // The third argument hides the text. The later write passes false and must also take the hiding
  // away, or the new text would inherit it from the blank it replaces.
  doc.SetText("A", " ", true);
  Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "HIDDEN:"), Lines{"[ ]"});
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), Lines{"A"});
  doc.SetText("A", "new", false);
  lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "P:"), Lines{"new"});
  EXPECT_TRUE(linesOf(lines, "HIDDEN:").empty());
}

// The range runs from the middle of the first paragraph to the middle of the second. What stands
// before it and after it must survive in one paragraph: "a " + "X" + " z". The third paragraph
// shows that the joining stops there.
TEST_F(DocxTemplateTest, ABookmarkOverTwoParagraphsJoinsThemAsReplacedTextDoes) {
  auto doc = open(para(run("a ") + mark(3, "B") + run("one")) + para(run("two") + endMark(3) + run(" z")) +
                  para(run("after")));
  doc.SetText("B", "X", false);
  // The parentheses around the list are needed: the preprocessor would otherwise take the comma
  // between the braces as one between macro arguments.
  EXPECT_EQ(linesOf(saveAndRead(doc), "P:"), (Lines{"a X z", "after"}));
}

TEST_F(DocxTemplateTest, MissingBookmarksAndBrokenFilesRaise) {
  auto doc = open(para(run("text")));
  EXPECT_THROW(doc.SetText("NONE", "x", false), docx::DocxError);
  EXPECT_THROW(doc.Block("NONE"), docx::DocxError);
  EXPECT_THROW(docx::DocxTemplate::FromBytes("not a zip"), docx::DocxError);
  // This package can be written and read as a zip but has no main document part, so the error
  // comes from the missing part and not from the container, as it does for the bytes above.
  docx::DocxPackage noDocument;
  noDocument.Set("a.txt", "x");
  noDocument.Save(folder / "nodoc.docx");
  EXPECT_THROW(docx::DocxTemplate::Open(folder / "nodoc.docx"), docx::DocxError);
  EXPECT_THROW(docx::DocxTemplate::Open(folder / "missing.docx"), docx::DocxError);
}

// A table of a caption row and one row bookmarked as ROW, whose cells hold C1 and C2.
std::string rowTable(const std::string& after) {
  // ROW starts in the first cell, before C1, and ends in the second, after C2, so its two markers
  // have different parents and the range crosses a cell border. The argument holds further rows,
  // placed after the pattern row in the same table.
  return tableOf("<w:tr>" + cell(run("Име")) + cell(run("Дял")) + "</w:tr>" + "<w:tr>" +
                 cell(mark(1, "ROW") + mark(2, "C1") + run("?") + endMark(2)) +
                 cell(mark(3, "C2") + run("?") + endMark(3) + endMark(1)) + "</w:tr>" + after);
}

// With an empty anchor name the pattern itself takes the first record and every later record needs
// a copy first.
TEST_F(DocxTemplateTest, AppendModeFillsEveryCopyInTurn) {
  auto doc = open(rowTable("") + para(run("край")));
  auto block = doc.Block("ROW");
  EXPECT_EQ(block->InnerBookmarks(), (Lines{"C1", "C2"}));
  const Lines records[] = {{"Иван", "1/2"}, {"Мария", "1/4"}, {"Петър", "1/4"}};
  for (std::size_t i = 0; i < std::size(records); ++i) {
    // The copy has to come before the writes, as C1 and C2 are then found in the new row. Three
    // records make two copies, hence three rows under the captions; copying for the first record
    // too would leave an unfilled row.
    if (i > 0) block->Duplicate("");
    doc.SetText("C1", records[i][0], false);
    doc.SetText("C2", records[i][1], false);
  }
  const Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "ROW:"), (Lines{"Име | Дял", "Иван | 1/2", "Мария | 1/4", "Петър | 1/4"}));
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), (Lines{"ROW", "C1", "C2"}));  // each once, in the newest copy
}

// Here the pattern is never filled: each record gets a copy placed just before the row holding
// END, so the copies stand in the order of the records.
TEST_F(DocxTemplateTest, AnchorModeCopiesThePatternBeforeTheAnchorAndRemovesIt) {
  const std::string anchorRow = "<w:tr>" + cell(mark(9, "END") + run("Общо") + endMark(9)) + cell(run("1")) + "</w:tr>";
  auto doc = open(rowTable(anchorRow));
  auto block = doc.Block("ROW");
  for (const char* name : {"А", "Б"}) {
    // After this call C1 and C2 mean the cells of the new copy, so the pattern keeps its question
    // marks for the next round.
    block->Duplicate("END");
    doc.SetText("C1", name, false);
    doc.SetText("C2", "1/2", false);
  }
  // Removing the pattern comes last, since every copy is made from it; without this step a row of
  // question marks would stay in the table.
  block->Remove();
  const Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "ROW:"), (Lines{"Име | Дял", "А | 1/2", "Б | 1/2", "Общо | 1"}));
  // ROW went away with the pattern, while C1 and C2 remain in the last copy.
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), (Lines{"C1", "C2", "END"}));
}

TEST_F(DocxTemplateTest, AnchorAfterTheTableAndNoRecordsLeavesOnlyTheCaptions) {
  auto doc = open(rowTable("") + para(mark(9, "END") + endMark(9)));
  // No copy was made, as for an empty list of records: the pattern row goes and the caption row
  // keeps the table alive.
  doc.Block("ROW")->Remove();
  EXPECT_EQ(linesOf(saveAndRead(doc), "ROW:"), Lines{"Име | Дял"});

  auto copies = open(rowTable("") + para(mark(9, "END") + run("след") + endMark(9)));
  auto block = copies.Block("ROW");
  // The anchor stands in a paragraph behind the table, where a row cannot go. C2 is left unwritten
  // in the copy, which is why the expected row ends in a question mark.
  block->Duplicate("END");
  copies.SetText("C1", "x", false);
  block->Remove();
  const Lines lines = saveAndRead(copies);
  EXPECT_EQ(linesOf(lines, "ROW:"), (Lines{"Име | Дял", "x | ?"}));  // the copy stays in its table
  EXPECT_EQ(linesOf(lines, "P:"), Lines{"след"});
}

// A table without rows is not valid, so the table element has to go together with its last row.
// The reader prints a TABLE line for every table, and none may be left.
TEST_F(DocxTemplateTest, ATableWhosePatternWasItsOnlyRowGoesWithIt) {
  // The end marker after the row's last cell: the bookmark covers the whole row.
  auto doc = open(tableOf("<w:tr>" + cell(mark(1, "ROW") + run("?")) + endMark(1) + "</w:tr>") + para(run("след")));
  doc.Block("ROW")->Remove();
  const Lines lines = saveAndRead(doc);
  EXPECT_TRUE(linesOf(lines, "TABLE").empty());
  EXPECT_EQ(linesOf(lines, "P:"), Lines{"след"});
}

// A copy of OUT would have a start without an end, so the block must neither list it nor carry it
// along.
TEST_F(DocxTemplateTest, ABookmarkReachingBeyondTheBlockIsNotCopied) {
  // OUT starts inside the block and ends after it.
  auto doc =
      open(para(mark(1, "BLK") + mark(2, "IN") + run("in") + endMark(2) + mark(3, "OUT") + run("x") + endMark(1)) +
           para(run("y") + endMark(3)));
  auto block = doc.Block("BLK");
  EXPECT_EQ(block->InnerBookmarks(), Lines{"IN"});
  block->Duplicate("");
  const Lines lines = saveAndRead(doc);
  // The block is part of a paragraph, so the copy lands in the same paragraph: "inx" twice.
  EXPECT_EQ(linesOf(lines, "P:"), (Lines{"inxinx", "y"}));
  // OUT stays in the original text while BLK and IN move on to the copy behind it, so OUT comes
  // first in document order.
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), (Lines{"OUT", "BLK", "IN"}));
}

// The header contains zero bytes, so the string is built with an explicit length; without it the
// text would end at the first of them.
TEST_F(DocxTemplateTest, PicturesGoAtBookmarksInTheirSize) {
  // A PNG header of 20 x 10 pixels is all the reader needs for the size.
  std::string png =
      std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x14\0\0\0\x0a\x08\x02\0\0\0", 29) + std::string(4, '\0');
  auto doc = open(para(run("Скица: ") + mark(1, "PIC") + endMark(1)) + para(mark(2, "PIC2") + endMark(2)));
  // Without a size a pixel counts as 9525 units, which is 914400 units per inch at 96 pixels per
  // inch: 20 x 10 pixels give 190500 x 95250. The next call passes a size, and that one is used
  // instead of the pixels.
  doc.InsertPicture("PIC", png);
  doc.InsertPicture("PIC2", png, 914400, 457200);
  // The refused picture must leave no trace: the lists below still hold two pictures and both
  // bookmarks.
  EXPECT_THROW(doc.InsertPicture("PIC", "GIF89a"), docx::DocxError);
  const Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "PICTURE:"), (Lines{"190500:95250", "914400:457200"}));
  EXPECT_EQ(linesOf(lines, "BOOKMARK:"), (Lines{"PIC", "PIC2"}));
}

TEST_F(DocxTemplateTest, SavingNeverTouchesTheTemplateAndAFailedSaveRaises) {
  auto doc = open(para(mark(1, "A") + run("template") + endMark(1)));
  doc.SetText("A", "filled", false);
  // A failed save must neither create the folder nor spoil the document, which is saved to a good
  // path right after.
  EXPECT_THROW(doc.Save(folder / "no-such-folder" / "out.docx"), docx::DocxError);
  EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
  doc.Save(folder / "out.docx");
  EXPECT_EQ(linesOf(runReader(DOCX_DUMP_SCRIPT, folder / "template.docx"), "P:"), Lines{"template"});
}

// A real PNG picture of 3 x 2 pixels.
std::string RealPng() {
  const std::string hex =
      "89504e470d0a1a0a0000000d49484452000000030000000208020000001216f14d0000000e49444154789c63f80f030c701600b360"
      "11ef36b719520000000049454e44ae426082";
  std::string bytes;
  // Two digits make one byte, so the string must have an even number of digits.
  for (std::size_t i = 0; i < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// A complex field of the code with an old result, and a simple one.
std::string complexField(const std::string& code, const std::string& result) {
  // The instruction is element text here, so its quotes may stay as they are; xml:space keeps a
  // leading blank in it.
  return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" + code +
         "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + run(result) +
         "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}
std::string simpleField(std::string code, const std::string& result) {
  // The instruction becomes an attribute value within double quotes, so its own quotes must be
  // escaped. The replacement contains no quote character, so searching on from the same place
  // ends.
  for (std::size_t at = code.find('"'); at != std::string::npos; at = code.find('"', at)) code.replace(at, 1, "&quot;");
  return "<w:fldSimple w:instr=\"" + code + "\">" + run(result) + "</w:fldSimple>";
}

TEST_F(DocxTemplateTest, BorderedPicturesCarryALineAndKeepTheirPixels) {
  auto doc = open(para(mark(1, "PIC") + endMark(1)) + para(mark(2, "PLAIN") + endMark(2)));
  // 36000 units are a millimetre, so this picture is 30 x 20 mm, or 1080000 x 720000. The plain
  // one falls back on its pixels: 3 x 9525 = 28575 and 2 x 9525 = 19050. The pixels in the file
  // are the same for both.
  doc.InsertPicture("PIC", RealPng(), 36000 * 30, 36000 * 20, true);
  doc.InsertPicture("PLAIN", RealPng());
  const Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "PICTURE:"), (Lines{"1080000:720000", "28575:19050"}));
  EXPECT_EQ(linesOf(lines, "BORDER:"), (Lines{"yes", "no"}));
  EXPECT_EQ(linesOf(lines, "PIXELS:"), (Lines{"3x2", "3x2"}));
}

TEST_F(DocxTemplateTest, IncludedFilesThatCanBeReadReplaceTheirFieldsResultsWhichAreThenLocked) {
  // The stream is a temporary, so the file is closed and complete at the end of the statement,
  // before the fields are read.
  std::ofstream(folder / "note.txt") << "ред 1\nред 2";
  std::ofstream(folder / "pic.png", std::ios::binary) << RealPng();
  // The name says PNG but the content does not, so the field must keep its old result.
  std::ofstream(folder / "fake.png") << "not a picture";
  const std::string absolute = (folder / "note.txt").string();
  auto doc = open(
      para(run("a ") + complexField("INCLUDETEXT \"note.txt\" \\* MERGEFORMAT", "old")) +
      para(complexField(" includetext " + absolute, "old2")) +
      para(complexField("INCLUDETEXT \"missing.txt\"", "kept")) + para(complexField("PAGE", "7")) +
      para(complexField("INCLUDEPICTURE \"pic.png\"", "x")) + para(complexField("INCLUDEPICTURE fake.png", "stays")) +
      para(simpleField("INCLUDETEXT \"note.txt\"", "old3")) + para(simpleField("INCLUDETEXT missing.txt", "old4")));
  // The four are the quoted relative name, the lower-case field with a bare absolute path, pic.png
  // and the simple field of note.txt. The two missing files, the false picture and PAGE do not
  // count.
  EXPECT_EQ(doc.UpdateLinkedFields(folder.path()), 4);
  const Lines lines = saveAndRead(doc);
  // The picture's paragraph has no text, and the last two are empty because the reader lists
  // simple fields apart, under SIMPLE:.
  EXPECT_EQ(linesOf(lines, "P:"), (Lines{"a ред 1\\nред 2", "ред 1\\nред 2", "kept", "7", "", "stays", "", ""}));
  // The reader joins the texts of a simple field's runs without their breaks.
  EXPECT_EQ(linesOf(lines, "SIMPLE:"), (Lines{"ред 1ред 2", "old4"}));
  EXPECT_EQ(linesOf(lines, "LOCKED:"), Lines{"4"});
  EXPECT_EQ(linesOf(lines, "PIXELS:"), Lines{"3x2"});
}

TEST_F(DocxTemplateTest, WithoutFieldsInTheMainTextTheFirstPageFooterIsUpdated) {
  std::ofstream(folder / "firm.txt") << "Фирма ООД";
  std::ofstream(folder / "logo.png", std::ios::binary) << RealPng();
  writeTemplate(folder / "template.docx", para(run("body")));
  // The package made by the helper supplies the parts every document needs; the test replaces the
  // main text and adds the footer, its relationship and its content type.
  docx::DocxPackage package = docx::DocxPackage::Read(folder / "template.docx");
  const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  const std::string r = "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
  package.Set("word/document.xml", "<w:document " + w + " " + r + "><w:body>" + para(run("body")) +
                                       "<w:sectPr><w:footerReference w:type=\"first\" r:id=\"rIdF\"/><w:titlePg/>"
                                       "</w:sectPr></w:body></w:document>");
  package.Set("word/_rels/document.xml.rels",
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
              "Id=\"rIdF\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" "
              "Target=\"footer1.xml\"/></Relationships>");
  package.Set("word/footer1.xml", "<w:ftr " + w + ">" + para(complexField("INCLUDETEXT firm.txt", "?")) +
                                      para(simpleField("INCLUDEPICTURE logo.png", "?")) + "</w:ftr>");
  std::string types = package.Get("[Content_Types].xml");
  // The new entry has to stand inside the Types element, hence the place just before its closing
  // tag.
  types.insert(types.find("</Types>"),
               "<Override PartName=\"/word/footer1.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>");
  package.Set("[Content_Types].xml", types);
  package.Save(folder / "template.docx");
  auto doc = docx::DocxTemplate::Open(folder / "template.docx");
  // One field brings text and the other a picture, and both count. The picture's paragraph reads
  // as an empty FOOTER: line.
  EXPECT_EQ(doc.UpdateLinkedFields(folder.path()), 2);
  const Lines lines = saveAndRead(doc);
  EXPECT_EQ(linesOf(lines, "FOOTER:"), (Lines{"Фирма ООД", ""}));
  EXPECT_EQ(linesOf(lines, "FOOTERLOCKED:"), Lines{"2"});
  EXPECT_EQ(linesOf(lines, "FOOTERPICTURES:"), Lines{"1"});
  // With a field in the main text the footer is left alone.
  auto withField = docx::DocxTemplate::FromPackage(package);
  package.Set("word/document.xml", "<w:document " + w + " " + r + "><w:body>" + para(complexField("PAGE", "1")) +
                                       "<w:sectPr><w:footerReference w:type=\"first\" r:id=\"rIdF\"/><w:titlePg/>"
                                       "</w:sectPr></w:body></w:document>");
  auto pageOnly = docx::DocxTemplate::FromPackage(package);
  // PAGE includes no file, yet as a field in the main text it is enough to keep the footer from
  // being updated, although both files are in the folder.
  EXPECT_EQ(pageOnly.UpdateLinkedFields(folder.path()), 0);
  // No such folder exists, so the names in the footer lead to no readable file and nothing is
  // counted.
  EXPECT_EQ(withField.UpdateLinkedFields(folder / "elsewhere"), 0);
}

}  // namespace docx_template_test
