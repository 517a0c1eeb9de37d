// The ZEM writer: table blocks and rows.
#include "formatbank/zem_writer.h"

#include "formatbank/cad_table_row.h"
#include "formatbank/zem_tables.h"

namespace formatbank {

// Turns typed values into rows of a ZEM file, with a Put method per table. The constructor loads
// the version 2 table definitions and template lines before rows are put. A Put method then hands
// its table number and values to the shared WriteRow; no column names go along, so argument
// position is the only link between a value and its field. Wrappers such as Quoted and Eknm give
// some integers a type of their own, so that WriteRow can tell them from plain int cells. The
// overloads that take a publisher code as text convert it first and then join the integer path.
TZemWriter::TZemWriter(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCadZemWriter(fileName, progress, errors) {
  // Set in the body, after the base class has been constructed, so nothing in the base constructor
  // may depend on these definitions.
  tables_ = ZemTables();
  templates_ = ZemTemplateLines();
}

// Declared able to throw, so an error raised while the writer is being destroyed can reach the
// caller. If that happens while another exception is unwinding the stack, the program terminates,
// so let the writer go out of scope on a normal path.
TZemWriter::~TZemWriter() noexcept(false) = default;

// The first eight values are all plain int, so two swapped arguments still compile and end up in
// each other's column.
void TZemWriter::PutIMOTI(int IDENT, int IDENTM, int IDENTI, int IDENTN, int VIDT, int NTP, int VIDS, int NULIC,
                          const std::string& ADDRNUM, const std::string& NOMER1, double DOCAREA) {
  WriteRow(zemIMOTI, IDENT, IDENTM, IDENTI, IDENTN, VIDT, NTP, VIDS, NULIC, ADDRNUM, NOMER1, DOCAREA);
}

void TZemWriter::PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                            int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                            const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, bool FLAG,
                            int SUBTYPE, const std::string& WNOMER, const std::string& ADDR) {
  // ADDEKNM goes through its own wrapper, Eknm, while PCOD and NULIC beside it stay plain
  // integers. Dropping a wrapper still compiles but changes the type that WriteRow receives.
  WriteRow(zemPERSONS, PERSON, NAME, NSTATE, cad_row::Eknm{ADDEKNM}, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH, ADDRET,
           ADDRAP, FLAG, cad_row::Quoted{SUBTYPE}, WNOMER, ADDR);
}

// Same parameter list as PutDOCS1; only the table number differs. ENDDATE comes before REGDATE
// here, the reverse of PutZEMIMOTI, and the compiler cannot catch a swap because both are
// TDateTime.
void TZemWriter::PutSOBSTVENOST(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                                int DOCI1, double DOCI2, double DOCAREA, const std::string& DATATYPE,
                                const std::string& WNOMER, const std::string& PTYPE, TDateTime ENDDATE,
                                TDateTime REGDATE) {
  WriteRow(zemSOBSTVENOST, IDENTM, IDENTI, IDENTN, NOBEKT, PERSON, DOCCOD, DOCI1, DOCI2, DOCAREA, DATATYPE, WNOMER,
           PTYPE, ENDDATE, REGDATE);
}

void TZemWriter::PutZEMIMOTI(int IDENTM, int IDENTI, int IDENTN, int KAT, int WTYPE, const std::string& MESTNOST,
                             const std::string& DATATYPE, bool VAVOD, TDateTime REGDATE, TDateTime ENDDATE,
                             double STOJNOST, double DANOCENKA, const std::string& PREMAH, const std::string& PROM,
                             int TYPRAZP, const std::string& ZAKON) {
  // These 16 values fill the widest row, equal to kZemMaxFields, so a further column here means
  // raising that constant too.
  WriteRow(zemZEMIMOTI, IDENTM, IDENTI, IDENTN, cad_row::Quoted{KAT}, cad_row::Quoted{WTYPE}, MESTNOST, DATATYPE, VAVOD,
           REGDATE, ENDDATE, STOJNOST, DANOCENKA, PREMAH, PROM, cad_row::Quoted{TYPRAZP}, ZAKON);
}

void TZemWriter::PutDOCS(int DOCCOD, const std::string& DOCVID, const std::string& DOCNOM, TDateTime DOCDATE,
                         const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD,
                         TDateTime REGDATE) {
  WriteRow(zemDOCS, DOCCOD, DOCVID, DOCNOM, DOCDATE, DOCTOM, DOCREG, DOCDEL, cad_row::Quoted{DOCIZD}, REGDATE);
}

// Serves callers that hold DOCIZD as text. ColumnInt gets the table and column name with the text,
// and its result selects the integer overload, which does the writing. The conversion finishes
// before the row is started.
void TZemWriter::PutDOCS(int DOCCOD, const std::string& DOCVID, const std::string& DOCNOM, TDateTime DOCDATE,
                         const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL,
                         const std::string& DOCIZD, TDateTime REGDATE) {
  PutDOCS(DOCCOD, DOCVID, DOCNOM, DOCDATE, DOCTOM, DOCREG, DOCDEL, ColumnInt(zemDOCS, "DOCIZD", DOCIZD), REGDATE);
}

// SROK is text here, unlike the BEGDATE and ENDDATE pair of PutDOGOVORI, so the caller supplies it
// already formatted.
void TZemWriter::PutRESTRICTIONS(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                                 int TYPE, const std::string& SROK, double AREA, TDateTime REGDATE) {
  WriteRow(zemRESTRICTIONS, IDENTM, IDENTI, IDENTN, NOBEKT, PERSON, DOCCOD, cad_row::Quoted{TYPE}, SROK, AREA, REGDATE);
}

void TZemWriter::PutDOGOVORI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                             TDateTime BEGDATE, TDateTime ENDDATE, double AREA, TDateTime REGDATE) {
  WriteRow(zemDOGOVORI, IDENTM, IDENTI, IDENTN, NOBEKT, PERSON, DOCCOD, BEGDATE, ENDDATE, AREA, REGDATE);
}

