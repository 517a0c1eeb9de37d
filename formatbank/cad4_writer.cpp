// The CAD4 writer: header items, records, floor lines, contour relations and table rows.
#include "formatbank/cad4_writer.h"

#include "formatbank/cad4_tables.h"
#include "formatbank/cad_record_text.h"
#include "formatbank/cad_table_row.h"
#include "formatbank/date_time.h"

#include <cstdint>
#include <type_traits>

namespace formatbank {

namespace {

using Entry = TWriterOutput::Entry;

// The values of a record, each after the gap; a missing number is written as its marker.
[[gnu::always_inline]] inline void Value(Entry& out, TDateTime date) {
  // The marker holds the first of two dates in place: an empty birth before a set death comes out
  // as 0 and then the date, so the death is not read as the birth.
  if (date == kNullDate)
    out.Char('0');
  else
    out.Date(date);
}

// Appending to a piece gives back the piece that follows, so the result has to be carried on; a
// dropped result loses the place reached.
template <class Piece>
[[gnu::always_inline]] inline auto Number(Piece piece, int value) {
  return piece.Int(value);
}
// Also takes float values such as the scale of PutSIGN: float to double is a promotion, which
// overload resolution prefers to the conversion to int, so the fraction is kept.
template <class Piece>
[[gnu::always_inline]] inline auto Number(Piece piece, double value) {
  return piece.Fixed(value, 3);
}

// Ends the recursion below: with no values left, the piece comes back with everything appended so
// far. It stands first because the variadic overload calls it.
template <class Piece, std::size_t N>
[[gnu::always_inline]] inline Piece SpacedInto(Piece piece, const char (&)[N]) {
  return piece;
}
// Appends the gap and the first value, then recurses on the rest, so the values land left to right
// and the gap also stands before the first one. With two blanks as the gap, 7 and 12 become "  7
// 12".
template <class Piece, std::size_t N, class First, class... Rest>
[[gnu::always_inline]] inline auto SpacedInto(Piece piece, const char (&gap)[N], First first, Rest... rest) {
  return SpacedInto(Number(piece.Text(gap), first), gap, rest...);
}

// The blanks and marks of a vertex, " N  Y  X  a  b  c; ", and the most a vertex takes.
constexpr std::size_t kVertexMarks = 13;
// Four integers (the number and three attributes), two reals (Y and X) and 13 marks: one leading
// blank, five gaps of two, and the "; " at the end. A field or blank added to the vertex in
// PutLINE has to be counted here too, because the room is checked only once per vertex.
constexpr std::size_t kPointRoom = 4 * number_text::kIntRoom + 2 * number_text::kRealRoom + kVertexMarks;
// "  a  b  " with the digits of single-digit attributes or-ed in.
constexpr std::uint64_t kTwoDigitGaps = 0x2020'3020'2030'2020ULL;
// Counted from the lowest byte, the two '0' characters (0x30) are bytes 2 and 5, hence bits 16 and
// 40. Or-ing a value from 0 to 9 into 0x30 gives its digit; a larger one would spoil the
// character. The first attribute comes out first only when the low byte is stored first.
constexpr int kFirstDigitBit = 16, kSecondDigitBit = 40;

// Everything but int gets the room of a real, float included.
template <class T>
constexpr std::size_t kRoomOf = std::is_same_v<T, int> ? number_text::kIntRoom : number_text::kRealRoom;

// Numbers are written as one piece, with room checked once.
template <std::size_t N, class... Values>
[[gnu::always_inline]] inline void Spaced(Entry& out, const char (&gap)[N], const Values&... values) {
  // One value that is not arithmetic sends the whole pack through Value, which takes dates. The
  // record writers therefore pass numbers and dates in separate calls.
  if constexpr ((std::is_arithmetic_v<Values> && ...)) {
    // N counts the closing null of the literal, so N - 1 is the length of the gap, added once per
    // value. The six numbers of PutSIGN with a gap of two take 12 characters, two integer rooms
    // and four real rooms.
    out.Put<((N - 1 + kRoomOf<Values>)+...)>([&](auto piece) { return SpacedInto(piece, gap, values...).End(); });
  } else {
    ((out.Text(gap), Value(out, values)), ...);
  }
}

}  // namespace

TCAD4Writer::TCAD4Writer(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
    : TBaseCadZemWriter(fileName, progress, errors) {
  // The rows below name their table by its Cad4Table value, so the enum and the definitions from
  // Cad4Tables must stay in the same order. The tables are set here, before a caller can write a
  // row.
  UseCadTables(Cad4Tables());
}

// Saving starts here and not in the base destructor because virtual calls made during it still
// reach this class's overrides; once this body has ended, they would resolve to the base. The
// destructor is noexcept, so an exception leaving it would end the program.
TCAD4Writer::~TCAD4Writer() noexcept { SaveWhenDestroyed(); }

std::string TCAD4Writer::TableWriteStateBool(const PartVals::StateVal<bool>& value) {
  // Emptiness is tested before the value is read, which keeps "not known" apart from false: only a
  // set value goes through TableWriteBool.
  return value.IsEmpty() ? std::string() : TableWriteBool(value.Value());
}

// Follows the same rule as Value, but returns a string where Value writes straight into an entry.
std::string TCAD4Writer::WriteGraphDate(TDateTime date) { return date == kNullDate ? "0" : FormatDate(date); }

void TCAD4Writer::PutCOORDTYPE(int code, const std::string& name, const std::string& rest) {
  Entry out(lines_);
  out.Text("COORDTYPE ");
  // Spaced puts its gap before the code as well, so code 5 gives "COORDTYPE  5," with two blanks
  // after the keyword.
  Spaced(out, " ", code);
  out.Char(',');
  WriteString(out, name);
  // The rest goes out as given, without WriteString. When it is empty its comma is dropped too,
  // and the line ends after the name.
  if (!rest.empty()) out.Char(',').Text(rest);
  out.EndLine();
}

// The contents go out through plain Text, whereas PutCOMMENT passes its string through
// WriteString.
void TCAD4Writer::PutCONTENTS(const std::string& contents) { lines_.Text("CONTENTS ").Text(contents).EndLine(); }

void TCAD4Writer::PutCOMMENT(const std::string& comment) {
  Entry out(lines_);
  out.Text("COMMENT ");
  WriteString(out, comment);
  out.EndLine();
}

void TCAD4Writer::PutPOINT(int index, int number, double x, double y, double z, int int1, double real1, double real2,
                           int int2, double real3, int int3, int int4, int int5, int int6, const std::string& text,
                           TDateTime birth, TDateTime death) {
  Entry out(lines_);
  out.Char('P');
  // The parameters come as x, y but the record holds y first; the sign, contour, text and vertex
  // records swap them in the same way. All 14 values are numbers, so they go out as one piece.
  Spaced(out, "  ", index, number, y, x, z, int1, real1, real2, int2, real3, int3, int4, int5, int6);
  // The text is written without a test for emptiness, since the two dates come after it.
  out.Char(' ').Quoted(text);
  Spaced(out, " ", birth, death);
  out.EndLine();
}

// Writes a heading line and then the vertices, all through one entry. With a count of zero the
// loop does not run and points is not read.
void TCAD4Writer::PutLINE(int index, int number, int kind, TDateTime birth, TDateTime death, double length,
                          const CAD4LinePoint* points, int count) {
  Entry out(lines_);
  out.Char('L');
  // The index has a gap of one blank here, while the P and S records put two before theirs.
  Spaced(out, " ", index);
  Spaced(out, "  ", number, kind);
  Spaced(out, " ", birth, death);
  out.Char(' ');
  // The length goes through WriteDouble and not through Spaced, so it does not take the Fixed form
  // of the coordinates.
  WriteDouble(out, length);
  out.EndLine();
  for (int i = 0; i < count; ++i) {
    // Starts a new line before vertices 3, 6, 9 and so on, counted from 0, so seven vertices make
    // lines of 3, 3 and 1. The test i > 0 avoids a blank line after the heading, and six vertices
    // leave no empty line at the end.
    if (i > 0 && i % 3 == 0) out.Text("\r\n");
    const CAD4LinePoint& p = points[i];
    // Each number in the form of a record's numbers, a blank and the value, after the blank that joins it.
    out.Put<kPointRoom>([&p](auto piece) {
      // Both branches below continue from this place, so number, Y and X are written by the same
      // code whichever is taken.
      const auto place = SpacedInto(piece.Char(' ').Int(p.Number), "  ", p.Y, p.X);
      // Attributes are mostly single digits: the gaps and the first two as one word.
      const auto a = static_cast<unsigned>(p.Attr1), b = static_cast<unsigned>(p.Attr2),
                 c = static_cast<unsigned>(p.Attr3);
      // An or is never smaller than any of its operands, so a result below 10 proves each
      // attribute is below 10. A negative attribute turns into a huge unsigned value and fails the
      // test. Some single digits fail as well, such as 8 and 2, whose or is 10; they only take the
      // slower way. Widening to 64 bits has to come before the shift by 40, which a 32-bit value
      // could not take.
      if ((a | b | c) < 10)
        return place.Word(kTwoDigitGaps | std::uint64_t{a} << kFirstDigitBit | std::uint64_t{b} << kSecondDigitBit)
            .Char(static_cast<char>('0' + c))
            .Text("; ")
            .End();
      // Must give the same text as the branch above: attributes 1, 2 and 3 end as "  1  2  3; "
      // either way.
      return SpacedInto(place, "  ", p.Attr1, p.Attr2, p.Attr3).Text("; ").End();
    });
  }
  // Closes the last line of vertices, since the loop writes breaks only between lines.
  out.EndLine();
}

void TCAD4Writer::PutSIGN(int index, int number, double x, double y, double angle, float scale, TDateTime birth,
                          TDateTime death) {
  Entry out(lines_);
  out.Char('S');
  // The order is y, x, angle, scale; the four share one type after promotion, so a swap here would
  // compile without a word.
  Spaced(out, "  ", index, number, y, x, angle, scale);
  Spaced(out, " ", birth, death);
  out.EndLine();
}

void TCAD4Writer::PutCONTUR(int kind, const std::string& id, double x, double y, TDateTime birth, TDateTime death,
                            const int* lines, int count) {
  {
    // The inner block ends this entry before LineNumbers starts adding to the same lines_.
    Entry out(lines_);
    out.Char('C');
    Spaced(out, "  ", kind);
    out.Char(' ');
    // The identifier is text, so it splits the numbers into two Spaced calls, one for the kind
    // before it and one for the coordinates after it.
    cad_text::Token(out, id);
    Spaced(out, "  ", y, x);
    Spaced(out, " ", birth, death);
    out.EndLine();
  }
  cad_text::LineNumbers(lines_, lines, count);
}

// Makes two lines through one entry: the heading, ending with the alignment, and the text line,
// which is written in every case.
void TCAD4Writer::PutTEXT(int index, int number, double x, double y, float real1, TDateTime birth, TDateTime death,
                          double angle, const std::string& alignment, const std::string& text, const std::string& part1,
                          const std::string& part2, const std::string& part3, const std::string& part4) {
  Entry out(lines_);
  out.Char('T');
  Spaced(out, "  ", index, number, y, x, real1);
  Spaced(out, " ", birth, death);
  Spaced(out, "  ", angle);
  out.Char(' ').Text(alignment).EndLine();
  // Free text wins: when it is present, the four parts are ignored. Part4 is tested with empty()
  // and not Blank because it is written in quotes, so even a part4 of blanks leaves something
  // visible on the line.
  if (!text.empty()) {
    out.Quoted(text);
  } else if (cad_text::Blank(part1) && cad_text::Blank(part2) && cad_text::Blank(part3) && part4.empty()) {
    // A text line of blanks would be skipped on reading, and the next record taken for it.
    out.Text("\"\"");
  } else {
    // With parts A, -10, B and a part4 of m, the line holds A, -10 and B, each after a blank, and
    // then m in quotes.
    if (!part1.empty()) out.Char(' ').Text(part1);
    // The second token is written even when it is "-10": left out, the third would take its place.
    out.Char(' ').Text(part2);
    if (!part3.empty()) out.Char(' ').Text(part3);
    // Being last, part4 can be left out without moving another token.
    if (!part4.empty()) out.Char(' ').Quoted(part4);
  }
  out.EndLine();
}

void TCAD4Writer::PutETAJ(const std::string& name, int number) { cad_text::Floor(lines_, name, number); }

// A fixed line without values, so it is added whole and needs no entry.
void TCAD4Writer::PutENDET() { lines_.push_back("END_ET"); }

void TCAD4Writer::PutCONTURAREA(const std::string& id, double area) { cad_text::ConturArea(lines_, id, area); }

// The owning contour comes first and then count identifiers from the array; PutCONTURNEIGHBOURS
// has the same shape under its own keyword.
void TCAD4Writer::PutCONTURNESTED(const std::string& id, const std::string* ids, int count) {
  cad_text::IdList(lines_, "CONTUR_NESTED", id, ids, count);
}

// Relates exactly one other contour, so it writes a pair and not a list.
void TCAD4Writer::PutCONTURSURROUND(const std::string& id, const std::string& surroundingId) {
  cad_text::IdPair(lines_, "CONTUR_SURROUND", id, surroundingId);
}

void TCAD4Writer::PutCONTURNEIGHBOURS(const std::string& id, const std::string* ids, int count) {
  cad_text::IdList(lines_, "CONTUR_NEIGHBOURS", id, ids, count);
}

// Writes one line for the pair in the order given; the reverse pair is not added.
void TCAD4Writer::PutCONTURCONFLICT(const std::string& id, const std::string& otherId) {
  cad_text::IdPair(lines_, "CONTUR_CONFLICT", id, otherId);
}

void TCAD4Writer::PutPOZEMLIMOTI(const std::string& IDENT, int VIDT, int VIDTOLD, int VIDS, int NTP, int NTPOLD,
                                 int MESTNOST, const std::string& PARTIDA, int ADDRCODE, const std::string& NOMER1,
                                 const std::string& KVARTAL, const std::string& PARCEL, int GODCAD, int GODREG,
                                 int CODZAP, int ZACON, int KAT, int NVAST, PartVals::StateVal<bool> VAVOD,
                                 TDateTime BEG_DATE, TDateTime END_DATE) {
  // Values go in the order of the table's columns. Many neighbours are plain int, so two swapped
  // by mistake still compile and land in each other's column. VAVOD is the optional boolean here
  // and may be empty.
  WriteRow(cad4POZEMLIMOTI, IDENT, VIDT, VIDTOLD, VIDS, NTP, NTPOLD, MESTNOST, PARTIDA, ADDRCODE, NOMER1, KVARTAL,
           PARCEL, GODCAD, GODREG, CODZAP, ZACON, KAT, NVAST, VAVOD, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutPRAVA(const std::string& IDENT, int VIDS, const std::string& PERSON, int DOCCOD, int DOCID1,
                           double DOCID2, double PLDOC, int PTYPE, int PRAVOVID, TDateTime SROK,
                           const std::string& DOCIDENT, bool DOP, TDateTime BEG_DATE, TDateTime END_DATE,
                           TDateTime END_TIME) {
  // END_TIME follows the BEG_DATE and END_DATE pair that closes the other rows, HISTORY excepted.
  // DOP is a plain bool and so has no empty state, unlike VAVOD.
  WriteRow(cad4PRAVA, IDENT, VIDS, PERSON, DOCCOD, DOCID1, DOCID2, PLDOC, PTYPE, PRAVOVID, SROK, DOCIDENT, DOP,
           BEG_DATE, END_DATE, END_TIME);
}

void TCAD4Writer::PutPERSONS(const std::string& PERSON, int SUBTYPE, const std::string& NAME, const std::string& NSTATE,
                             int ADDRCODE, const std::string& ADDR, const std::string& ADDRET,
                             const std::string& ADDRAP, bool FLAG, const std::string& SPERSON,
                             const std::string& FIRMREG, TDateTime BEG_DATE, TDateTime END_DATE) {
  // The three address strings ADDR, ADDRET and ADDRAP stand side by side with one type, so only
  // their order tells them apart.
  WriteRow(cad4PERSONS, PERSON, SUBTYPE, NAME, NSTATE, ADDRCODE, ADDR, ADDRET, ADDRAP, FLAG, SPERSON, FIRMREG, BEG_DATE,
           END_DATE);
}

void TCAD4Writer::PutSGRADI(const std::string& IDENT, int VIDS, int CONST, int VFUNC, int VFUNCOLD, int GOD,
                            const std::string& PARTIDA, const std::string& NOMER1, int ET, int ET1, int BRPOM,
                            int ADDRCODE, int LEGAL, const std::string& LEGALDOC, TDateTime BEG_DATE,
                            TDateTime END_DATE) {
  WriteRow(cad4SGRADI, IDENT, VIDS, CONST, VFUNC, VFUNCOLD, GOD, PARTIDA, NOMER1, ET, ET1, BRPOM, ADDRCODE, LEGAL,
           LEGALDOC, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutAPARTS(const std::string& IDENT, const std::string& REM, int PREDN, int VIDS,
                            const std::string& PARTIDA, int ADDRCODE, const std::string& ADDRET,
                            const std::string& ADDRAP, double PLDOC, int BRET, const std::string& DOPS,
                            TDateTime BEG_DATE, TDateTime END_DATE) {
  WriteRow(cad4APARTS, IDENT, REM, PREDN, VIDS, PARTIDA, ADDRCODE, ADDRET, ADDRAP, PLDOC, BRET, DOPS, BEG_DATE,
           END_DATE);
}

void TCAD4Writer::PutULIC(int NULIC, const std::string& TYPE, const std::string& NAME, const std::string& EKATTE,
                          const std::string& GRAO, TDateTime BEG_DATE, TDateTime END_DATE) {
  WriteRow(cad4ULIC, NULIC, TYPE, NAME, EKATTE, GRAO, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutADDRESS(int ADDRCODE, int PCOD, int NULIC, const std::string& ADDRNUM, const std::string& ADDRSUB,
                             const std::string& ADDRBLK, const std::string& ADDRWH, TDateTime BEG_DATE,
                             TDateTime END_DATE) {
  WriteRow(cad4ADDRESS, ADDRCODE, PCOD, NULIC, ADDRNUM, ADDRSUB, ADDRBLK, ADDRWH, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutMESTNOSTI(int MESTNOST, const std::string& NAME, TDateTime BEG_DATE, TDateTime END_DATE) {
  WriteRow(cad4MESTNOSTI, MESTNOST, NAME, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutZAPOVEDI(int CODZAP, const std::string& NOMZAP, TDateTime DATAZAP, int IZDATEL, TDateTime BEG_DATE,
                              TDateTime END_DATE) {
  WriteRow(cad4ZAPOVEDI, CODZAP, NOMZAP, DATAZAP, IZDATEL, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutIZDATELI(int DOCIZD, const std::string& IME, TDateTime BEG_DATE, TDateTime END_DATE) {
  WriteRow(cad4IZDATELI, DOCIZD, IME, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutHISTORY(const std::string& IDENT1, const std::string& IDENT2, int TYPE, TDateTime REGDATE) {
  // Carries the single date REGDATE in place of a BEG_DATE and END_DATE pair.
  WriteRow(cad4HISTORY, IDENT1, IDENT2, TYPE, REGDATE);
}

void TCAD4Writer::PutSERVITUTI(const std::string& IDENT1, const std::string& IDENT2, int TYPE, double AREA,
                               double WIDTH, int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE) {
  // AREA and WIDTH are neighbouring doubles; their order alone tells them apart.
  WriteRow(cad4SERVITUTI, IDENT1, IDENT2, TYPE, AREA, WIDTH, DOCCOD, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutOGRPIMO(const std::string& IDENT, int TYPE, int DOCCOD, int DOCCOD1, int STATUS,
                             TDateTime BEG_DATE, TDateTime END_DATE) {
  WriteRow(cad4OGRPIMO, IDENT, TYPE, DOCCOD, DOCCOD1, STATUS, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutDOCS(int DOCCOD, int DOCVID, const std::string& DOCNOM, TDateTime DOCDATE,
                          const std::string& DOCTOM, const std::string& DOCREG, const std::string& DOCDEL, int DOCIZD,
                          TDateTime BEG_DATE, TDateTime END_DATE) {
  WriteRow(cad4DOCS, DOCCOD, DOCVID, DOCNOM, DOCDATE, DOCTOM, DOCREG, DOCDEL, DOCIZD, BEG_DATE, END_DATE);
}

// AREA is an int here but a double in PutSERVITUTI, so a fractional argument loses its fraction at
// the call.
void TCAD4Writer::PutGORIMOTI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL,
                              int AREA, TDateTime BEG_DATE, TDateTime END_DATE) {
  WriteRow(cad4GORIMOTI, IDENT, DL, OTDEL, PODOTDEL, AREA, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutPODOTDELI(const std::string& IDENT, const std::string& DL, int OTDEL, const std::string& PODOTDEL,
                               int VT, int VIDGORA, int VIDPOD, int PROIZHOD, int PREDNA, int DVID, int WASR, int WISO,
                               int DIAM, int ZAPAS, double DOCAREA, TDateTime BEG_DATE, TDateTime END_DATE) {
  // The first four values match those of PutGORIMOTI in name and order; a change to one list
  // should be weighed against the other.
  WriteRow(cad4PODOTDELI, IDENT, DL, OTDEL, PODOTDEL, VT, VIDGORA, VIDPOD, PROIZHOD, PREDNA, DVID, WASR, WISO, DIAM,
           ZAPAS, DOCAREA, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutREGCONTURI(const std::string& PIDENT, int OTR, int NZASTR, int HZASTR, int CODZAP,
                                TDateTime BEG_DATE, TDateTime END_DATE) {
  WriteRow(cad4REGCONTURI, PIDENT, OTR, NZASTR, HZASTR, CODZAP, BEG_DATE, END_DATE);
}

// PRIDENT is 64 bits wide and must stay so on its way to the row: an int would not hold values
// above 2147483647.
void TCAD4Writer::PutPRIMESTA(std::int64_t PRIDENT, const std::string& PIDENT, const std::string& IIDENT, int STATUS,
                              int DOCCOD, TDateTime BEG_DATE, TDateTime END_DATE) {
  WriteRow(cad4PRIMESTA, PRIDENT, PIDENT, IIDENT, STATUS, DOCCOD, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutOTREGDANE(const std::string& PIDENT, const std::string& IDENT, TDateTime BEG_DATE,
                               TDateTime END_DATE) {
  WriteRow(cad4OTREGDANE, PIDENT, IDENT, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutKATEGORIA(int POCHID, int KATEG, TDateTime BEG_DATE, TDateTime END_DATE) {
  WriteRow(cad4KATEGORIA, POCHID, KATEG, BEG_DATE, END_DATE);
}

void TCAD4Writer::PutIMOTKATEG(const std::string& IDENT, int POCHID, int KATEG, double PLOSHT, TDateTime BEG_DATE,
                               TDateTime END_DATE) {
  // The last table, index 20 of 21; a table added after it also needs kCad4TableCount raised.
  WriteRow(cad4IMOTKATEG, IDENT, POCHID, KATEG, PLOSHT, BEG_DATE, END_DATE);
}

}  // namespace formatbank
