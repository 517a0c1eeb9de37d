// The CAD3 writer: records and floor lines, CONTUR_ items and table rows.
#include "formatbank/cad3_writer.h"

#include "formatbank/cad3_tables.h"
#include "formatbank/cad_record_text.h"
#include "formatbank/cad_table_row.h"

namespace formatbank {

namespace {

using cad_text::Token;

// The reader gives a direction that the record lacks as the integer marker.
bool MissingDirection(double direction) { return direction == kMissingReal || direction == kMissingIntAsReal; }

}  // namespace

// The base class gets the file name and both managers, and this class adds only the CAD3 form of
// the output. The record methods append text to lines_, while the table methods pass a table
// number and their values to WriteRow.
TCAD3Writer::TCAD3Writer(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCadZemWriter(fileName, progress, errors) {
  // Installs the templates before any Put method can run, since the row methods name their table
  // only by its Cad3Table number.
  UseCadTables(Cad3Tables());
}

// The save is started here, while the object is still a TCAD3Writer. In the base destructor this
// part would already be gone and virtual calls would no longer reach it. A class derived from this
// one has lost its own part by now in the same way. Being noexcept, the destructor would end the
// program if an exception left it.
TCAD3Writer::~TCAD3Writer() noexcept { SaveWhenDestroyed(); }

// Writes the record line and then the numbers of the contour's lines. The caller must supply count
// numbers behind lines.
void TCAD3Writer::PutCONTUR(int kind, const std::string& id, double x, double y, const int* lines, int count) {
  // The parameters come as x, y but the file takes y first. Kind 2, id A, x 10 and y 20 give the
  // line C 2 A 20.000 10.000 with a blank at its end.
  lines_.Text("C ").Int(kind).Char(' ');
  Token(lines_, id);
  lines_.Char(' ').Fixed(y, 3).Char(' ').Fixed(x, 3).Char(' ').EndLine();
  cad_text::LineNumbers(lines_, lines, count);
}

// Writes two lines on every path, the record and its text line, so that the reader finds the next
// record where it expects it.
void TCAD3Writer::PutTEXT(int index, int number, double x, double y, double direction, const std::string& text,
                          const std::string& kind, const std::string& field, const std::string& boundText,
                          const std::string& id) {
  // Here too y goes before x.
  lines_.Text("T ").Int(index).Char(' ').Int(number).Char(' ').Fixed(y, 3).Char(' ').Fixed(x, 3);
  // A missing direction is left out instead of written as its marker. It is the last value of the
  // line, so nothing after it changes place.
  if (!MissingDirection(direction)) lines_.Char(' ').Fixed(direction, 3);
  lines_.EndLine();
  // Free text wins: when it is given, kind, field, boundText and id are not written at all.
  if (!text.empty()) {
    WriteString(lines_, text);
    lines_.EndLine();
    return;
  }
  // Each part brings its own leading blank, so the line starts with one. Kind P, id 7 and field
  // NAME without a bound text give P 7 NAME. With id -10 and nothing else the line stays empty,
  // and two quotes are written in its place.
  std::string line;
  if (!kind.empty()) line += ' ' + kind;
  // The reader takes the bound text's tokens by place: before a field or a text the identifier
  // stands, "-10" too, and an empty one or an empty field as two quotes.
  if (!boundText.empty())
    line += ' ' + Token(id) + ' ' + Token(field) + ' ' + WriteString(boundText);
  else if (!field.empty())
    line += ' ' + Token(id) + ' ' + field;
  else if (!id.empty() && id != "-10")
    line += ' ' + id;
  // A text line of blanks would be skipped on reading, and the next record taken for it.
  lines_.Text(cad_text::Blank(line) ? std::string_view("\"\"") : std::string_view(line)).EndLine();
}

// The layout of the floor line comes from cad_text, as do those of the CONTUR_ items below.
void TCAD3Writer::PutETAJ(const std::string& building, int floor) { cad_text::Floor(lines_, building, floor); }

// The closing line names neither building nor floor, and this class does not note that a floor is
// open. The caller must pair this call with PutETAJ and put the records of the floor between them.
void TCAD3Writer::PutENDET() { lines_.push_back("END_ET"); }

void TCAD3Writer::PutCONTURAREA(const std::string& id, double area) { cad_text::ConturArea(lines_, id, area); }

// The caller must supply count identifiers behind ids. PutCONTURNEIGHBOURS uses the same list
// form, and only the keyword tells the two items apart.
void TCAD3Writer::PutCONTURNESTED(const std::string& id, const std::string* ids, int count) {
  cad_text::IdList(lines_, "CONTUR_NESTED", id, ids, count);
}

// Takes one surrounding contour, so it is written as a pair without a count.
void TCAD3Writer::PutCONTURSURROUND(const std::string& id, const std::string& surroundingId) {
  cad_text::IdPair(lines_, "CONTUR_SURROUND", id, surroundingId);
}

void TCAD3Writer::PutCONTURNEIGHBOURS(const std::string& id, const std::string* ids, int count) {
  cad_text::IdList(lines_, "CONTUR_NEIGHBOURS", id, ids, count);
}

// Like the row methods after it, passes the values in the field order of the table's template.
// VIDT, NTP, MESTNOST and NULIC are all ints, so the compiler would not notice two of them
// exchanged.
void TCAD3Writer::PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int NTP, int MESTNOST, int NULIC,
                                 const std::string& ADDRNUM, const std::string& NOMER1, int CODZAP, int ZACON) {
  WriteRow(cad3POZEMLIMOTI, IDENT, VIDT, NTP, MESTNOST, NULIC, ADDRNUM, NOMER1, CODZAP, ZACON);
}

void TCAD3Writer::PutPRAVA(const std::string& IDENT, std::int64_t VIDS, const std::string& PERSON, int NVIDD,
                           const std::string& DOCNOM, TDateTime DOCDATE, int DOCID1, double DOCID2,
                           const std::string& PARTIDA, const std::string& DOCTOM, const std::string& DOCREG,
                           const std::string& DOCDEL, int DOCIZD, double PLDOC, int PRAVOVID, TDateTime SROK,
                           const std::string& DOCIDENT) {
  // VIDS keeps its 64 bits on the way into the row; narrowing it to int would cut values that its
  // 13 places allow.
  WriteRow(cad3PRAVA, IDENT, VIDS, PERSON, NVIDD, DOCNOM, DOCDATE, DOCID1, DOCID2, PARTIDA, DOCTOM, DOCREG, DOCDEL,
           DOCIZD, PLDOC, PRAVOVID, SROK, DOCIDENT);
}

void TCAD3Writer::PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, int NSTATE, int ADDEKNM,
                             int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK,
                             const std::string& ADDRWH, const std::string& ADDRET, const std::string& ADDRAP, bool FLAG,
                             const std::string& SPERSON, int FIRMS, int FIRMREG, const std::string& FIRMPART,
                             const std::string& FIRMTOM, int FIRMASTR) {
  // ADDEKNM is the one value given in a wrapper. The separate type lets the row code tell it from
  // the plain ints around it, so dropping the wrapper would still compile but lose that
  // distinction.
  WriteRow(cad3PERSONS, PERSON, SUBTYPE, NAME, NSTATE, cad_row::Eknm{ADDEKNM}, PCOD, NULIC, ADDRNUM, ADDRBLK, ADDRWH,
           ADDRET, ADDRAP, FLAG, SPERSON, FIRMS, FIRMREG, FIRMPART, FIRMTOM, FIRMASTR);
}

