// The streaming DOCX writer of docx_writer.h.
#include "platform/docx/docx_writer.h"

#include <algorithm>
#include <numeric>

#include "platform/docx/docx_package.h"

namespace docx {

namespace {

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// A character takes up to 0.65 of the font's size (a Cyrillic capital, a digit about half); a cell
// adds its inner margins. The word processors' default font is of 12 points.
constexpr int kCellPadding = 230, kMinColumn = 400, kDefaultPoints = 12;
// The smallest font a table is shrunk to so that its words fit the page.
constexpr int kSmallestPoints = 6;
constexpr double kCharsEm = 0.65;
// A word longer than this may break inside a cell rather than widen its column past it.
constexpr std::size_t kLongestUnbroken = 16;

// The characters of the text's longest line and of its longest word (text between blanks and breaks).
std::pair<std::size_t, std::size_t> lineAndWord(std::string_view text) {
  std::size_t line = 0, word = 0, inLine = 0, inWord = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
    if (c == '\n' || c == '\r') {
      inLine = inWord = 0;
      continue;
    }
    ++inLine;
    inWord = c == ' ' || c == '\t' ? 0 : inWord + 1;
    line = std::max(line, inLine);
    word = std::max(word, inWord);
  }
  return {line, word};
}

int twips(std::size_t chars, int points) {
  const double perChar = (points > 0 ? points : kDefaultPoints) * 20 * kCharsEm;
  return static_cast<int>(static_cast<double>(std::min<std::size_t>(chars, 200)) * perChar) + kCellPadding;
}

void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default:
        // Control characters have no place in XML 1.0 text.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
}

const char* alignValue(DocxWriter::Align align) {
  switch (align) {
    case DocxWriter::Align::Centre: return "center";
    case DocxWriter::Align::Right: return "right";
    case DocxWriter::Align::Left: break;
  }
  return "left";
}

}  // namespace

DocxWriter::DocxWriter(Options options) : options_(options) {
  body_.reserve(1 << 16);
  body_ += kXmlHead;
  body_ += "<w:document xmlns:w=\"";
  body_ += kMainNs;
  body_ += "\"><w:body>";
}

void DocxWriter::appendParagraphProperties(Align align) {
  body_ += "<w:pPr><w:jc w:val=\"";
  body_ += alignValue(align);
  body_ += "\"/></w:pPr>";
}

void DocxWriter::appendRuns(std::string_view text, bool italic) {
  if (text.empty()) return;
  body_ += italic ? "<w:r><w:rPr><w:i/></w:rPr>" : "<w:r>";
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t to = text.find_first_of("\r\n\t", from);
    if (to == std::string_view::npos) to = text.size();
    if (to > from) {
      body_ += "<w:t xml:space=\"preserve\">";
      appendEscaped(body_, text.substr(from, to - from));
      body_ += "</w:t>";
    }
    if (to == text.size()) break;
    if (text[to] == '\t') {
      body_ += "<w:tab/>";
    } else {
      body_ += "<w:br/>";
      if (text[to] == '\r' && to + 1 < text.size() && text[to + 1] == '\n') ++to;
    }
    from = to + 1;
  }
  body_ += "</w:r>";
}

void DocxWriter::sizeRuns(std::size_t from, int points) {
  const std::string size =
      "<w:sz w:val=\"" + std::to_string(points * 2) + "\"/><w:szCs w:val=\"" + std::to_string(points * 2) + "\"/>";
  const std::string run = "<w:r>", properties = "<w:rPr>";
  for (std::size_t at = body_.find(run, from); at != std::string::npos; at = body_.find(run, at + 1)) {
    const std::size_t inside = at + run.size();
    if (body_.compare(inside, properties.size(), properties) == 0)
      body_.insert(inside + properties.size(), size);
    else
      body_.insert(inside, properties + size + "</w:rPr>");
  }
}

void DocxWriter::Paragraph(std::string_view text, Align align, bool italic) {
  body_ += "<w:p>";
  appendParagraphProperties(align);
  appendRuns(text, italic);
  body_ += "</w:p>";
}

void DocxWriter::BeginTable(int columns) {
  tableStart_ = body_.size();
  widestText_.assign(static_cast<std::size_t>(std::max(columns, 1)), 0);
  longestWord_.assign(widestText_.size(), 0);
}

