// TCAD4Reader: the CAD4 reader whose callbacks do nothing. A CAD4 import derives from it and
// overrides the callbacks it needs.
#pragma once

#include "formatbank/base_cad4_reader.h"
#include "formatbank/block_callbacks.h"

namespace formatbank {

// Gives each CAD4 callback an empty body, so that an import overrides just those whose data it
// wants and drops the rest without notice. The base reader calls them as it meets records and
// table rows; nothing is stored or passed on here. The parameters of a table callback follow the
// fields of its CAD4 template in order, with one more int at the end. A derived class should mark
// its versions override: with one parameter type different, it would declare a new function and
// the empty body here would go on taking the data.
class TCAD4Reader : public TBlockCallbacks<TBaseCAD4Reader> {
public:
  using TBlockCallbacks::TBlockCallbacks;

protected:
  // The other forms of the record callbacks stay visible beside this dialect's.
  using TBlockCallbacks::PutCONTUR;
  using TBlockCallbacks::PutCONTURAREA;
  using TBlockCallbacks::PutCONTURNEIGHBOURS;
  using TBlockCallbacks::PutCONTURNESTED;
  using TBlockCallbacks::PutCONTURSURROUND;
  using TBlockCallbacks::PutCOORDTYPE;
  using TBlockCallbacks::PutLINE;
  using TBlockCallbacks::PutPOINT;
  using TBlockCallbacks::PutSIGN;
  using TBlockCallbacks::PutTEXT;
  // Override on these bodies makes the compiler check each one against the base reader, so a
  // changed signature there stops the build here.
  void PutEKATTE(int) override {}
  // One of the names that have other forms in the base. A declaration here hides those forms,
  // which is why the name also stands in the using list above.
  void PutCOORDTYPE(int, const std::string&, const std::string&) override {}
  void PutCONTENTS(const std::string&) override {}
  void PutCOMMENT(const std::string&) override {}
  // Has several ints and doubles next to each other. They convert into one another without an
  // error, so an override should copy this list exactly.
  void PutPOINT(int, int, double, double, double, int, double, double, int, double, int, int, int, int,
                const std::string&, TDateTime, TDateTime, const std::string&) override {}
  // The points come as a pointer followed by their count. An override should go by the count and
  // copy what it wants to keep, as nothing here promises that the points outlive the call.
  void PutLINE(int, int, int, TDateTime, TDateTime, double, const CAD4LinePoint*, int, const std::string&) override {}
  // The last number before the dates is a float, not a double; an override with double there would
  // not match.
  void PutSIGN(int, int, double, double, double, float, TDateTime, TDateTime, const std::string&) override {}
  // The identifier is text, and the line numbers come as a pointer and a count, as in the CAD3
  // writer's PutCONTUR. The two dates and the last string are what this form adds.
  void PutCONTUR(int, const std::string&, double, double, TDateTime, TDateTime, const int*, int,
                 const std::string&) override {}
  // Mixes float and double: the fifth parameter is a float and the number after the two dates a
  // double. Seven strings follow, which only their order tells apart.
  void PutTEXT(int, int, double, double, float, TDateTime, TDateTime, double, const std::string&, const std::string&,
               const std::string&, const std::string&, const std::string&, const std::string&,
               const std::string&) override {}
  // Carries a number and a string, while PutENDET carries nothing. An import that needs the floor
  // for the records in between must remember it from this call.
  void PutET(int, const std::string&) override {}
  void PutENDET() override {}
  void PutCONTURAREA(const std::string&, double, const std::string&) override {}
  // The identifiers come as a pointer and a count, followed by one more string that the CAD3 form
  // lacks. PutCONTURNEIGHBOURS has the same parameters.
  void PutCONTURNESTED(const std::string&, const std::string*, int, const std::string&) override {}
  void PutCONTURSURROUND(const std::string&, const std::string&, const std::string&) override {}
  void PutCONTURNEIGHBOURS(const std::string&, const std::string*, int, const std::string&) override {}
  void PutCONTURCONFLICT(const std::string&, const std::string&) override {}