void TZemWriter::PutACTS(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, int DOCCOD, const std::string& NOTNOMER,
                         TDateTime NOTDATE, TDateTime REGDATE) {
  WriteRow(zemACTS, IDENTM, IDENTI, IDENTN, NOBEKT, DOCCOD, NOTNOMER, NOTDATE, REGDATE);
}

// Two parcel triples stand side by side, the 1 fields before the 2 fields. Exchanging them
// compiles and reverses the relation recorded.
void TZemWriter::PutSERV(int IDENTM1, int IDENTI1, int IDENTN1, int IDENTM2, int IDENTI2, int IDENTN2, int TYPE,
                         double AREA, double WIDTH, int DOCCOD, TDateTime REGDATE) {
  WriteRow(zemSERV, IDENTM1, IDENTI1, IDENTN1, IDENTM2, IDENTI2, IDENTN2, cad_row::Quoted{TYPE}, AREA, WIDTH, DOCCOD,
           REGDATE);
}

// LIHVA is an int between two doubles, so a fractional argument loses its fraction on the way in:
// 7.5 arrives as 7. PERSONK precedes PERSOND, both being strings.
void TZemWriter::PutIPOTEKI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, int TYPE, int DOCCOD, double SUMA,
                            int LIHVA, double TAKSA, TDateTime PADEJ, const std::string& PERSONK,
                            const std::string& PERSOND, const std::string& NOTNOMER, TDateTime NOTDATE,
                            TDateTime REGDATE) {
  WriteRow(zemIPOTEKI, IDENTM, IDENTI, IDENTN, NOBEKT, cad_row::Quoted{TYPE}, DOCCOD, SUMA, LIHVA, TAKSA, PADEJ,
           PERSONK, PERSOND, NOTNOMER, NOTDATE, REGDATE);
}

