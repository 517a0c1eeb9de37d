// The DOCX writers of grid_word_export.h.
#include "formkit/grid_word_export.h"

#include "formkit/grid_walk.h"
#include "formkit/master_line.h"
#include "platform/docx/docx_writer.h"

namespace GridWordExport {

namespace {

using Align = docx::DocxWriter::Align;

Align alignOf(const TExportColumn& c) { return c.numeric ? Align::Right : Align::Left; }

// The title lines centred, then the two empty lines that part them from what follows.
void writeTitle(docx::DocxWriter& writer, const std::vector<std::string>& title) {
  for (const std::string& line : title) writer.Paragraph(line, Align::Centre);
  writer.Paragraph("", Align::Centre);
  writer.Paragraph("", Align::Left);
}

void writeFooter(docx::DocxWriter& writer, const std::vector<std::string>& footer) {
  for (const std::string& line : footer) writer.Paragraph(line, Align::Centre);
}

// True also for a list without lines, so a footer of blank lines is left out just as a missing one
// is.
bool emptyText(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (!line.empty()) return false;
  return true;
}

}  // namespace

// Builds the document in the writer and saves it last, so an exception raised while reading the
// grid leaves no half-written file. The caption, record and totals rows go over job.columns in the
// same order, which keeps their cells under one another.
void WordFromGrid(const std::filesystem::path& fileName, TExportGrid& grid, const TExportJob& job,
                  TProgressMngrBase* progress) {
  docx::DocxWriter writer({.landscape = job.landscape, .fontSizePoints = job.fontSize});
  writeTitle(writer, job.title);
  writer.BeginTable(static_cast<int>(job.columns.size()));
  writer.BeginRow(true);
  for (const TExportColumn& c : job.columns) writer.Cell(c.caption, alignOf(c));
  writer.EndRow();
  TGridWalk walk(grid, progress);
  for (walk.First(); !walk.AtEnd(); walk.Next()) {
    writer.BeginRow();
    for (const TExportColumn& c : job.columns) writer.Cell(grid.Text(c.source), alignOf(c));
    writer.EndRow();
  }
  // Totals are ready-made texts of the job; nothing is summed here. A column without a total still
  // gets its cell, so the later ones stay in place.
  if (job.hasTotals) {
    writer.BeginRow();
    for (const TExportColumn& c : job.columns) writer.Cell(c.total, alignOf(c));
    writer.EndRow();
  }
  writer.EndTable();
  if (!emptyText(job.footer)) writeFooter(writer, job.footer);
  writer.Save(fileName);
}

// Makes one table per master record. The gauge counts master records only, as the detail grid is
// walked directly and not through TGridWalk.
void WordMasterDetail(const std::filesystem::path& fileName, TExportGrid& master, const TExportJob& masterJob,
                      TExportGrid& detail, const std::vector<TExportColumn>& detailColumns,
                      TProgressMngrBase* progress) {
  docx::DocxWriter writer({.landscape = masterJob.landscape, .fontSizePoints = masterJob.fontSize});
  writeTitle(writer, masterJob.title);
  const int n = static_cast<int>(detailColumns.size());
  TGridWalk walk(master, progress);
  for (walk.First(); !walk.AtEnd(); walk.Next()) {
    // Empty paragraphs keep the tables apart; Word shows tables with nothing between them as one.
    writer.Paragraph("", Align::Left);
    writer.Paragraph("", Align::Left);
    writer.BeginTable(n);
    writer.BeginRow();
    // The description is one cell spanning all n detail columns, so with 5 columns the row holds a
    // single cell of width 5.
    writer.Cell(MasterLine(master, masterJob.columns), Align::Left, true, n);
    writer.EndRow();
    writer.BeginRow(true);
    for (const TExportColumn& c : detailColumns) writer.Cell(c.caption, Align::Left);
    writer.EndRow();
    // The detail grid holds the records of the current master record.
    for (detail.First(); !detail.AtEnd(); detail.Next()) {
      writer.BeginRow();
      for (const TExportColumn& c : detailColumns) writer.Cell(detail.Text(c.source), Align::Left);
      writer.EndRow();
    }
    writer.EndTable();
  }
  if (!emptyText(masterJob.footer)) writeFooter(writer, masterJob.footer);
  writer.Save(fileName);
}

}  // namespace GridWordExport
