// TBaseCAD4Reader: the reader of CAD4 files. To the CAD core it adds the CAD4 word lists, the
// header items EKATTE, CONTENTS, COMMENT and the three-part COORDTYPE, the layer names, the P, L,
// S, C and T records with their validity dates, the floor line ET, CONTUR_CONFLICT and the
// twenty-one tables. Its callbacks are abstract (TCAD4Reader gives them empty bodies); texts
// reach them in UTF-8, table rows with their zero-based line last.
#pragma once

#include <array>
#include <cstdint>

#include "formatbank/base_cad_reader.h"
#include "utils/state_val.h"

namespace formatbank {

// To use the reader, derive from it, implement the pure callbacks and call Execute. The base class
// drives the parse and comes back through the Check overrides, which read one item or record each
// and pass it to the matching Put callback. Callbacks run while the parse is under way, on the
// reader's own buffers, so they should copy what they want to keep.
class TBaseCAD4Reader : public TBaseCADReader {
public:
  // Passes its arguments to the base reader, then adds CONTENTS and COMMENT to the header symbols
  // and makes 4.0 the default version.
  TBaseCAD4Reader(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  ~TBaseCAD4Reader() override;

  // Parses the whole file and drives the callbacks; called once.
  void Execute();

protected:
  void InitHeaderWords() override;
  void InitControlWords() override;
  // A new header item has to be entered in several places that must agree: the word list,
  // headerSet_, the Cad4Header values, the handler table and the error codes.
  void ProcessHeader() override;
  // counts must have room for all Cad4Header items, as it is indexed by them; ProcessHeader
  // provides the array.
  void CheckHeaderElements(int* counts) override;
  void CheckCOORDTYPE() override;
  // Sets layerKind_ for the layer being opened; an unknown name is no error here but gives
  // kUnknownLayer.
  void CheckLayerName(const std::string& name) override;
  void CheckPOINT() override;
  // Ends by testing the symbol behind the last vertex, which ReadVertices has already fetched.
  void CheckLINE() override;
  void CheckSIGN() override;
  void CheckCONTUR() override;
  void CheckTEXT() override;
  // Calls PutET for a good line only and otherwise sets floorSkip_.
  void CheckET() override;
  void CheckCONTURCONFLICT() override;
  void PutTableData(int line) override;
  bool InitTableStructure(const std::string& table) override;
  // Not virtual: this and CheckCOMMENT are reached through the member pointers in the handler
  // table of ProcessHeader.
  void CheckCONTENTS();
  void CheckCOMMENT();

  // The record forms of the older dialects: CAD4 has its own, these are never called.
  using TBaseCADReader::PutCONTUR;
  using TBaseCADReader::PutCOORDTYPE;
  using TBaseCADReader::PutLINE;
  using TBaseCADReader::PutPOINT;
  using TBaseCADReader::PutSIGN;
  using TBaseCADReader::PutTEXT;
  // Two parameters against three in the CAD4 form below: these are separate overloads, so a
  // derived class that overrides this one receives nothing from CheckCOORDTYPE.
  void PutCOORDTYPE(int, const std::string&) override {}
  void PutPOINT(int, int, double, double, double, int, int, const std::string&) override {}
  void PutLINE(int, int, int, double, const LinePoint*, int, const std::string&) override {}
  void PutSIGN(int, int, double, double, double, int, const std::string&) override {}
  void PutCONTUR(int, int, double, double, const int*, int, const std::string&) override {}
  void PutTEXT(int, int, double, double, double, const std::string&, const std::string&, const std::string&,
               const std::string&, int, const std::string&) override {}

  // The name comes without its quotes and may be empty, which has then been reported as a warning.
  virtual void PutCOORDTYPE(int code, const std::string& name, const std::string& rest) = 0;
  virtual void PutCONTENTS(const std::string& contents) = 0;
  virtual void PutCOMMENT(const std::string& comment) = 0;
  // Optional fields the line did not give arrive as kMissingInt, kMissingReal, kNullDate or an
  // empty text, so test for these before calculating. This applies from z onwards; the first four
  // fields are required.
  virtual void PutPOINT(int index, int number, double x, double y, double z, int int1, double real1, double real2,
                        int int2, double real3, int int3, int int4, int int5, int int6, const std::string& text,
                        TDateTime birth, TDateTime death, const std::string& layer) = 0;
  // Called for faulty lines too, so even index and number can be missing marks. points refers to
  // the reader's vertex buffer, which the next L record overwrites; count may be 0, and points is
  // then not to be read.
  virtual void PutLINE(int index, int number, int kind, TDateTime birth, TDateTime death, double length,
                       const CAD4LinePoint* points, int count, const std::string& layer) = 0;
  // Called for accepted lines only. The scale is read as a double and narrowed to float.
  virtual void PutSIGN(int index, int number, double x, double y, double angle, float scale, TDateTime birth,
                       TDateTime death, const std::string& layer) = 0;
  // lines refers to the reader's own list of count numbers and must be copied if it is needed
  // after the call. birth and death are kNullDate when the line ends before them.
  virtual void PutCONTUR(int kind, const std::string& id, double x, double y, TDateTime birth, TDateTime death,
                         const int* lines, int count, const std::string& layer) = 0;
  // A bound text arrives as its keyword, third, fourth (unquoted) and second token.
  virtual void PutTEXT(int index, int number, double x, double y, float real1, TDateTime birth, TDateTime death,
                       double angle, const std::string& alignment, const std::string& text, const std::string& keyword,
                       const std::string& third, const std::string& fourth, const std::string& second,
                       const std::string& layer) = 0;
  // The identifiers come in the order of the file.
  virtual void PutCONTURCONFLICT(const std::string& id, const std::string& otherId) = 0;

  // VAVOD is the one row value passed as a StateVal and not as a plain type, unlike the bools DOP
  // in PutPRAVA and FLAG in PutPERSONS.
  virtual void PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int VIDTOLD, int VIDS, int NTP, int NTPOLD,
                              int MESTNOST, const std::string& PARTIDA, int ADDRCODE, const std::string& NOMER1,
                              const std::string& KVARTAL, const std::string& PARCEL, int GODCAD, int GODREG, int CODZAP,
                              int ZACON, int KAT, int NVAST, PartVals::StateVal<bool> VAVOD, TDateTime BEG_DATE,
                              TDateTime END_DATE, int line) = 0;
  // The last three dates have the same type, so a swap in an override compiles unnoticed. VIDS is
  // an int here but 64 bits wide in the CAD3 callback of this name.
  virtual void PutPRAVA(const std::string& IDENT, int VIDS, const std::string& PERSON, int DOCCOD, int DOCID1,
                        double DOCID2, double PLDOC, int PTYPE, int PRAVOVID, TDateTime SROK,
                        const std::string& DOCIDENT, bool DOP, TDateTime BEG_DATE, TDateTime END_DATE,
                        TDateTime END_TIME, int line) = 0;
  // NSTATE is a string here and an int in CAD3, and one ADDRCODE replaces the separate street and
  // number fields.
  virtual void PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, const std::string& NSTATE,
                          int ADDRCODE, const std::string& ADDR, const std::string& ADDRET, const std::string& ADDRAP,
                          bool FLAG, const std::string& SPERSON, const std::string& FIRMREG, TDateTime BEG_DATE,
                          TDateTime END_DATE, int line) = 0;
  // GOD is an int here, not a TDateTime as in CAD3, so code shared by the two readers has to
  // convert it.
  virtual void PutSGRADI(const std::string& IDENT, int VIDS, int CONST, int VFUNC, int VFUNCOLD, int GOD,
                         const std::string& PARTIDA, const std::string& NOMER1, int ET, int ET1, int BRPOM,
                         int ADDRCODE, int LEGAL, const std::string& LEGALDOC, TDateTime BEG_DATE, TDateTime END_DATE,
                         int line) = 0;
  virtual void PutAPARTS(const std::string& IDENT, const std::string& REM, int PREDN, int VIDS,
                         const std::string& PARTIDA, int ADDRCODE, const std::string& ADDRET, const std::string& ADDRAP,
                         double PLDOC, int BRET, const std::string& DOPS, TDateTime BEG_DATE, TDateTime END_DATE,
                         int line) = 0;
  virtual void PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, const std::string& EKATTE,
                       const std::string& GRAO, TDateTime BEG_DATE, TDateTime END_DATE, int line) = 0;
  // Holds the address parts that the CAD3 rows carry themselves, such as NULIC and ADDRNUM; the
  // rows of other tables give an ADDRCODE instead.
  virtual void PutADDRESS(int ADDRCODE, int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRSUB,
                          const std::string& ADDRBLK, const std::string& ADDRWH, TDateTime BEG_DATE, TDateTime END_DATE,
                          int line) = 0;
  virtual void PutMESTNOSTI(int MESTNOST, const std::string& NAME, TDateTime BEG_DATE, TDateTime END_DATE,
                            int line) = 0;
  virtual void PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, TDateTime BEG_DATE,
                           TDateTime END_DATE, int line) = 0;
  virtual void PutIZDATELI(int DOCIZD, const std::string& IME, TDateTime BEG_DATE, TDateTime END_DATE, int line) = 0;
  // The one table callback without BEG_DATE and END_DATE; it has a single REGDATE.
  virtual void PutHISTORY(const std::string& IDENT1, const std::string& IDENT2, int TYPE, TDateTime REGDATE,
                          int line) = 0;
  // Takes a DOCCOD where the CAD3 form has NOMDOC, DATEDOC and IZDATEL.
  virtual void PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA, double WIDTH,
                            int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE, int line) = 0;
  virtual void PutOGRPIMO(const std::string& IDENT, int TYPE, int DOCCOD, int DOCCOD1, int STATUS, TDateTime BEG_DATE,
                          TDateTime END_DATE, int line) = 0;
  virtual void PutDOCS(int DOCCOD, int DOCVID, const std::string& DOCNOM, TDateTime DOCDATE, const std::string& DOCTOM,
                       const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD, TDateTime BEG_DATE,
                       TDateTime END_DATE, int line) = 0;
  // Starts with the same four values as PutPODOTDELI, in the same order: OTDEL is an int, PODOTDEL
  // a string.
  virtual void PutGORIMOTI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL,
                           int AREA, TDateTime BEG_DATE, TDateTime END_DATE, int line) = 0;
  virtual void PutPODOTDELI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL,
                            int VT, int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO,
                            int DIAM, int ZAPAS, double DOCAREA, TDateTime BEG_DATE, TDateTime END_DATE, int line) = 0;
  virtual void PutREGCONTURI(const std::string& PIDENT, int OTR, int NZASTR, int HZASTR, int CODZAP, TDateTime BEG_DATE,
                             TDateTime END_DATE, int line) = 0;
  // PRIDENT is 64 bits wide; an override that declares it as int would not match this function,
  // which the override keyword turns into a build error.
  virtual void PutPRIMESTA(std::int64_t PRIDENT, const std::string& PIDENT, const std::string& IIDENT, int STATUS,
                           int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE, int line) = 0;
  virtual void PutOTREGDANE(const std::string& PIDENT, const std::string& IDENT, TDateTime BEG_DATE, TDateTime END_DATE,
                            int line) = 0;
  virtual void PutKATEGORIA(int POCHID, int KATEG, TDateTime BEG_DATE, TDateTime END_DATE, int line) = 0;
  // POCHID and KATEG are neighbouring ints in the same order as in PutKATEGORIA.
  virtual void PutIMOTKATEG(const std::string& IDENT, int POCHID, int KATEG, double PLOSHT, TDateTime BEG_DATE,
                            TDateTime END_DATE, int line) = 0;

private:
  // Reads the vertices of an L record up to the next record, after those already taken.
  void ReadVertices();
  // Takes the common vertices "number y x a1 a2 a3;" from the current line and the lines after
  // it, up to the first that is not one, exactly as ReadVertices would.
  void TakeCommonVertices();
  // Requires p < end. It is defined inline in the .cpp file, so it can be called from there only.
  const char* TakeCommonVertex(const char* p, const char* end);

  // Filled by both vertex paths and cleared at the start of each L record; kept as a member so
  // that its memory is reused.
  std::vector<CAD4LinePoint> vertices_;
};

}  // namespace formatbank
