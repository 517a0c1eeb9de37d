// The CAD2 writer: records and control items with 64-bit contour numbers, and the table rows.
#include "formatbank/cad2_writer.h"

#include "formatbank/cad2_tables.h"
#include "formatbank/cad_table_row.h"

namespace formatbank {

// Writes CAD2 records, control items and table rows through the base writer. The constructor
// installs the CAD2 structures before a row can be written. Contours, texts and areas go to the
// base's Add helpers, the other CONTUR_ items straight into lines_, and table rows to WriteRow
// with a Cad2Table position. WriteRow receives the values by position, so their order has to stay
// that of cad2_tables.cpp. Items reach the output in the order of the calls as far as this class
// is concerned; it does no sorting of its own.
TCAD2Writer::TCAD2Writer(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCadZemWriter(fileName, progress, errors) {
  UseCadTables(Cad2Tables());
}

// Saving starts while this object is still a TCAD2Writer; noexcept means that an exception leaving
// the body would end the program.
TCAD2Writer::~TCAD2Writer() noexcept { SaveWhenDestroyed(); }

void TCAD2Writer::PutCONTUR(int type, std::int64_t number, double x, double y, const int* lines, int count) {
  AddContour(type, number, x, y, lines, count);
}

void TCAD2Writer::PutTEXT(int index, int second, double x, double y, double angle, const std::string& freeText,
                          const std::string& keyword, const std::string& word, const std::string& boundText,
                          std::int64_t number) {
  // Both text forms are passed on together with the number; the choice between free and bound text
  // is not made here.
  AddText(index, second, x, y, angle, freeText, keyword, word, boundText, number);
}

void TCAD2Writer::PutCONTURAREA(std::int64_t number, double area) { AddConturArea(number, area); }

void TCAD2Writer::PutCONTURNESTED(std::int64_t number, const std::int64_t* nested, int count) {
  // The keyword is the only difference from PutCONTURNEIGHBOURS: the contour's own number comes
  // first, then count numbers from the array, which must hold at least that many.
  NumberList(lines_, "CONTUR_NESTED", number, nested, count);
}

void TCAD2Writer::PutCONTURSURROUND(std::int64_t number, std::int64_t surrounding) {
  // One line with exactly two numbers, the contour first and the one around it second: 1001 within
  // 1000 gives CONTUR_SURROUND 1001 1000. Swapping them would reverse the relation.
  lines_.Text("CONTUR_SURROUND ").Int(number).Char(' ').Int(surrounding).EndLine();
}

void TCAD2Writer::PutCONTURNEIGHBOURS(std::int64_t number, const std::int64_t* neighbours, int count) {
  NumberList(lines_, "CONTUR_NEIGHBOURS", number, neighbours, count);
}

void TCAD2Writer::PutIMOTI(int IDENT, int VIDT, int NTP, int MESTNOST, int NULIC, const std::string& ADDRNUM,
                           const std::string& NOMER1) {
  // MESTNOST is fourth, where the CAD1 row has VIDS; VIDS moves to the SOBSTVENOST row.
  WriteRow(cad2IMOTI, IDENT, VIDT, NTP, MESTNOST, NULIC, ADDRNUM, NOMER1);
}

void TCAD2Writer::PutSOBSTVENOST(int IDENT, int NOBEKT, int VIDS, const std::string& PERSON, int NVIDD,
                                 const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, int DOCID2,
                                 const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL,
                                 const std::string& NOMAP, double PLDOC) {
  // PERSON goes as an ordinary string, without the Raw wrapper that the CAD1 writer uses, here and
  // in PutPERSONS alike.
  WriteRow(cad2SOBSTVENOST, IDENT, NOBEKT, VIDS, PERSON, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, DOCTOM, DOCREG, DOCDEL,
           NOMAP, PLDOC);
}

void TCAD2Writer::PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM,
                             int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                             const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP,
                             bool FLAG) {
  // The Eknm wrapper sets ADDEKNM apart from the plain int values around it; without it the code
  // would be passed as an ordinary number.
  WriteRow(cad2PERSONS, PERSON, SUBTYPE, NAME, NSTATE, cad_row::Eknm{ADDEKNM}, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH,
           ADDRET, ADDRAP, FLAG);
}

void TCAD2Writer::PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1) {
  WriteRow(cad2SGRADI, IDENT, CONST, VFUNC, GOD, ET, ET1);
}

