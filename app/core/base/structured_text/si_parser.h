// CSIParser: reads a structured-text file into a tree and writes a tree to a file. Files are
// Windows-1251 on disk and UTF-8 in the tree; a file is replaced whole (scratch file and rename),
// so a failed write leaves the old file as it was. Failures are returned as false with a numbered
// error that names the file and, for damaged content, the line.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/core/base/structured_text/si_section.h"

// The numbered failures of reading and writing structured text.
struct TSIError {
  enum Code {
    kNone = 0,
    kCannotRead = 1,    // missing file, no access, read failure
    kEmptyFile = 2,     // a file of 0 bytes holds no tree
    kCutOff = 3,        // an item ends with the data
    kCannotWrite = 4,   // the file could not be replaced
    kNotEncodable = 5,  // a text has a character Windows-1251 lacks
  };
  int code = kNone;
  int line = 0;         // of the damaged item, counted from 1; 0 when no line applies
  std::string message;  // Bulgarian, names the file
};

class CSIParser {
public:
  virtual ~CSIParser() = default;

  // Parses UTF-8 text into the section, which keeps what it already holds. False when an item is
  // cut off by the end of the data; the items before it stay in the tree. Error() tells which line.
  virtual bool Parse(std::string_view text, CSISection& section) = 0;
  // The section's children as UTF-8 text.
  virtual std::string Write(const CSISection& section) = 0;

  bool ReadFile(const std::filesystem::path& fileName, CSISection& section);
  bool WriteFile(const std::filesystem::path& fileName, const CSISection& section);

  const TSIError& Error() const { return error_; }

protected:
  void Fail(int code, int line, std::string message);

private:
  TSIError error_;
};
