// TBaseKPTReader: the reader of KPT point files. Line 1 is a title; every further line is a point:
// its name (type code and number), y, x and an optional height. Every line is read with its
// errors reported, a heading in line 2 included. Each usable point is one PutPoint.
#pragma once

#include "formatbank/base_record_reader.h"

namespace formatbank {

class TBaseKPTReader : public TBaseRecordReader {
public:
  using TBaseRecordReader::TBaseRecordReader;

  // Reads the whole file and drives the callbacks; called once.
  void Execute();

protected:
  virtual void PreProcess() = 0;
  virtual void PostProcess() = 0;
  virtual void PreProcessPoints() = 0;
  virtual void PostProcessPoints() = 0;
  // x and y are the file's third and second tokens; the height is kMissingReal when absent.
  virtual void PutPoint(int number, int type, double x, double y, double height) = 0;

private:
  void CheckPoint();
  // Reads and delivers the point when the values after its name are all common numbers; false,
  // taking nothing, otherwise.
  bool TakeCommonPoint(const PointName& name);
};

}  // namespace formatbank