void TCAD2Writer::PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME) {
  WriteRow(cad2ULIC, NULIC, TYPE, NAME);
}

void TCAD2Writer::PutZEMIMOTI(int IDENT, int KATEG, int NVAST) { WriteRow(cad2ZEMIMOTI, IDENT, KATEG, NVAST); }

void TCAD2Writer::PutOGRPIMO(int IDENT, int OGRP) { WriteRow(cad2OGRPIMO, IDENT, OGRP); }

void TCAD2Writer::PutSERVITUTI(int IDENT1, int IDENT2, int TYPE, double AREA, double WIDTH, const std::string& NOMDOC,
                               TDateTime DATEDOC, const std::string& IZDATEL) {
  // IDENT1 and IDENT2 are both int, as are AREA and WIDTH both double, so only the argument order
  // keeps them in their columns.
  WriteRow(cad2SERVITUTI, IDENT1, IDENT2, TYPE, AREA, WIDTH, NOMDOC, DATEDOC, IZDATEL);
}

void TCAD2Writer::PutMESTNOSTI(int MESTNOST, const std::string& NAME) { WriteRow(cad2MESTNOSTI, MESTNOST, NAME); }

void TCAD2Writer::PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP) {
  WriteRow(cad2CADRAJON, NOMRAJON, SCALE, IMERAJON, CODZAP);
}

void TCAD2Writer::PutREGCONTURI(std::int64_t PIDENT, int OTR, int NZASTR, int HZASTR, int IDCODMER, int CODZAP) {
  // PIDENT keeps its 64-bit type all the way into WriteRow; narrowing it to int would damage
  // 11-digit numbers.
  WriteRow(cad2REGCONTURI, PIDENT, OTR, NZASTR, HZASTR, IDCODMER, CODZAP);
}

void TCAD2Writer::PutCODMER(int IDCODMER, const std::string& IMEMER) { WriteRow(cad2CODMER, IDCODMER, IMEMER); }

void TCAD2Writer::PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, const std::string& IZDATEL) {
  WriteRow(cad2ZAPOVEDI, CODZAP, NOMZAP, DATAZAP, IZDATEL);
}

void TCAD2Writer::PutPRIMESTA(std::int64_t PRIDENT, std::int64_t PIDENT, int IIDENT, int STATUS,
                              const std::string& NOMDOC, TDateTime DATEDOC, const std::string& IZDATEL) {
  WriteRow(cad2PRIMESTA, PRIDENT, PIDENT, IIDENT, STATUS, NOMDOC, DATEDOC, IZDATEL);
}

void TCAD2Writer::PutREGRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP) {
  // Same values as PutCADRAJON; only the table position decides which of the two like-shaped
  // tables receives the row.
  WriteRow(cad2REGRAJON, NOMRAJON, SCALE, IMERAJON, CODZAP);
}

void TCAD2Writer::PutOTREGDANE(std::int64_t PIDENT, int IDENT) { WriteRow(cad2OTREGDANE, PIDENT, IDENT); }

void TCAD2Writer::PutSECHENIA(std::int64_t PIDENT, int IDENT, double PLOSHT) {
  WriteRow(cad2SECHENIA, PIDENT, IDENT, PLOSHT);
}

void TCAD2Writer::PutKATEGORIA(int POCHID, int KATEG) { WriteRow(cad2KATEGORIA, POCHID, KATEG); }

void TCAD2Writer::PutIMOTKATEG(int IDENT, int POCHID, int KATEG, double PLOSHT) {
  // IDENT and POCHID come first because they are the two referring fields of the structure; PLOSHT
  // is its only Real.
  WriteRow(cad2IMOTKATEG, IDENT, POCHID, KATEG, PLOSHT);
}

}  // namespace formatbank
