// Build step: a Word template from its readable source as X.cfg and X.docx in the target folder.
//
// The source, line by line ("#" starts a comment line, blank lines are passed over):
//   @Key=value            a settings record; @Section.Key=value one inside a sub-section
//   PAGE:landscape        the page is A4 landscape (A4 portrait without it)
//   P:text                a paragraph
//   W:mm|mm|...           the column widths of the next table, in millimetres; every table has them
//   R:cell|cell|...       a table row of as many cells as its table's widths; rows in a run make one
//                         table, a "T:" or "W:" line or a paragraph between them ends it
//   [Name                 a block bookmark opening at the next paragraph or row
//   ]Name                 the block closing at the end of the last paragraph or row written
// Inside a text, {Name} is a bookmark holding "…" and {Name|text} one holding the text.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/core/base/structured_text/si_section.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "platform/docx/docx_package.h"

namespace {

std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Run(const std::string& text) {
  return text.empty() ? "" : "<w:r><w:t xml:space=\"preserve\">" + Escaped(text) + "</w:t></w:r>";
}

class Body {
public:
  // The runs of a text with its bookmarks; false on an unclosed brace.
  bool Inline(const std::string& text, std::string& xml) {
    std::size_t from = 0;
    while (from < text.size()) {
      const std::size_t open = text.find('{', from);
      if (open == std::string::npos) break;
      const std::size_t close = text.find('}', open);
      if (close == std::string::npos) return false;
      xml += Run(text.substr(from, open - from));
      const std::string inner = text.substr(open + 1, close - open - 1);
      const std::size_t bar = inner.find('|');
      const int id = nextId_++;
      xml += Start(id, inner.substr(0, bar)) + Run(bar == std::string::npos ? "…" : inner.substr(bar + 1)) + End(id);
      from = close + 1;
    }
    xml += Run(text.substr(from));
    return true;
  }
  void Paragraph(const std::string& inner) {
    EndTable();
    Append("<w:p>" + Opened() + inner, "</w:p>");
  }
  // The widths of the next table, in twentieths of a point.
  void Widths(std::vector<int> twips) {
    EndTable();
    widths_ = std::move(twips);
  }
  // An empty text, or what is wrong with the row.
  std::string Row(const std::vector<std::string>& cells) {
    if (!inTable_) {
      if (widths_.empty()) return "a table without its column widths (W:)";
      int total = 0;
      for (const int w : widths_) total += w;
      if (total > docx::A4TextWidth(landscape_)) return "a table wider than the page";
      // Fixed columns: a word processor keeps the widths the table was designed with.
      xml_ += "<w:tbl><w:tblPr><w:tblW w:w=\"" + std::to_string(total) + "\" w:type=\"dxa\"/><w:tblBorders>";
      for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        xml_ += std::string("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>";
      xml_ += "</w:tblBorders><w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>";
      for (const int w : widths_) xml_ += "<w:gridCol w:w=\"" + std::to_string(w) + "\"/>";
      xml_ += "</w:tblGrid>";
      tableWidths_ = widths_;
      widths_.clear();
      inTable_ = true;
    }
    if (cells.size() != tableWidths_.size())
      return "a row of " + std::to_string(cells.size()) + " cells in a table of " +
             std::to_string(tableWidths_.size()) + " columns";
    std::string row = "<w:tr>";
    for (std::size_t i = 0; i < cells.size(); ++i) {
      row += "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(tableWidths_[i]) +
             "\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr><w:pStyle w:val=\"TableText\"/></w:pPr>" +
             (i == 0 ? Opened() : "") + cells[i];
      if (i + 1 < cells.size()) row += "</w:p></w:tc>";
    }
    Append(row, "</w:p></w:tc></w:tr>");
    return {};
  }
  void Landscape() { landscape_ = true; }
  bool IsLandscape() const { return landscape_; }
  void OpenBlock(const std::string& name) { pending_.push_back(name); }
  // The end mark goes into the last paragraph written.
  bool CloseBlock(const std::string& name) {
    const auto it = open_.find(name);
    if (it == open_.end() || lastTail_ == std::string::npos) return false;
    const std::string end = End(it->second);
    xml_.insert(lastTail_, end);
    lastTail_ += end.size();  // an outer block closed next ends after the inner one
    open_.erase(it);
    return true;
  }
  void EndTable() {
    if (inTable_) xml_ += "</w:tbl>";
    inTable_ = false;
  }
  bool Balanced() const { return open_.empty() && pending_.empty(); }
  const std::string& Xml() {
    EndTable();
    return xml_;
  }

private:
  static std::string Start(int id, const std::string& name) {
    return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + Escaped(name) + "\"/>";
  }
  static std::string End(int id) { return "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>"; }
  std::string Opened() {
    std::string marks;
    for (const std::string& name : pending_) {
      open_[name] = nextId_;
      marks += Start(nextId_++, name);
    }
    pending_.clear();
    return marks;
  }
  void Append(const std::string& head, const std::string& tail) {
    xml_ += head;
    lastTail_ = xml_.size();
    xml_ += tail;
  }

  std::string xml_;
  std::vector<std::string> pending_;
  std::map<std::string, int> open_;
  std::size_t lastTail_ = std::string::npos;
  std::vector<int> widths_, tableWidths_;
  bool inTable_ = false;
  bool landscape_ = false;
  int nextId_ = 1;
};

// The cells of a row; a bar inside a bookmark's braces belongs to the bookmark.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells(1);
  bool inBraces = false;
  for (const char c : line) {
    if (c == '|' && !inBraces) {
      cells.emplace_back();
      continue;
    }
    if (c == '{') inBraces = true;
    if (c == '}') inBraces = false;
    cells.back() += c;
  }
  return cells;
}

// The fonts of the documents: the body in 10 points, the tables' text in 8, both in a face every
// office has.
std::string Styles() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
         "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults>"
         "<w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:eastAsia=\"Arial\" w:cs=\"Arial\"/>"
         "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/><w:lang w:val=\"bg-BG\"/></w:rPr></w:rPrDefault>"
         "<w:pPrDefault><w:pPr><w:spacing w:after=\"60\"/></w:pPr></w:pPrDefault></w:docDefaults>"
         "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
         "<w:style w:type=\"paragraph\" w:styleId=\"TableText\"><w:name w:val=\"Table Text\"/>"
         "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:after=\"0\"/></w:pPr>"
         "<w:rPr><w:sz w:val=\"16\"/><w:szCs w:val=\"16\"/></w:rPr></w:style></w:styles>";
}

