// The CAD1 writer: the table rows.
#include "formatbank/cad1_writer.h"

#include "formatbank/cad1_tables.h"
#include "formatbank/cad_table_row.h"

namespace formatbank {

// Turns typed calls into table rows of a CAD1 file. The constructor hands the CAD1 table
// structures to the base writer, so they are in place before a row can be written; the row methods
// then pass WriteRow a Cad1Table position and the values in field order.
TCAD1Writer::TCAD1Writer(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCadZemWriter(fileName, progress, errors) {
  UseCadTables(Cad1Tables());
}

// The save is started here because in a base destructor this class's part is already gone and
// virtual calls no longer reach it.
TCAD1Writer::~TCAD1Writer() noexcept { SaveWhenDestroyed(); }

void TCAD1Writer::PutIMOTI(int IDENT, int VIDT, int NTP, int VIDS, int NULIC, const std::string& ADDRNUM,
                           const std::string& NOMER1) {
  // The fourth value is VIDS, where a CAD2 row has MESTNOST; both are int, so a mix-up would
  // compile.
  WriteRow(cad1IMOTI, IDENT, VIDT, NTP, VIDS, NULIC, ADDRNUM, NOMER1);
}

void TCAD1Writer::PutSOBSTVENOST(int IDENT, int NOBEKT, const std::string& PERSON, int NVIDD, const std::string& DOCNOM,
                                 TDateTime DOCDATE, int DOCID1, int DOCID2, const std::string& DOCTOM,
                                 const std::string& DOCREG, const std::string& DOCDEL, const std::string& NOMAP) {
  // PutPERSONS wraps PERSON in Raw too, so a value is spelled alike in both tables; change them
  // together.
  WriteRow(cad1SOBSTVENOST, IDENT, NOBEKT, cad_row::Raw{PERSON}, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, DOCTOM, DOCREG,
           DOCDEL, NOMAP);
}

void TCAD1Writer::PutPERSONS(const std::string& PERSON, const std::string& NAME, int NSTATE, int ADDEKNM, int PCOD,
                             int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                             const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP,
                             bool FLAG) {
  WriteRow(cad1PERSONS, cad_row::Raw{PERSON}, NAME, NSTATE, cad_row::Eknm{ADDEKNM}, PCOD, NULIC, ADDRNUM, ADDRBLK,
           ADDRWH, ADDRET, ADDRAP, FLAG);
}

void TCAD1Writer::PutSGRADI(int IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1) {
  WriteRow(cad1SGRADI, IDENT, CONST, VFUNC, GOD, ET, ET1);
}

void TCAD1Writer::PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME) {
  WriteRow(cad1ULIC, NULIC, TYPE, NAME);
}

}  // namespace formatbank
