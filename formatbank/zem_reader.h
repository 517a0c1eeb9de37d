// TZEMReader: the ZEM reader whose callbacks do nothing; importers derive from it and override
// the callbacks they need.
#pragma once

#include "formatbank/base_zem_reader.h"

namespace formatbank {

// Gives each table of a ZEM file an empty row callback, so a derived importer overrides just the
// ones it wants and what reaches the others is dropped. The parameters of a callback follow the
// fields of its table in zem_tables.cpp, in their order, with one int more at the end. The class
// adds no state of its own. With override the compiler refuses a signature that differs from the
// base's, so a change of a table's fields has to be made in the base, here and in the importers
// together.
class TZEMReader : public TPlanHeaderCallbacks<TBaseZEMReader> {
public:
  using TPlanHeaderCallbacks::TPlanHeaderCallbacks;

protected:
  // Eleven fields, twelve parameters: IDENT to NULIC are the eight ints, ADDRNUM and NOMER1 the
  // texts, DOCAREA the double, and the last int belongs to no field.
  void PutIMOTI(int, int, int, int, int, int, int, int, const std::string&, const std::string&, double, int) override {}
  // The int after the bool is SUBTYPE, a text of one character in the table: a coded text can
  // arrive as a number, so take the types from here and not from the field's kind.
  void PutPERSONS(const std::string&, const std::string&, int, int, int, int, const std::string&, const std::string&,
                  const std::string&, const std::string&, const std::string&, bool, int, const std::string&,
                  const std::string&, int) override {}
  void PutSOBSTVENOST(int, int, int, int, const std::string&, int, int, double, double, const std::string&,
                      const std::string&, const std::string&, TDateTime, TDateTime, int) override {}
  // KAT, WTYPE and TYPRAZP come as ints, PREMAH and ZAKON as texts. ZAKON, the last text, has no
  // field in versions 1, 3 and 4.
  void PutZEMIMOTI(int, int, int, int, int, const std::string&, const std::string&, bool, TDateTime, TDateTime, double,
                   double, const std::string&, const std::string&, int, const std::string&, int) override {}
  void PutDOCS(int, const std::string&, const std::string&, TDateTime, const std::string&, const std::string&,
               const std::string&, const std::string&, TDateTime, int) override {}
  void PutRESTRICTIONS(int, int, int, int, const std::string&, int, int, const std::string&, double, TDateTime,
                       int) override {}
  void PutDOGOVORI(int, int, int, int, const std::string&, int, TDateTime, TDateTime, double, TDateTime, int) override {
  }
  void PutACTS(int, int, int, int, int, const std::string&, TDateTime, TDateTime, int) override {}
  void PutSERV(int, int, int, int, int, int, int, double, double, int, TDateTime, int) override {}
  void PutIPOTEKI(int, int, int, int, int, int, double, int, double, TDateTime, const std::string&, const std::string&,
                  const std::string&, TDateTime, TDateTime, int) override {}
  void PutTEJESTI(int, int, int, int, int, double, const std::string&, TDateTime, TDateTime, int) override {}
  void PutOGR(int, int, int, int, int, int, const std::string&, TDateTime, TDateTime, int) override {}
  void PutHISTORY(int, int, int, int, int, int, int, TDateTime, int) override {}
  void PutMESTNOSTI(const std::string&, const std::string&, int) override {}
  void PutNISKINIVA(int, int, int, int, const std::string&, int, int, double, double, double, double, TDateTime,
                    int) override {}
  void PutPROTOCOL(int, int, int, int, int, TDateTime, int) override {}
  void PutREMARKS(int, int, int, const std::string&, int, const std::string&, int) override {}
  void PutDOCS1(int, int, int, int, const std::string&, int, int, double, double, const std::string&,
                const std::string&, const std::string&, TDateTime, TDateTime, int) override {}
  void PutIZDATELI(const std::string&, const std::string&, int) override {}
  void PutOPERATORI(int, const std::string&, int) override {}
  void PutPROTOCOL1(int, int, int, const std::string&, int, int, TDateTime, const std::string&, int, int) override {}
  void PutDOCTYPE(const std::string&, const std::string&, int) override {}
  void PutSGRADI(int, int, int, int, int, int, int, int, int) override {}
  void PutULIC(int, const std::string&, const std::string&, int) override {}
  void PutSKICI(int, int, int, int, TDateTime, int, int, const std::string&, int) override {}
  void PutPROMENI(int, int, int, int, int, const std::string&, TDateTime, int) override {}
  void PutGORIMOTI(int, int, int, const std::string&, int, const std::string&, double, int) override {}
  // VT to ZAPAS are ten ints in a row: the compiler cannot notice two of them swapped in an
  // override, so check the order against kPodotdeli.
  void PutPODOTDELI(int, const std::string&, int, const std::string&, int, int, int, int, int, int, int, int, int, int,
                    double, int) override {}
};

}  // namespace formatbank
