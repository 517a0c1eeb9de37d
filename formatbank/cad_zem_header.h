// TCadZemHeader: reads only the header of a CAD, ZEM or Q97 exchange file, so that the import can
// choose a reader and fill the properties of a new map before any import starts. It has its own
// small tokenizer, reads the file in chunks of 250 bytes up to the end of the header, and reports
// nothing: a field without a valid value keeps its initial value.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "formatbank/fbank_typedefs.h"
#include "formatbank/symbol.h"

namespace formatbank {

class TCadZemHeader {
public:
  // Throws Exception when the file cannot be opened or is empty.
  explicit TCadZemHeader(const std::string& fileName);
  ~TCadZemHeader();
  TCadZemHeader(const TCadZemHeader&) = delete;
  TCadZemHeader& operator=(const TCadZemHeader&) = delete;

  double Version = kMissingIntAsReal;
  std::string Program;
  TDateTime Date;
  std::string Firm;
  double WindowX1 = kMissingReal, WindowX2 = kMissingReal, WindowY1 = kMissingReal, WindowY2 = kMissingReal;
  double ReferenceX = 0.0, ReferenceY = 0.0;
  double DimensionX = kMissingReal, DimensionY = kMissingReal;
  double Tolerance1 = kMissingReal, Tolerance2 = kMissingReal, Tolerance3 = kMissingReal;
  int Eknm = kMissingInt;
  int EknmO = kMissingInt;
  int EknmB = kMissingInt;
  std::string Name;
  std::string EknmOName;
  std::string EknmBName;
  // The code of COORDTYPE, the coordinate system, in decimal; empty without a number.
  std::string CoordType;
  // The zone COORDTYPE names after the system's name ("K3"); 0 without one.
  int Zone = 0;

private:
  bool ReadChunk();
  bool ReadLine(std::string& line);
  void Next();
  // Reads the next token as a value of the current item: false when it begins a new line.
  bool NextValue();
  bool IsNumber() const { return symbol_ == symInteger || symbol_ == symReal; }
  std::string RestOfLine();
  void ReadHeader();

  std::ifstream file_;
  std::string unread_;
  std::size_t unreadPos_ = 0;
  std::string rest_;
  std::string token_;
  Symbol symbol_ = symEmpty;
  int integer_ = 0;
  double real_ = 0.0;
  TDateTime date_;
  bool newLine_ = false;
  std::vector<std::pair<std::string, Symbol>> words_;
};

}  // namespace formatbank
