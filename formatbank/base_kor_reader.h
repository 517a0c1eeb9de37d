// TBaseKORReader: the reader of KOR point files. Line 1 is a title; line 2 the parameter line
// "PAR" with the items KORSYS, NZON, Xo, Yo and HSYS; every further line is a point: its name
// (type code and number), an integer, y, x, an integer, the height, and up to four reals. The
// first line after the parameters is read quietly, so that a heading there passes unreported.
// Each usable point is one PutPoint; the user class handles it.
#pragma once

#include "formatbank/base_record_reader.h"

namespace formatbank {

class TBaseKORReader : public TBaseRecordReader {
public:
  TBaseKORReader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);

  // Reads the whole file and drives the callbacks; called once.
  void Execute();

  int ParKorsys = kMissingInt;
  int ParNzon = kMissingInt;
  double ParXo = 0.0;
  double ParYo = 0.0;
  std::string ParHsys;  // UTF-8

protected:
  virtual void PreProcess() = 0;
  virtual void PostProcess() = 0;
  virtual void PreProcessPar() = 0;
  virtual void PostProcessPar() = 0;
  virtual void PreProcessPoints() = 0;
  virtual void PostProcessPoints() = 0;
  // x and y are the file's fourth and third tokens.
  virtual void PutPoint(int number, int type, int value2, double x, double y, int value5, double height, double real7,
                        double real8, double real9, double real10) = 0;

private:
  void InitParWords();
  void ProcessPar();
  void CheckPoint();
  // Reads and delivers the point when the values after its name are all common numbers; false,
  // taking nothing, otherwise.
  bool TakeCommonPoint(const PointName& name);
};

}  // namespace formatbank
