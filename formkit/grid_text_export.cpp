// The delimited text of grid_text_export.h.
#include "formkit/grid_text_export.h"

#include <algorithm>

#include "formkit/grid_walk.h"
#include "utils/atomic_save.h"
#include "utils/cp1251.h"

namespace GridTextExport {

namespace {

// Appends UTF-8 text in the file's Windows-1251. Bytes below 0x80 are the same in both encodings,
// so such text is copied as it is; other text goes through cp1251::encode, which raises
// EncodeError for a character the code page lacks.
void appendEncoded(std::string& out, std::string_view utf8) {
  // Plain ASCII needs no table.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out += utf8;
  } else {
    out += cp1251::encode(utf8);
  }
}

class LineBuilder {
public:
  LineBuilder(std::string& out, const std::string& delimiter) : out_(out), delimiter_(cp1251::encode(delimiter)) {}

  // The delimiter goes before a field unless it is the first, so a line never ends with a spare
  // one.
  void Field(std::string_view text, bool first) {
    if (!first) out_ += delimiter_;
    // An empty delimiter would be found in any text and force quotes on every field, hence the
    // check.
    const bool holdsDelimiter = !delimiter_.empty() && text.find(delimiter_) != std::string_view::npos;
    if (!holdsDelimiter && text.find_first_of("\"\r\n") == std::string_view::npos) {
      appendEncoded(out_, text);
      return;
    }
    out_ += '"';
    for (std::size_t from = 0;;) {
      const std::size_t quote = text.find('"', from);
      // Copies up to the next quote, then doubles it: a"b becomes "a""b". With no quote left the
      // length is huge and substr cuts it to the rest of the text.
      appendEncoded(out_, text.substr(from, quote - from));
      if (quote == std::string_view::npos) break;
      out_ += "\"\"";
      from = quote + 1;
    }
    out_ += '"';
  }
  void End() { out_ += "\r\n"; }

private:
  std::string& out_;
  std::string delimiter_;
};

}  // namespace

std::string TableText(TExportGrid& grid, const TExportJob& job, TProgressMngrBase* progress) {
  std::string out;
  LineBuilder line(out, job.delimiter);
  for (std::size_t i = 0; i < job.columns.size(); ++i) line.Field(job.columns[i].caption, i == 0);
  line.End();
  TGridWalk walk(grid, progress);
  for (walk.First(); !walk.AtEnd(); walk.Next()) {
    for (std::size_t i = 0; i < job.columns.size(); ++i) line.Field(grid.Text(job.columns[i].source), i == 0);
    line.End();
  }
  if (job.hasTotals) {
    for (std::size_t i = 0; i < job.columns.size(); ++i) line.Field(job.columns[i].total, i == 0);
    line.End();
  }
  return out;
}

void WriteFile(const std::filesystem::path& fileName, TExportGrid& grid, const TExportJob& job,
               TProgressMngrBase* progress) {
  // The whole text is built before the file is touched, so an encoding error leaves an earlier
  // file as it was.
  atomic_save::WriteWhole(fileName, TableText(grid, job, progress));
}

}  // namespace GridTextExport