// Millimetres separated by bars, in twentieths of a point; empty when one is no positive number.
std::vector<int> Twips(const std::string& list) {
  std::vector<int> twips;
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = list.find('|', from);
    const std::string item = list.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
    char* end = nullptr;
    const double mm = std::strtod(item.c_str(), &end);
    if (item.empty() || *end != '\0' || !(mm > 0) || mm > 300) return {};
    twips.push_back(static_cast<int>(mm * 1440 / 25.4 + 0.5));
    if (bar == std::string::npos) return twips;
    from = bar + 1;
  }
}

int Fail(const std::string& source, int line, const std::string& what) {
  std::cerr << source << ":" << line << ": " << what << "\n";
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: word_template_builder <source.txt> <target folder>\n";
    return 2;
  }
  const std::filesystem::path source = argv[1];
  std::ifstream in(source);
  if (!in) return Fail(source.string(), 0, "cannot be read");
  CSISection settings("root");
  Body body;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string xml;
    if (line[0] == '@') {
      const std::size_t equals = line.find('=');
      if (equals == std::string::npos) return Fail(source.string(), number, "a setting without '='");
      std::string key = line.substr(1, equals - 1);
      CSISection* section = &settings;
      if (const std::size_t dot = key.find('.'); dot != std::string::npos) {
        const std::string name = key.substr(0, dot);
        section = &settings.AddSection(name);
        key = key.substr(dot + 1);
      }
      section->SetRecord(key, line.substr(equals + 1));
    } else if (line.rfind("P:", 0) == 0) {
      if (!body.Inline(line.substr(2), xml)) return Fail(source.string(), number, "an unclosed '{'");
      body.Paragraph(xml);
    } else if (line.rfind("R:", 0) == 0) {
      std::vector<std::string> cells;
      for (const std::string& text : Cells(line.substr(2))) {
        if (!body.Inline(text, xml)) return Fail(source.string(), number, "an unclosed '{'");
        cells.push_back(std::move(xml));
        xml.clear();
      }
      if (const std::string wrong = body.Row(cells); !wrong.empty()) return Fail(source.string(), number, wrong);
    } else if (line.rfind("W:", 0) == 0) {
      std::vector<int> widths = Twips(line.substr(2));
      if (widths.empty()) return Fail(source.string(), number, "column widths that are no millimetres");
      body.Widths(std::move(widths));
    } else if (line == "PAGE:landscape") {
      body.Landscape();
    } else if (line == "T:") {
      body.EndTable();
    } else if (line[0] == '[') {
      body.OpenBlock(line.substr(1));
    } else if (line[0] == ']') {
      if (!body.CloseBlock(line.substr(1))) return Fail(source.string(), number, "a block closed that is not open");
    } else {
      return Fail(source.string(), number, "a line of no known kind");
    }
  }
  if (!body.Balanced()) return Fail(source.string(), number, "a block left open");
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  const std::string stem = source.stem().string();
  const bool landscape = body.IsLandscape();
  docx::SaveBodyPackage(folder / (stem + ".docx"), body.Xml(), docx::A4Section(landscape), Styles());
  if (!CSITextParser().WriteFile(folder / (stem + ".cfg"), settings))
    return Fail((folder / (stem + ".cfg")).string(), 0, "cannot be written");
  return 0;
}
