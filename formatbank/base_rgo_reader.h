// TBaseRGOReader: the reader of RGO files, the visibility lists of geodetic points. Line 1 is a
// header text; then for each station a line "S name" and one line "N name second first" per point
// visible from it, the two flags integers (any but 0 is true). Each station with a valid name is
// one PutPoint with its list.
#pragma once

#include <vector>

#include "formatbank/base_record_reader.h"

namespace formatbank {

class TBaseRGOReader : public TBaseRecordReader {
public:
  using TBaseRecordReader::TBaseRecordReader;

  // Reads the whole file and drives the callbacks; called once.
  void Execute();
  // A point name with both a two-letter type code and an integer number.
  static bool GetGPoint(std::string_view name, int& number, int& type);

protected:
  virtual void PreProcess() = 0;
  virtual void PostProcess() = 0;
  virtual void PreProcessPoints() = 0;
  virtual void PostProcessPoints() = 0;
  // The list is the reader's and lives during the call only.
  virtual void PutPoint(int number, int type, std::vector<RGOVisPnt>& visible) = 0;

private:
  void InitRGOWords();
  void CheckPoint();
  // Reads an N line into the list, when it is a well-formed one.
  void CheckVisiblePoint();

  std::vector<RGOVisPnt> visible_;
};

}  // namespace formatbank