void DocxWriter::BeginRow(bool header) {
  // A header row repeats at the top of every page the table reaches.
  body_ += header ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
  column_ = 0;
  header_ = header;
}

void DocxWriter::Cell(std::string_view text, Align align, bool italic, int span) {
  body_ += "<w:tc>";
  if (span > 1) {
    body_ += "<w:tcPr><w:gridSpan w:val=\"";
    body_ += std::to_string(span);
    body_ += "\"/></w:tcPr>";
  } else if (column_ < widestText_.size()) {
    // A header's text wraps at its blanks: only its words hold the column open, as a number does.
    const auto [line, word] = lineAndWord(text);
    if (!header_) widestText_[column_] = std::max(widestText_[column_], line);
    longestWord_[column_] = std::max(longestWord_[column_], std::min(word, kLongestUnbroken));
  }
  body_ += "<w:p>";
  if (align != Align::Left) appendParagraphProperties(align);
  appendRuns(text, italic);
  body_ += "</w:p></w:tc>";
  column_ += static_cast<std::size_t>(std::max(span, 1));
}

void DocxWriter::EndRow() { body_ += "</w:tr>"; }

void DocxWriter::EndTable() {
  // The columns take the width of their widest line of the body, and never less than their longest
  // word (a number whole, a header's words). A table whose words do not fit the page side by side is
  // written in a smaller font, down to the smallest that still reads; too wide for the page, the
  // columns give up what lies beyond their least together, so that a long text wraps and a number
  // keeps its line.
  const int page = A4TextWidth(options_.landscape);
  const int written = options_.fontSizePoints > 0 ? options_.fontSizePoints : kDefaultPoints;
  std::vector<int> widths, least;
  const auto measure = [&](int points) {
    widths.clear();
    least.clear();
    for (std::size_t c = 0; c < widestText_.size(); ++c) {
      least.push_back(std::max(kMinColumn, twips(longestWord_[c], points)));
      widths.push_back(std::max(least.back(), twips(widestText_[c], points)));
    }
    return std::accumulate(least.begin(), least.end(), 0LL);
  };
  int points = written;
  while (measure(points) > page && points > kSmallestPoints) --points;
  if (points != written) sizeRuns(tableStart_, points);
  const long long total = std::accumulate(widths.begin(), widths.end(), 0LL);
  const long long floor = std::accumulate(least.begin(), least.end(), 0LL);
  if (total > page && floor < page) {
    for (std::size_t c = 0; c < widths.size(); ++c)
      widths[c] = least[c] + static_cast<int>((widths[c] - least[c]) * (page - floor) / (total - floor));
  } else if (total > page) {
    for (int& w : widths) w = static_cast<int>(w * static_cast<long long>(page) / total);
  }

  std::string head = "<w:tbl><w:tblPr><w:tblW w:w=\"" +
                     std::to_string(std::accumulate(widths.begin(), widths.end(), 0LL)) +
                     "\" w:type=\"dxa\"/><w:jc w:val=\"center\"/><w:tblBorders>";
  for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
    head += "<w:";
    head += side;
    head += " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
  }
  // The grid's widths hold: an autofit layout would let the word processor widen a column by its
  // longest text again.
  head += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
  for (int w : widths) head += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
  head += "</w:tblGrid>";
  body_.insert(tableStart_, head);
  body_ += "</w:tbl>";
}

void DocxWriter::Save(const std::filesystem::path& fileName) const {
  std::string document = body_;
  document += A4Section(options_.landscape);
  document += "</w:body></w:document>";

  std::string styles =
      std::string(kXmlHead) + "<w:styles xmlns:w=\"" + kMainNs + "\"><w:docDefaults><w:rPrDefault><w:rPr>";
  if (options_.fontSizePoints > 0) {
    const std::string halfPoints = std::to_string(options_.fontSizePoints * 2);
    styles += "<w:sz w:val=\"" + halfPoints + "\"/><w:szCs w:val=\"" + halfPoints + "\"/>";
  }
  styles += "</w:rPr></w:rPrDefault><w:pPrDefault/></w:docDefaults></w:styles>";

  SaveDocumentPackage(fileName, std::move(document), std::move(styles));
}

}  // namespace docx
