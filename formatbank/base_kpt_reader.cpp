// The KPT reader: one point a line after the title.
#include "formatbank/base_kpt_reader.h"

#include "formatbank/common_fields.h"

namespace formatbank {

void TBaseKPTReader::Execute() {
  PreProcess();
  GetCurrentLine();  // the title
  if (!PollStop()) {
    PreProcessPoints();
    GetSymbol(true);
    if (ReadRecords([this] { CheckPoint(); })) PostProcessPoints();
  }
  PostProcess();
}

bool TBaseKPTReader::TakeCommonPoint(const PointName& name) {
  // Anything the general path would report, a point at the origin included, is left to it.
  const std::string_view line = rest_;
  int read = 0;
  double y, x, height = kMissingReal;
  if (!TakeCommonFields(read, y, x, height)) return false;
  if (read < 2 || (x == 0.0 && y == 0.0)) {
    rest_ = line;
    return false;
  }
  PutPoint(name.number, name.type, x, y, height);
  return true;
}

void TBaseKPTReader::CheckPoint() {
  recordLine_ = lineIndex_;
  const PointName name = TakePointName();
  if (TakeCommonPoint(name)) return NextLine();
  double y = kMissingReal, x = kMissingReal, height = kMissingReal;
  bool usable = true;
  int yColumn = column_;
  // y and x are required and must be numbers; a bad height alone is reported and left missing.
  int token = 1;
  while (token < 4 && NextValue()) {
    switch (++token) {
      case 2:
        yColumn = column_;
        usable &= TakeNumber(y);
        break;
      case 3: usable &= TakeNumber(x); break;
      default: TakeNumber(height);
    }
  }
  if (token < 3) return RecordCutShort();
  if (usable && AwayFromOrigin(x, y, yColumn)) PutPoint(name.number, name.type, x, y, height);
  NextLine();
}

}  // namespace formatbank
