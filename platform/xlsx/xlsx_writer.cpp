// The spreadsheet writer of xlsx_writer.h over libxlsxwriter.
#include "platform/xlsx/xlsx_writer.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <system_error>

#include "platform/xlsx/xlsx_error.h"

namespace xlsx {

namespace {

constexpr int kDefaultFontSize = 11;
constexpr double kMaxColumnWidth = 255;     // the widest column a sheet may have, in characters
constexpr std::size_t kLongestNumber = 32;  // characters of the shortest form of any double

// Counts a UTF-8 byte unless it is a continuation byte (10xxxxxx), so a two-byte Cyrillic letter
// counts once. "ред 1\nдълъг ред 2" gives 11, the length of its second line.
std::size_t characters(std::string_view text) {
  // The longest line of the text counts, in characters rather than bytes.
  std::size_t widest = 0, current = 0;
  for (char c : text) {
    if (c == '\n') {
      current = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      widest = std::max(widest, ++current);
    }
  }
  return widest;
}

}  // namespace

// The format table gets all its slots at once, empty, so that a format's key can index it
// directly.
XlsxWriter::XlsxWriter(std::filesystem::path fileName)
    : fileName_(std::move(fileName)), formats_(CellFormat::kKeys, nullptr) {
  // A save that cannot start fails at Close, as a workbook that cannot be written does.
  std::filesystem::path temporary = fileName_.string() + std::string(atomic_save::kTempMark) + "none";
  try {
    save_ = std::make_unique<atomic_save::File>(fileName_);
    temporary = save_->TempPath();
  } catch (const Exception& e) {
    // Kept for Close to report; save_ stays null, so nothing is committed.
    failure_ = std::string(": ") + e.what();
  }
  lxw_workbook_options options = {};
  // In this mode libxlsxwriter keeps only the current row in memory, so cells must be written row
  // by row from the top; a row already passed can't be written again.
  options.constant_memory = LXW_TRUE;
  workbook_ = workbook_new_opt(temporary.c_str(), &options);
  if (workbook_) sheet_ = workbook_add_worksheet(workbook_, nullptr);
  if (!sheet_) throw XlsxError("Грешка при създаване на таблица " + fileName_.string());
}

XlsxWriter::~XlsxWriter() {
  // Close has already released the workbook when this is null.
  if (!workbook_) return;
  workbook_close(workbook_);  // the save's temporary goes with it
}

// Creates each format at its first use and hands out the same one afterwards. Bold and centred
// without a size has the key (1 * 4 + 2) * 64 + 0 = 384. The workbook owns the formats, so the
// pointers die with it.
lxw_format* XlsxWriter::format(const CellFormat& wanted) {
  lxw_format*& slot = formats_[wanted.Key()];
  if (slot) return slot;
  slot = workbook_add_format(workbook_);
  if (wanted.bold) format_set_bold(slot);
  if (wanted.italic) format_set_italic(slot);
  if (wanted.wrap) format_set_text_wrap(slot);
  if (wanted.border) format_set_border(slot, LXW_BORDER_THIN);
  if (wanted.text) format_set_num_format(slot, "@");
  if (wanted.top) format_set_align(slot, LXW_ALIGN_VERTICAL_TOP);
  switch (wanted.align) {
    case CellFormat::Align::Left: format_set_align(slot, LXW_ALIGN_LEFT); break;
    case CellFormat::Align::Centre: format_set_align(slot, LXW_ALIGN_CENTER); break;
    case CellFormat::Align::Right: format_set_align(slot, LXW_ALIGN_RIGHT); break;
    case CellFormat::Align::General: break;
  }
  if (wanted.fontSize > 0) format_set_font_size(slot, wanted.fontSize);
  return slot;
}

void XlsxWriter::Write(int row, int column, std::string_view text, const CellFormat& cellFormat) {
  lxw_format* f = format(cellFormat);
  // A blank cell still carries its format, so an empty cell in a bordered table keeps its border.
  if (text.empty()) {
    worksheet_write_blank(sheet_, row, static_cast<lxw_col_t>(column), f);
  } else {
    // The library needs a terminated string, which a string_view does not promise.
    const std::string value(text);
    worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(column), value.c_str(), f);
  }
  widen(column, text);
}

void XlsxWriter::WriteNumber(int row, int column, double value, const CellFormat& cellFormat) {
  worksheet_write_number(sheet_, row, static_cast<lxw_col_t>(column), value, format(cellFormat));
  // The width is measured on the shortest form of the number: 12.5 counts as 4 characters.
  std::array<char, kLongestNumber> shown;
  const auto written = std::to_chars(shown.data(), shown.data() + shown.size(), value);
  widen(column, std::string_view(shown.data(), static_cast<std::size_t>(written.ptr - shown.data())));
}

// Keeps the longest line seen in each column, growing the list as columns appear; a skipped column
// stays at 0.
void XlsxWriter::widen(int column, std::string_view shown) {
  if (widest_.size() <= static_cast<std::size_t>(column)) widest_.resize(column + 1, 0);
  widest_[column] = std::max(widest_[column], characters(shown));
}

// A merge needs at least two cells, so a single one is written plainly and counts towards its
// column's width. A real merge does not, so a long title across the table leaves its first column
// narrow.
void XlsxWriter::Merge(int row, int firstColumn, int lastColumn, std::string_view text, const CellFormat& cellFormat) {
  if (lastColumn <= firstColumn) {
    Write(row, firstColumn, text, cellFormat);
    return;
  }
  const std::string value(text);
  worksheet_merge_range(sheet_, row, static_cast<lxw_col_t>(firstColumn), row, static_cast<lxw_col_t>(lastColumn),
                        value.c_str(), format(cellFormat));
}

void XlsxWriter::SetLandscape() { worksheet_set_landscape(sheet_); }

// Uses the widths gathered so far, so it belongs after the cells are written. Ten characters at
// size 22 give (10 * 1.1 + 2) * 2 = 26; a size of 0 or less means no scaling.
void XlsxWriter::AutoFitColumns(int fontSize) {
  const double scale = fontSize > 0 ? static_cast<double>(fontSize) / kDefaultFontSize : 1.0;
  for (std::size_t c = 0; c < widest_.size(); ++c) {
    const double width = std::min(kMaxColumnWidth, (static_cast<double>(widest_[c]) * 1.1 + 2) * scale);
    worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
  }
}

// Closing the workbook writes the file out, so the commit can only follow it, and only when it
// succeeded. A failure kept from the constructor, a failed close and a failed commit all end in
// the same exception.
void XlsxWriter::Close() {
  const lxw_error error = workbook_close(workbook_);
  // The library frees the workbook even when closing fails; null keeps the destructor from closing
  // it again.
  workbook_ = nullptr;
  std::string failed = failure_;
  if (error == LXW_NO_ERROR && save_) {
    try {
      save_->Commit();
    } catch (const Exception& e) {
      failed = std::string(": ") + e.what();
    }
  }
  // Lets go of the save before the exception, whether it was committed or not.
  save_.reset();
  if (error != LXW_NO_ERROR || !failed.empty())
    throw XlsxError("Грешка при запис на файл " + fileName_.string() + failed);
}

}  // namespace xlsx
