// The KPT reader: one point a line after the title.
#include "formatbank/base_kpt_reader.h"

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

void TBaseKPTReader::CheckPoint() {
  recordLine_ = lineIndex_;
  const PointName name = TakePointName();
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
