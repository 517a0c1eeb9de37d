// The code lists of the regulation registers: the table "RegSD_Clf" in the folder "Clf/" beside
// the program, read only. Types 1 to 3 code a contour's kind of territory by designation, manner
// and character of building, type 4 the settled-accounts status of a place to be added.
#pragma once

#include <filesystem>

#include "app/core/semantic/common/clf_reader.h"

class CSDRegClf : public CClfReader {
public:
  static constexpr const char* kTable = "RegSD_Clf";
  static constexpr int kPrednTerit = 1, kNachinZastr = 2, kHarakterZastr = 3, kUredSmetki = 4;

  explicit CSDRegClf(std::filesystem::path clfFolder = ProgramClfFolder()) : CClfReader(std::move(clfFolder), kTable) {}
};
