// The RGO reader: stations and the points visible from them.
#include "formatbank/base_rgo_reader.h"

#include "formatbank/common_fields.h"

namespace formatbank {

using namespace reader_error;

void TBaseRGOReader::InitRGOWords() {
  ClearWords();
  AddWord("S", symRgoS);
  AddWord("N", symRgoN);
}

bool TBaseRGOReader::GetGPoint(std::string_view name, int& number, int& type) {
  const PointName parsed = ParsePointName(name);
  number = parsed.number;
  type = parsed.type;
  return parsed.typed && parsed.numbered;
}

void TBaseRGOReader::Execute() {
  PreProcess();
  GetCurrentLine();  // the header text
  if (!PollStop()) {
    PreProcessPoints();
    InitRGOWords();
    // Captions before the first station are passed over.
    do GetSymbol(true);
    while (symbol_ != symRgoS && symbol_ != symEOF);
    if (ReadRecords([this] { CheckPoint(); })) PostProcessPoints();
  }
  PostProcess();
}

void TBaseRGOReader::CheckPoint() {
  recordLine_ = lineIndex_;
  visible_.clear();
  int number = kMissingInt, type = kUnknownPointType;
  bool valid = false;
  if (!GetSymbolOnLine(false)) {
    RecordCutShort();
  } else {
    // A station the map cannot find by its name loses its whole list: said, not left silent.
    valid = GetGPoint(token_, number, type);
    if (!valid) BadValue();
    NextLine();
  }
  while (symbol_ != symRgoS && symbol_ != symEOF) {
    if (symbol_ == symRgoN) {
      CheckVisiblePoint();
    } else {
      ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kWarning);
      NextLine();
    }
  }
  if (valid) PutPoint(number, type, visible_);
}

void TBaseRGOReader::CheckVisiblePoint() {
  recordLine_ = lineIndex_;
  int number, type;
  // A line that lacks a flag adds nothing, and says nothing: the flags are optional to a writer
  // that had no direction to store.
  if (GetSymbolOnLine(false)) {
    if (!GetGPoint(token_, number, type)) {
      ErrorFound(kBadFormat, recordLine_, column_, kWarning);
    } else {
      bool flags[2];
      int count = 0;
      if (int values[2] = {}; TakeCommonFields(count, values[0], values[1]))
        flags[0] = values[0] != 0, flags[1] = values[1] != 0;
      else
        while (count < 2 && NextValue()) flags[count++] = symbol_ == symInteger && value_.integer != 0;
      // The second flag is written first.
      if (count == 2) visible_.push_back(RGOVisPnt{number, type, flags[1], flags[0]});
    }
  }
  NextLine();
}

}  // namespace formatbank