  // VAVOD comes as a PartVals::StateVal of bool, while DOP in PutPRAVA and FLAG in PutPERSONS are
  // plain bools. An override must keep the wrapper type.
  void PutPOZEMLIMOTI(const std::string&, int, int, int, int, int, int, const std::string&, int, const std::string&,
                      const std::string&, const std::string&, int, int, int, int, int, int, PartVals::StateVal<bool>,
                      TDateTime, TDateTime, int) override {}
  // Three dates stand before the last int: BEG_DATE, END_DATE and the END_TIME field that only
  // PRAVA has.
  void PutPRAVA(const std::string&, int, const std::string&, int, int, double, double, int, int, TDateTime,
                const std::string&, bool, TDateTime, TDateTime, TDateTime, int) override {}
  void PutPERSONS(const std::string&, int, const std::string&, const std::string&, int, const std::string&,
                  const std::string&, const std::string&, bool, const std::string&, const std::string&, TDateTime,
                  TDateTime, int) override {}
  void PutSGRADI(const std::string&, int, int, int, int, int, const std::string&, const std::string&, int, int, int,
                 int, int, const std::string&, TDateTime, TDateTime, int) override {}
  void PutAPARTS(const std::string&, const std::string&, int, int, const std::string&, int, const std::string&,
                 const std::string&, double, int, const std::string&, TDateTime, TDateTime, int) override {}
  void PutULIC(int, const std::string&, const std::string&, const std::string&, const std::string&, TDateTime,
               TDateTime, int) override {}
  void PutADDRESS(int, int, int, const std::string&, const std::string&, const std::string&, const std::string&,
                  TDateTime, TDateTime, int) override {}
  void PutMESTNOSTI(int, const std::string&, TDateTime, TDateTime, int) override {}
  void PutZAPOVEDI(int, const std::string&, TDateTime, int, TDateTime, TDateTime, int) override {}
  void PutIZDATELI(int, const std::string&, TDateTime, TDateTime, int) override {}
  // Has a single date, since HISTORY lacks the BEG_DATE and END_DATE pair of the other tables.
  void PutHISTORY(const std::string&, const std::string&, int, TDateTime, int) override {}
  void PutSERVITUTI(const std::string&, const std::string&, int, double, double, int, TDateTime, TDateTime,
                    int) override {}
  void PutOGRPIMO(const std::string&, int, int, int, int, TDateTime, TDateTime, int) override {}
  void PutDOCS(int, int, const std::string&, TDateTime, const std::string&, const std::string&, const std::string&, int,
               TDateTime, TDateTime, int) override {}
  void PutGORIMOTI(const std::string&, const std::string&, int, const std::string&, int, TDateTime, TDateTime,
                   int) override {}
  // Ten ints in a row run from VT to ZAPAS, before the double for DOCAREA. Count them against the
  // template when overriding.
  void PutPODOTDELI(const std::string&, const std::string&, int, const std::string&, int, int, int, int, int, int, int,
                    int, int, int, double, TDateTime, TDateTime, int) override {}
  void PutREGCONTURI(const std::string&, int, int, int, int, TDateTime, TDateTime, int) override {}
  // The first parameter is 64 bits wide because PRIDENT has 11 places, more than a 32-bit int can
  // hold.
  void PutPRIMESTA(std::int64_t, const std::string&, const std::string&, int, int, TDateTime, TDateTime, int) override {
  }
  void PutOTREGDANE(const std::string&, const std::string&, TDateTime, TDateTime, int) override {}
  void PutKATEGORIA(int, int, TDateTime, TDateTime, int) override {}
  void PutIMOTKATEG(const std::string&, int, int, double, TDateTime, TDateTime, int) override {}

  // Callbacks of the import engine that a CAD4 file never reaches.
  virtual void PutEKNM(int) {}
  // These are declared virtual without override, so the compiler does not compare them with a base
  // function. They let an import shared with other formats override them on this class too.
  virtual void PutSCALE(int) {}
  virtual void PutPLANDATE(TDateTime) {}
  virtual void PutPLANNOMER(const std::string&) {}
  virtual void PutPLANSIGN(const std::string&) {}
};

}  // namespace formatbank
