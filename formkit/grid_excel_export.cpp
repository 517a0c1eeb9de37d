// The XLSX writers of grid_excel_export.h. Rows count from 0 here: the title takes rows 0..N-1 and
// row N stays empty.
#include "formkit/grid_excel_export.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "formkit/grid_walk.h"
#include "formkit/master_line.h"
#include "platform/xlsx/xlsx_writer.h"

namespace GridExcelExport {

namespace {

using Format = xlsx::CellFormat;
using Align = Format::Align;

// The settings that hold for the whole sheet: top alignment, the font size, text values.
Format sheetFormat(const TExportJob& job, bool asText) {
  Format f;
  f.top = true;
  f.fontSize = job.fontSize;
  f.text = asText;
  return f;
}

// A numeric column's text as a number cell when the whole text is one finite number, so that the
// sheet program sums it; any other text as it stands, leading zeros and all.
void writeValue(xlsx::XlsxWriter& sheet, int row, int column, const std::string& text, bool numeric,
                const Format& format) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto parsed = std::from_chars(text.data(), end, value);
  if (numeric && !text.empty() && parsed.ec == std::errc() && parsed.ptr == end && std::isfinite(value))
    sheet.WriteNumber(row, column, value, format);
  else
    sheet.Write(row, column, text, format);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

// The title lines, bold and merged across the columns in use.
void writeTitle(xlsx::XlsxWriter& sheet, const TExportJob& job, int lastColumn, Format base) {
  base.bold = true;
  for (std::size_t i = 0; i < job.title.size(); ++i)
    sheet.Merge(static_cast<int>(i), 0, lastColumn, job.title[i], base);
}

void finish(xlsx::XlsxWriter& sheet, const TExportJob& job) {
  if (job.landscape) sheet.SetLandscape();
  sheet.AutoFitColumns(job.fontSize);
  sheet.Close();
}

}  // namespace

void ExcelFromGrid(const std::filesystem::path& fileName, TExportGrid& grid, const TExportJob& job,
                   TProgressMngrBase* progress) {
  xlsx::XlsxWriter sheet(fileName);
  const int last = static_cast<int>(job.columns.size()) - 1;
  const Format base = sheetFormat(job, true);
  writeTitle(sheet, job, last, base);

  // A numeric column is right-aligned as a whole, its caption too; the others left.
  std::vector<Format> captions, cells, totals;
  for (const TExportColumn& c : job.columns) {
    Format f = base;
    f.align = c.numeric ? Align::Right : Align::Left;
    Format caption = f, cell = f, total = f;
    caption.bold = caption.border = true;
    cell.border = true;
    total.bold = true;
    captions.push_back(caption);
    cells.push_back(cell);
    totals.push_back(total);
  }
  int row = static_cast<int>(job.title.size()) + 1;
  for (int c = 0; c <= last; ++c) sheet.Write(row, c, job.columns[c].caption, captions[c]);
  ++row;
  TGridWalk walk(grid, progress);
  for (walk.First(); !walk.AtEnd(); walk.Next(), ++row)
    for (int c = 0; c <= last; ++c) sheet.Write(row, c, grid.Text(job.columns[c].source), cells[c]);
  // The row after the data holds the totals when there are any; the footer starts below it.
  if (job.hasTotals)
    for (int c = 0; c <= last; ++c) sheet.Write(row, c, job.columns[c].total, totals[c]);
  ++row;
  Format footer = base;
  footer.bold = true;
  for (const std::string& line : job.footer) sheet.Merge(row++, 0, last, line, footer);
  finish(sheet, job);
}

void ExcelMasterDetail(const std::filesystem::path& fileName, TExportGrid& master, const TExportJob& masterJob,
                       TExportGrid& detail, const std::vector<TExportColumn>& detailColumns,
                       TProgressMngrBase* progress) {
  xlsx::XlsxWriter sheet(fileName);
  const int last = static_cast<int>(detailColumns.size()) - 1;
  // Borders lie on every column of this sheet.
  Format base = sheetFormat(masterJob, false);
  base.border = true;
  writeTitle(sheet, masterJob, last, base);

  int row = static_cast<int>(masterJob.title.size()) + 1;
  Format caption = base;
  caption.bold = true;
  caption.align = Align::Centre;
  for (int c = 0; c <= last; ++c) sheet.Write(row, c, detailColumns[c].caption, caption);
  row += 2;

  Format description = base;
  description.italic = description.wrap = true;
  TGridWalk walk(master, progress);
  for (walk.First(); !walk.AtEnd(); walk.Next()) {
    sheet.Merge(row++, 0, last, MasterLine(master, masterJob.columns), description);
    for (detail.First(); !detail.AtEnd(); detail.Next(), ++row)
      for (int c = 0; c <= last; ++c)
        writeValue(sheet, row, c, detail.Text(detailColumns[c].source), detailColumns[c].numeric, base);
    ++row;
  }
  if (masterJob.hasTotals) {
    Format total = base;
    total.bold = true;
    for (std::size_t c = 0; c < masterJob.columns.size(); ++c)
      writeValue(sheet, row, static_cast<int>(c), masterJob.columns[c].total, masterJob.columns[c].numeric, total);
  }
  const std::string footer = joined(masterJob.footer);
  if (!footer.empty()) {
    Format f = base;
    f.wrap = true;
    sheet.Merge(row + 1, 0, last, footer, f);
  }
  finish(sheet, masterJob);
}

}  // namespace GridExcelExport
