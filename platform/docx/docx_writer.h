// A new DOCX document written from the start to the end: centred or aligned paragraphs and tables
// with single borders, sized to their texts. The text is streamed as it comes, so that a table of a
// hundred thousand rows costs its bytes and no tree of elements.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace docx {

class DocxWriter {
public:
  enum class Align { Left, Centre, Right };
  struct Options {
    bool landscape = false;
    int fontSizePoints = 0;  // 0: the word processor's default
  };

  explicit DocxWriter(Options options);

  // Line breaks inside a text stay line breaks of the same paragraph or cell.
  void Paragraph(std::string_view text, Align align, bool italic = false);

  void BeginTable(int columns);
  // A header row's texts wrap at their blanks and it repeats on every page of the table.
  void BeginRow(bool header = false);
  void Cell(std::string_view text, Align align, bool italic = false, int span = 1);
  void EndRow();
  void EndTable();

  // Writes the document to the file, whole or not at all; raises DocxError naming the file.
  void Save(const std::filesystem::path& fileName) const;

private:
  void appendRuns(std::string_view text, bool italic);
  // Gives every run of the body from that place on the font size.
  void sizeRuns(std::size_t from, int points);
  void appendParagraphProperties(Align align);

  Options options_;
  std::string body_;
  std::size_t tableStart_ = 0;
  std::vector<std::size_t> widestText_;   // characters of the widest body line per column of the table
  std::vector<std::size_t> longestWord_;  // of the longest word, up to the longest kept unbroken
  std::size_t column_ = 0;
  bool header_ = false;
};

}  // namespace docx
