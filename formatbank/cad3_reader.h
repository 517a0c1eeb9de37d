// TCAD3Reader: the CAD3 reader whose callbacks do nothing. A CAD3 import derives from it and
// overrides the callbacks it needs.
#pragma once

#include "formatbank/base_cad3_reader.h"
#include "formatbank/block_callbacks.h"

namespace formatbank {

// Gives the CAD3 callbacks empty bodies, so data whose callback is not overridden is passed over
// without notice. Contours are identified by strings here, where the CAD2 reader uses 64-bit
// integers, and property identifiers in the tables are strings too. Record and CONTUR_ callbacks
// end with an extra string, table callbacks with an int. Some names are shared with CAD2 but not
// their parameters, so an override copied from a CAD2 import may not match; marking it override
// turns that into a compile error.
class TCAD3Reader : public TBlockCallbacks<TBaseCAD3Reader> {
public:
  using TBlockCallbacks::TBlockCallbacks;

protected:
  // The other forms of the record callbacks stay visible beside this dialect's.
  using TBlockCallbacks::PutCONTUR;
  using TBlockCallbacks::PutCONTURAREA;
  using TBlockCallbacks::PutCONTURNEIGHBOURS;
  using TBlockCallbacks::PutCONTURNESTED;
  using TBlockCallbacks::PutCONTURSURROUND;
  using TBlockCallbacks::PutTEXT;
  void PutEKATTE(int) override {}
  void PutCONTUR(int, const std::string&, double, double, const int*, int, const std::string&) override {}
  // The contour number is the fifth of six strings; being all of one type, they are told apart
  // only by position.
  void PutTEXT(int, int, double, double, double, const std::string&, const std::string&, const std::string&,
               const std::string&, const std::string&, const std::string&) override {}
  void PutET(int, const std::string&) override {}
  // Carries no values, so an override that needs those of the preceding PutET has to remember them
  // itself.
  void PutENDET() override {}
  void PutCONTURAREA(const std::string&, double, const std::string&) override {}
  // The array holds std::string objects, and the int after it gives how many may be read.
  void PutCONTURNESTED(const std::string&, const std::string*, int, const std::string&) override {}
  void PutCONTURSURROUND(const std::string&, const std::string&, const std::string&) override {}
  void PutCONTURNEIGHBOURS(const std::string&, const std::string*, int, const std::string&) override {}
  void PutPOZEMLIMOTI(const std::string&, int, int, int, int, const std::string&, const std::string&, int, int,
                      int) override {}
  // Two dates and two doubles occur in one row, so check positions, not just types, when
  // overriding.
  void PutPRAVA(const std::string&, std::int64_t, const std::string&, int, const std::string&, TDateTime, int, double,
                const std::string&, const std::string&, const std::string&, const std::string&, int, double, int,
                TDateTime, const std::string&, int) override {}
  // The first thirteen parameters are those of the CAD2 callback; the CAD3 additions follow the
  // bool.
  void PutPERSONS(const std::string&, int, const std::string&, int, int, int, int, const std::string&,
                  const std::string&, const std::string&, const std::string&, const std::string&, bool,
                  const std::string&, int, int, const std::string&, const std::string&, int, int) override {}
  void PutSGRADI(const std::string&, int, int, TDateTime, int, int, int, int, const std::string&, const std::string&,
                 int, const std::string&, int, int, int) override {}
  void PutULIC(int, const std::string&, const std::string&, int) override {}
  void PutMESTNOSTI(int, const std::string&, int) override {}
  void PutZAPODOBR(int, const std::string&, TDateTime, int, int) override {}
  void PutIZDATELI(int, const std::string&, int) override {}
  void PutOGRPIMO(const std::string&, int, int) override {}
  // Differs from CAD2 in the string identifiers and in the int after the date, where CAD2 passes
  // IZDATEL as text.
  void PutSERVITUTI(const std::string&, const std::string&, int, double, double, const std::string&, TDateTime, int,
                    int) override {}
  void PutCADRAJON(int, int, const std::string&, int, int) override {}
  void PutAPARTS(const std::string&, int, int, const std::string&, const std::string&, const std::string&,
                 const std::string&, const std::string&, double, int, const std::string&, int, int) override {}
};

}  // namespace formatbank
