// The KOR reader: the parameter line, then one point a line.
#include "formatbank/base_kor_reader.h"

#include <utility>

#include "formatbank/common_fields.h"
#include "formkit/progress_mngr_base.h"

namespace formatbank {

using namespace reader_error;

TBaseKORReader::TBaseKORReader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseRecordReader(fileName, progress, errors) {}

void TBaseKORReader::InitParWords() {
  static const std::pair<const char*, Symbol> kWords[] = {{"PAR", symPAR}, {"KORSYS", symKORSYS}, {"NZON", symNZON},
                                                          {"Xo", symXo},   {"Yo", symYo},         {"HSYS", symHSYS}};
  SetWords(kWords);
}

void TBaseKORReader::Execute() {
  PreProcess();
  InitParWords();
  GetCurrentLine();  // the title
  GetSymbol(true);
  if (symbol_ == symPAR)
    ProcessPar();
  else
    ErrorFound(kNoPAR, lineIndex_, column_, kCritical);
  if (PollStop()) return PostProcess();
  if (!newLine_) NextLine();
  // No point token may be taken for a keyword.
  ClearWords();
  PreProcessPoints();
  // A heading line may stand first: its errors are not reported, a point there is still taken.
  if (symbol_ != symEOF) {
    quiet_ = true;
    CheckPoint();
    quiet_ = false;
  }
  if (ReadRecords([this] { CheckPoint(); })) PostProcessPoints();
  PostProcess();
}

void TBaseKORReader::ProcessPar() {
  if (progress_) progress_->SetMessage("Четене на параметри");
  PreProcessPar();
  recordLine_ = lineIndex_;
  GetSymbol(true);
  const SymbolSet items = {symPAR, symKORSYS, symNZON, symXo, symYo, symHSYS, symEOF};
  while (items.Contains(symbol_) && !newLine_) {
    const Symbol item = symbol_;
    switch (item) {
      case symKORSYS:
      case symNZON: {
        int value;
        if (NextValue() && TokenInt(value))
          (item == symKORSYS ? ParKorsys : ParNzon) = value;
        else
          BadValue();
        break;
      }
      case symXo:
      case symYo: {
        double value;
        if (NextValue() && TokenNumber(value))
          (item == symXo ? ParXo : ParYo) = value;
        else
          BadValue();
        break;
      }
      case symHSYS:
        if (NextValue()) ParHsys = TokenUtf8();
        break;
      default:  // a second PAR
        ErrorFound(kUnexpectedSymbol, lineIndex_, column_, kCritical);
        GetCurrentLine();
        return PostProcessPar();
    }
    GetSymbol(true);
    if (PollStop()) break;
  }
  PostProcessPar();
}

bool TBaseKORReader::TakeCommonPoint(const PointName& name) {
  // Anything the general path would report, a point at the origin included, is left to it.
  const std::string_view line = rest_;
  int read = 0, value2, value5;
  double y, x, height;
  double reals[4] = {kMissingReal, kMissingReal, kMissingReal, kMissingReal};
  if (!TakeCommonFields(read, value2, y, x, value5, height, reals[0], reals[1], reals[2], reals[3])) return false;
  if (read < 5 || (x == 0.0 && y == 0.0)) {
    rest_ = line;
    return false;
  }
  PutPoint(name.number, name.type, value2, x, y, value5, height, reals[0], reals[1], reals[2], reals[3]);
  return true;
}

void TBaseKORReader::CheckPoint() {
  recordLine_ = lineIndex_;
  const PointName name = TakePointName();
  if (TakeCommonPoint(name)) return NextLine();
  int value2 = kMissingInt, value5 = kMissingInt;
  double y = kMissingReal, x = kMissingReal, height = kMissingReal;
  double reals[4] = {kMissingReal, kMissingReal, kMissingReal, kMissingReal};
  bool usable = true;
  int yColumn = column_;
  // The tokens after the name, 2 to 10; the sixth, the height, is the last required. A bad
  // coordinate or height makes the point unusable.
  int token = 1;
  while (token < 10 && NextValue()) {
    switch (++token) {
      case 2: TakeInt(value2); break;
      case 3:
        yColumn = column_;
        usable &= TakeNumber(y);
        break;
      case 4: usable &= TakeNumber(x); break;
      case 5: TakeInt(value5); break;
      case 6: usable &= TakeNumber(height); break;
      default: TakeNumber(reals[token - 7]);
    }
  }
  if (token < 6) return RecordCutShort();
  if (usable && AwayFromOrigin(x, y, yColumn))
    PutPoint(name.number, name.type, value2, x, y, value5, height, reals[0], reals[1], reals[2], reals[3]);
  NextLine();
}

}  // namespace formatbank