void TZemWriter::PutTEJESTI(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, int DOCCOD, double SUMA,
                            const std::string& NOTNOMER, TDateTime NOTDATE, TDateTime REGDATE) {
  WriteRow(zemTEJESTI, IDENTM, IDENTI, IDENTN, NOBEKT, DOCCOD, SUMA, NOTNOMER, NOTDATE, REGDATE);
}

void TZemWriter::PutOGR(int IDENTM, int IDENTI, int IDENTN, int TYPE, int DOCCOD, int DOCCOD1,
                        const std::string& STATUS, TDateTime REGDATE, TDateTime REGDATE1) {
  WriteRow(zemOGR, IDENTM, IDENTI, IDENTN, cad_row::Quoted{TYPE}, DOCCOD, DOCCOD1, STATUS, REGDATE, REGDATE1);
}

void TZemWriter::PutHISTORY(int IDENTM1, int IDENTI1, int IDENTN1, int IDENTM2, int IDENTI2, int IDENTN2, int TYPE,
                            TDateTime REGDATE) {
  // TYPE is passed plain here, whereas PutSERV, with the same two triples, wraps it in Quoted.
  WriteRow(zemHISTORY, IDENTM1, IDENTI1, IDENTN1, IDENTM2, IDENTI2, IDENTN2, TYPE, REGDATE);
}

void TZemWriter::PutMESTNOSTI(const std::string& MESTNOST, const std::string& IME) {
  WriteRow(zemMESTNOSTI, MESTNOST, IME);
}

void TZemWriter::PutNISKINIVA(int IDENTM, int IDENTI, int IDENTN, int TYPE, const std::string& MESTNOST, int NTP,
                              int KAT, double AREA, double STOJNOST, double DANOCENKA, double DOCAREA,
                              TDateTime REGDATE) {
  // NTP is wrapped here but plain in PutIMOTI: the wrapper belongs to the table's column, not to
  // the field name.
  WriteRow(zemNISKINIVA, IDENTM, IDENTI, IDENTN, cad_row::Quoted{TYPE}, MESTNOST, cad_row::Quoted{NTP},
           cad_row::Quoted{KAT}, AREA, STOJNOST, DANOCENKA, DOCAREA, REGDATE);
}

void TZemWriter::PutPROTOCOL(int IDENTM, int IDENTI, int IDENTN, int TYPE, int COD, TDateTime DATE) {
  WriteRow(zemPROTOCOL, IDENTM, IDENTI, IDENTN, cad_row::Quoted{TYPE}, cad_row::Quoted{COD}, DATE);
}

// TYPE is text and TYPE1 is an integer, so only the second needs the wrapper.
void TZemWriter::PutREMARKS(int IDENTM, int IDENTI, int IDENTN, const std::string& TYPE, int TYPE1,
                            const std::string& TEXT) {
  WriteRow(zemREMARKS, IDENTM, IDENTI, IDENTN, TYPE, cad_row::Quoted{TYPE1}, TEXT);
}

// Column for column the row of PutSOBSTVENOST, sent to another table; a change to one list does
// not carry over to the other.
void TZemWriter::PutDOCS1(int IDENTM, int IDENTI, int IDENTN, int NOBEKT, const std::string& PERSON, int DOCCOD,
                          int DOCI1, double DOCI2, double DOCAREA, const std::string& DATATYPE,
                          const std::string& WNOMER, const std::string& PTYPE, TDateTime ENDDATE, TDateTime REGDATE) {
  WriteRow(zemDOCS1, IDENTM, IDENTI, IDENTN, NOBEKT, PERSON, DOCCOD, DOCI1, DOCI2, DOCAREA, DATATYPE, WNOMER, PTYPE,
           ENDDATE, REGDATE);
}

void TZemWriter::PutIZDATELI(int DOCIZD, const std::string& IME) {
  // DOCIZD is wrapped just as in PutDOCS, so the code has the same form in both tables.
  WriteRow(zemIZDATELI, cad_row::Quoted{DOCIZD}, IME);
}

