// TCAD1Reader: the CAD1 reader whose callbacks do nothing. A CAD1 import derives from it and
// overrides the callbacks it needs. No diagnostic file of the errors is kept: the error manager
// has them all.
#pragma once

#include "formatbank/base_cad1_reader.h"

namespace formatbank {

class TCAD1Reader : public TPlanHeaderCallbacks<TBaseCAD1Reader> {
public:
  using TPlanHeaderCallbacks::TPlanHeaderCallbacks;

protected:
  void PutIMOTI(int, int, int, int, int, const std::string&, const std::string&, int) override {}
  void PutSOBSTVENOST(int, int, const std::string&, int, const std::string&, TDateTime, int, int, const std::string&,
                      const std::string&, const std::string&, const std::string&, int) override {}
  void PutPERSONS(const std::string&, const std::string&, int, int, int, int, const std::string&, const std::string&,
                  const std::string&, const std::string&, const std::string&, bool, int) override {}
  void PutSGRADI(int, int, int, TDateTime, int, int, int) override {}
  void PutULIC(int, const std::string&, const std::string&, int) override {}
};

}  // namespace formatbank
