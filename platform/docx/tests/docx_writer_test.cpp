// Tests of the streaming DOCX writer: paragraphs, tables with merged and aligned cells, page
// orientation and font size, as python-docx reads them back.
#include "platform/docx/docx_writer.h"

#include <gtest/gtest.h>

#include "platform/docx/docx_error.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"

namespace docx_writer_test {

using Lines = std::vector<std::string>;
using Align = docx::DocxWriter::Align;

TEST(DocxWriter, ParagraphsAndATableAsWritten) {
  ScratchFolder folder;
  docx::DocxWriter writer({.landscape = true, .fontSizePoints = 9});
  writer.Paragraph("Справка\nза имоти", Align::Centre);
  writer.Paragraph("", Align::Left);
  writer.BeginTable(3);
  writer.BeginRow();
  // One cell spans all three columns announced by BeginTable, so this row gets no further cells.
  writer.Cell("Имот 1, собственик <А & Б>", Align::Left, true, 3);
  writer.EndRow();
  writer.BeginRow();
  writer.Cell("№", Align::Left);
  writer.Cell("Площ", Align::Right);
  writer.Cell("", Align::Left);
  writer.EndRow();
  writer.BeginRow();
  writer.Cell("12\t3", Align::Left);
  writer.Cell("1520.50", Align::Right);
  // A carriage return with a line feed must give one break, not two.
  writer.Cell("ред 1\r\nред 2", Align::Left);
  writer.EndRow();
  writer.EndTable();
  writer.Paragraph("Край", Align::Centre);
  writer.Save(folder / "t.docx");

  const Lines lines = runReader(DOCX_DUMP_SCRIPT, folder / "t.docx");
  EXPECT_EQ(lines,
            (Lines{"PC:Справка\\nза имоти", "PL:", "TABLE", "ROW:Имот 1, собственик <А & Б>@I@S3", "ROW:№ | Площ@R | ",
                   "ROW:12\t3 | 1520.50@R | ред 1\\nред 2", "PC:Край", "ORIENTATION:landscape", "FONTSIZE:9"}));
}

TEST(DocxWriter, DefaultsAndAFailedSave) {
  ScratchFolder folder;
  docx::DocxWriter writer({});
  writer.Paragraph("x", Align::Left);
  EXPECT_THROW(writer.Save(folder / "missing" / "t.docx"), docx::DocxError);
  // The same writer is saved again after the failure, so a failed save must not lose what was
  // written.
  writer.Save(folder / "t.docx");
  const Lines lines = runReader(DOCX_DUMP_SCRIPT, folder / "t.docx");
  EXPECT_EQ(linesOf(lines, "ORIENTATION:"), Lines{"portrait"});
  EXPECT_EQ(linesOf(lines, "FONTSIZE:"), Lines{"default"});
}

}  // namespace docx_writer_test
