// The records of the import error list: a reader's syntax error, a graphic and a semantic problem
// of the import. Each kind is ordered by one key that the errors dialog chooses for every list of
// that kind at once; the key stays for the rest of the program's run.
#pragma once

#include <string>

struct TSynError {
  enum Key : unsigned char { kByLine, kByCode, kBySeverity };
  static inline unsigned char SortKey = kByLine;

  int line = 0;
  int column = 0;
  int code = 0;
  int severity = 0;

  bool operator<(const TSynError& other) const;
};

struct TGraphError {
  enum Key : unsigned char { kByLayer, kByLine, kBySeverity, kByText };
  static inline unsigned char SortKey = kByLayer;

  int layer = 0;  // -1: a layer the import does not know
  int line = 0;
  int severity = 0;
  std::string text;

  bool operator<(const TGraphError& other) const;
};

struct TSemError {
  enum Key : unsigned char { kByTable, kByLine, kBySeverity, kByText };
  static inline unsigned char SortKey = kByLine;

  std::string table;  // empty: no table
  int line = 0;
  int severity = 0;
  std::string text;

  bool operator<(const TSemError& other) const;
};