// Converts the code under this table's own column name, then calls the integer overload, as the
// text form of PutDOCS does.
void TZemWriter::PutIZDATELI(const std::string& DOCIZD, const std::string& IME) {
  PutIZDATELI(ColumnInt(zemIZDATELI, "DOCIZD", DOCIZD), IME);
}

void TZemWriter::PutOPERATORI(int COD, const std::string& IME) { WriteRow(zemOPERATORI, cad_row::Quoted{COD}, IME); }

// Extends the PutPROTOCOL row with PERSON ahead of TYPE, and with TIME and TNOMER after DATE. The
// time travels as text, apart from the TDateTime.
void TZemWriter::PutPROTOCOL1(int IDENTM, int IDENTI, int IDENTN, const std::string& PERSON, int TYPE, int COD,
                              TDateTime DATE, const std::string& TIME, int TNOMER) {
  WriteRow(zemPROTOCOL1, IDENTM, IDENTI, IDENTN, PERSON, cad_row::Quoted{TYPE}, cad_row::Quoted{COD}, DATE, TIME,
           cad_row::Quoted{TNOMER});
}

// COD is already a string here, so it goes through unwrapped, unlike the integer COD of
// PutOPERATORI.
void TZemWriter::PutDOCTYPE(const std::string& COD, const std::string& IME) { WriteRow(zemDOCTYPE, COD, IME); }

void TZemWriter::PutSGRADI(int IDENTM, int IDENTI, int IDENTN, int CONST, int FUNC, int GOD, int ET, int ET1) {
  WriteRow(zemSGRADI, IDENTM, IDENTI, IDENTN, CONST, FUNC, GOD, ET, ET1);
}

void TZemWriter::PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME) {
  WriteRow(zemULIC, NULIC, TYPE, NAME);
}

// The third value is IZGOTVIL, not the IDENTN that follows IDENTM and IDENTI in most other tables.
// Passing a usual parcel triple would compile and shift a parcel part into it.
void TZemWriter::PutSKICI(int IDENTM, int IDENTI, int IZGOTVIL, int NOMER, TDateTime DATE, int BROJ, int COD,
                          const std::string& DATATYPE) {
  WriteRow(zemSKICI, IDENTM, IDENTI, IZGOTVIL, cad_row::Quoted{NOMER}, DATE, BROJ, cad_row::Quoted{COD}, DATATYPE);
}

void TZemWriter::PutPROMENI(int IDENTM, int IDENTI, int IDENTN, int TYPE, int DOCCOD, const std::string& NEWCOD,
                            TDateTime REGDATE) {
  WriteRow(zemPROMENI, IDENTM, IDENTI, IDENTN, cad_row::Quoted{TYPE}, DOCCOD, NEWCOD, REGDATE);
}

void TZemWriter::PutGORIMOTI(int IDENTM, int IDENTI, int IDENTN, const std::string& DL, int OTDEL,
                             const std::string& PODOTDEL, double AREA) {
  WriteRow(zemGORIMOTI, IDENTM, IDENTI, IDENTN, DL, OTDEL, PODOTDEL, AREA);
}

// Begins with a single IDENT where PutGORIMOTI has a triple, then shares its DL, OTDEL, PODOTDEL
// order. Ten plain integers follow, VT to ZAPAS, with no type difference to reveal a misplaced
// one.
void TZemWriter::PutPODOTDELI(int IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL, int VT,
                              int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO, int DIAM,
                              int ZAPAS, double DOCAREA) {
  WriteRow(zemPODOTDELI, IDENT, DL, OTDEL, PODOTDEL, VT, VIDGORA, VIDPOD, PROIZHOD, PREDNA, DVID, WASR, WISO, DIAM,
           ZAPAS, DOCAREA);
}

}  // namespace formatbank
