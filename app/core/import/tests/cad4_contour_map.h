// The contour map of the CAD4 import's tests and benchmark: `count` land properties on a grid of
// 20 m squares 0.125 m apart, each with its boundary line, its contour, its label text and its
// POZEMLIMOTI row, written by the CAD4 writer; and the squares alone, for other layers. The grid
// starts at a test origin of its own unless it is given one, such as the national grid's.
#pragma once

#include <string>
#include <vector>

#include "formatbank/cad4_writer.h"
#include "utils/coordinates.h"
#include "utils/missing_values.h"

namespace cad4_contour_map {

inline constexpr int kEkatte = 68134;
inline constexpr int kColumns = 300;
inline constexpr double kSide = 20, kPitch = 20.125;

// The identifier of property i (from 0): district i / 1000 + 1, property i % 1000 + 1.
inline std::string Ident(int i) { return std::to_string(i / 1000 + 1) + "." + std::to_string(i % 1000 + 1); }
struct Origin {
  double x = 1000, y = 2000;
};
// Where a Bulgarian map's parcels lie.
inline constexpr Origin kNationalGrid{4600000, 8500000};
inline double Left(int i, Origin origin = {}) { return origin.x + (i % kColumns) * kPitch; }
inline double Bottom(int i, Origin origin = {}) { return origin.y + (i / kColumns) * kPitch; }

// A two-point line of a class beside the squares, with the line class a file gives it.
struct ClassLine {
  int userIndex, lineClass;
  formatbank::CAD4LinePoint from, to;
};
// The class lines of a layer of the file other than CADASTER ("REGPLAN", "LESO").
struct LineLayer {
  std::string name;
  std::vector<ClassLine> lines;
};

// The header of a test map of the settlement, without an offset; `zone` is COORDTYPE's ("K3"), and a
// `whole` header has the CONTENTS and COMMENT a reader asks for; `window` is the map's extent.
inline void WriteHeader(formatbank::TCAD4Writer& w, int ekatte, const std::string& zone = {}, bool whole = false,
                        const TUWindow& window = {0, 0, 10000, 10000}) {
  w.StartHEADER();
  w.PutVERSION(4);
  w.PutEKATTE(ekatte);
  w.PutNAME("Карта");
  w.PutPROGRAM("test");
  w.PutDATE(formatbank::TDateTime{45000});
  w.PutFIRM("Фирма");
  w.PutREFERENCE(0, 0);
  w.PutWINDOW(window.XMin, window.YMin, window.XMax, window.YMax);
  w.PutCOORDTYPE(1970, "BGS2005", zone);
  if (whole) {
    w.PutCONTENTS("ALLK");
    w.PutCOMMENT("");
  }
  w.EndHEADER();
}

// A closed line round the 20 m square at (x, y) and a contour inside it that the line closes.
inline void WriteSquare(formatbank::TCAD4Writer& w, int line, int type, const std::string& ident, double x, double y) {
  using formatbank::CAD4LinePoint;
  const formatbank::TDateTime birth{40000};
  const CAD4LinePoint ring[] = {{1, x, y, 0, 0, 0},
                                {2, x + kSide, y, 0, 0, 0},
                                {3, x + kSide, y + kSide, 0, 0, 0},
                                {4, x, y + kSide, 0, 0, 0},
                                {1, x, y, 0, 0, 0}};
  w.PutLINE(0, line, 2, birth, formatbank::kNullDate, 4 * kSide, ring, 5);
  w.PutCONTUR(type, ident, x + kSide / 2, y + kSide / 2, birth, formatbank::kNullDate, &line, 1);
}

// The lines numbered on from `number`.
inline void PutClassLines(formatbank::TCAD4Writer& w, const std::vector<ClassLine>& lines, int& number) {
  for (const ClassLine& c : lines) {
    const formatbank::CAD4LinePoint ends[] = {c.from, c.to};
    w.PutLINE(c.userIndex, ++number, c.lineClass, formatbank::TDateTime{40000}, formatbank::kNullDate, 0, ends, 2);
  }
}

// The CADASTER layer of `count` land properties (the `from`th first) and the class lines; their
// POZEMLIMOTI rows follow the layers.
inline void WritePropertyLayer(formatbank::TCAD4Writer& w, int count, int from = 0, Origin origin = {},
                               const std::vector<ClassLine>& classLines = {}) {
  using formatbank::kNullDate;
  const formatbank::TDateTime birth{40000};
  w.StartLAYER("CADASTER");
  for (int i = from; i < from + count; ++i) {
    const int line = i + 1;
    const double x = Left(i, origin), y = Bottom(i, origin);
    WriteSquare(w, line, 2, Ident(i), x, y);
    w.PutTEXT(0, line, x + 2, y + 2, 2.5f, birth, kNullDate, 100, "LB", std::to_string(line), "", "", "", "");
  }
  int number = from + count;
  PutClassLines(w, classLines, number);
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMLINES(count + static_cast<int>(classLines.size()));
  w.PutNUMCONTURS(count);
  w.PutNUMTEXTS(count);
  w.EndControl();
}
inline void WritePropertyRows(formatbank::TCAD4Writer& w, int count, int from = 0) {
  const formatbank::TDateTime birth{40000};
  for (int i = from; i < from + count; ++i)
    w.PutPOZEMLIMOTI(Ident(i), 1, 1, 10, 2100, 2100, kMissingInt, "", kMissingInt, "", "", "", kMissingInt, kMissingInt,
                     kMissingInt, 1, 3, 1, true, birth, formatbank::kNullDate);
}

inline void Write(const std::string& path, int count, Origin origin = {}, const std::vector<ClassLine>& classLines = {},
                  const std::vector<LineLayer>& lineLayers = {}) {
  formatbank::TCAD4Writer w(path, nullptr, nullptr);
  WriteHeader(w, kEkatte);
  WritePropertyLayer(w, count, 0, origin, classLines);
  int number = 0;
  for (const LineLayer& layer : lineLayers) {
    w.StartLAYER(layer.name);
    PutClassLines(w, layer.lines, number);
    w.EndLAYER();
    w.StartControl(layer.name);
    w.PutNUMLINES(static_cast<int>(layer.lines.size()));
    w.PutNUMCONTURS(0);
    w.PutNUMTEXTS(0);
    w.EndControl();
  }
  WritePropertyRows(w, count);
}

}  // namespace cad4_contour_map
