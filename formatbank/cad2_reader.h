// TCAD2Reader: the CAD2 reader whose callbacks do nothing. A CAD2 import derives from it and
// overrides the callbacks it needs.
#pragma once

#include "formatbank/base_cad2_reader.h"
#include "formatbank/block_callbacks.h"

namespace formatbank {

// Gives the CAD2 callbacks empty bodies, so a value whose callback is not overridden is read and
// silently dropped. The record and control callbacks take the contour number as a 64-bit integer
// and end with a string. The table callbacks take the fields of their table in the order of
// Cad2Tables() and end with one more int. An importer should mark its own versions override: a
// parameter list that differs slightly would otherwise declare a new function, and the empty body
// here would still run.
class TCAD2Reader : public TBlockCallbacks<TBaseCAD2Reader> {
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
  // The pointer and the int after it belong together: an override may read only that many line
  // numbers.
  void PutCONTUR(int, std::int64_t, double, double, const int*, int, const std::string&) override {}
  void PutTEXT(int, int, double, double, double, const std::string&, const std::string&, const std::string&,
               const std::string&, std::int64_t, const std::string&) override {}
  void PutCONTURAREA(std::int64_t, double, const std::string&) override {}
  // The nested contours come as an array with its count, and are 64-bit like the contour number
  // itself.
  void PutCONTURNESTED(std::int64_t, const std::int64_t*, int, const std::string&) override {}
  void PutCONTURSURROUND(std::int64_t, std::int64_t, const std::string&) override {}
  void PutCONTURNEIGHBOURS(std::int64_t, const std::int64_t*, int, const std::string&) override {}

  void PutIMOTI(int, int, int, int, int, const std::string&, const std::string&, int) override {}
  // Fourteen field values, with VIDS third and PLDOC last, then the closing int.
  void PutSOBSTVENOST(int, int, int, const std::string&, int, const std::string&, TDateTime, int, int,
                      const std::string&, const std::string&, const std::string&, const std::string&, double,
                      int) override {}
  void PutPERSONS(const std::string&, int, const std::string&, int, int, int, int, const std::string&,
                  const std::string&, const std::string&, const std::string&, const std::string&, bool, int) override {}
  void PutSGRADI(int, int, int, TDateTime, int, int, int) override {}
  void PutULIC(int, const std::string&, const std::string&, int) override {}
  void PutZEMIMOTI(int, int, int, int) override {}
  void PutOGRPIMO(int, int, int) override {}
  void PutSERVITUTI(int, int, int, double, double, const std::string&, TDateTime, const std::string&, int) override {}
  void PutMESTNOSTI(int, const std::string&, int) override {}
  void PutCADRAJON(int, int, const std::string&, int, int) override {}
  // PIDENT alone is 64-bit here; the six values after it are plain int, so their order needs care
  // in an override.
  void PutREGCONTURI(std::int64_t, int, int, int, int, int, int) override {}
  void PutCODMER(int, const std::string&, int) override {}
  void PutZAPOVEDI(int, const std::string&, TDateTime, const std::string&, int) override {}
  // PRIDENT and PIDENT are both 64-bit and adjacent, so swapping them would not be caught by the
  // compiler.
  void PutPRIMESTA(std::int64_t, std::int64_t, int, int, const std::string&, TDateTime, const std::string&,
                   int) override {}
  void PutREGRAJON(int, int, const std::string&, int, int) override {}
  void PutOTREGDANE(std::int64_t, int, int) override {}
  void PutSECHENIA(std::int64_t, int, double, int) override {}
  void PutKATEGORIA(int, int, int) override {}
  void PutIMOTKATEG(int, int, int, double, int) override {}
};

}  // namespace formatbank
