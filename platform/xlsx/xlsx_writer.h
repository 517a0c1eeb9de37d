// A spreadsheet of one sheet written row by row through libxlsxwriter, with the cell formats, merged
// title rows, orientation and column widths of the grid export. Rows go out in increasing order, so
// that the rows already written need no memory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/cell_format.h"
#include "utils/atomic_save.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace xlsx {

class XlsxWriter {
public:
  // Raises XlsxError when the workbook cannot be made.
  explicit XlsxWriter(std::filesystem::path fileName);
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;
  // A workbook that was not closed leaves no file.
  ~XlsxWriter();

  // Rows and columns count from 0; a row must not come before one written already.
  void Write(int row, int column, std::string_view text, const CellFormat& format);
  // A number cell, which the sheet program sums and sorts as a number.
  void WriteNumber(int row, int column, double value, const CellFormat& format);
  // One cell over the columns first to last of the row.
  void Merge(int row, int firstColumn, int lastColumn, std::string_view text, const CellFormat& format);
  void SetLandscape();
  // Every column as wide as its widest text of a single cell, at the given font size (0: default).
  void AutoFitColumns(int fontSize);

  // Writes the file, whole or not at all; raises XlsxError naming the file.
  void Close();

private:
  lxw_format* format(const CellFormat& format);
  // Widens the column's record of its widest text to the text shown in a cell.
  void widen(int column, std::string_view shown);

  std::filesystem::path fileName_;
  std::unique_ptr<atomic_save::File> save_;
  std::string failure_;  // why the save could not start, said by Close  // the temporary beside the target that the
                         // workbook goes to
  lxw_workbook* workbook_ = nullptr;
  lxw_worksheet* sheet_ = nullptr;
  std::vector<lxw_format*> formats_;
  std::vector<std::size_t> widest_;  // characters of the widest text per column
};

}  // namespace xlsx