void TCAD3Writer::PutSGRADI(const std::string& IDENT, int CONST, int VFUNC, TDateTime GOD, int ET, int ET1, int BRPOM,
                            int NULIC, const std::string& ADDRNUM, const std::string& ADDRBLK, int LEGAL,
                            const std::string& LEGALDATA, int DOCIZD, int CODZAP) {
  // ET, ET1, BRPOM and NULIC are four ints in a row, so their order here rests on the template of
  // SGRADI alone.
  WriteRow(cad3SGRADI, IDENT, CONST, VFUNC, GOD, ET, ET1, BRPOM, NULIC, ADDRNUM, ADDRBLK, LEGAL, LEGALDATA, DOCIZD,
           CODZAP);
}

void TCAD3Writer::PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME) {
  WriteRow(cad3ULIC, NULIC, TYPE, NAME);
}

void TCAD3Writer::PutMESTNOSTI(int MESTNOST, const std::string& NAME) { WriteRow(cad3MESTNOSTI, MESTNOST, NAME); }

void TCAD3Writer::PutZAPODOBR(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL) {
  // The date goes as a TDateTime, as the Date kind of DATAZAP asks, between the text and the
  // reference to IZDATELI.
  WriteRow(cad3ZAPODOBR, CODZAP, NOMZAP, DATAZAP, IZDATEL);
}

void TCAD3Writer::PutIZDATELI(int DOCIZD, const std::string& IME) { WriteRow(cad3IZDATELI, DOCIZD, IME); }

void TCAD3Writer::PutOGRPIMO(const std::string& IDENT, int OGRP) { WriteRow(cad3OGRPIMO, IDENT, OGRP); }

void TCAD3Writer::PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA,
                               double WIDTH, const std::string& NOMDOC, TDateTime DATEDOC, int IZDATEL) {
  // AREA and WIDTH go as doubles, which fits their Real kind; their three decimals are set in the
  // template.
  WriteRow(cad3SERVITUTI, IDENT1, IDENT2, TYPE, AREA, WIDTH, NOMDOC, DATEDOC, IZDATEL);
}

void TCAD3Writer::PutCADRAJON(int NOMRAJON, int SCALE, const std::string& IMERAJON, int CODZAP) {
  // SCALE goes as an int although its letter is N, in step with the Integer kind in the template.
  WriteRow(cad3CADRAJON, NOMRAJON, SCALE, IMERAJON, CODZAP);
}

void TCAD3Writer::PutAPARTS(const std::string& IDENT, int PREDN, int NULIC, const std::string& ADDRNUM,
                            const std::string& ADDRBLK, const std::string& ADDRWH, const std::string& ADDRET,
                            const std::string& ADDRAP, double PLDOC, int BRET, const std::string& DOPS, int CODZAP) {
  // The address parts from ADDRNUM to ADDRAP are all strings, and here too only their order ties
  // them to their fields.
  WriteRow(cad3APARTS, IDENT, PREDN, NULIC, ADDRNUM, ADDRBLK, ADDRWH, ADDRET, ADDRAP, PLDOC, BRET, DOPS, CODZAP);
}

}  // namespace formatbank
