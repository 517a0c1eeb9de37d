// The classifier text file read by the classifier editor: Windows-1251 lines, each a code, one or
// more tabs or blanks and the text to the line's end. The whole file is read before anything is
// stored, so that a bad line refuses the file without a row of it in the table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TClfTextRow {
  int line;  // the row's place among the rows of the file, from 1
  int code;
  std::string text;  // UTF-8
};

// The rows up to the first that lacks its code or its text (an empty line, a line that begins with
// a blank, the file's end). Raises Exception naming the line when a code is no whole number.
std::vector<TClfTextRow> ParseClfText(std::string_view bytes);
