// The contour map of the CAD4 import's tests and benchmark: `count` land properties on a grid of
// 20 m squares 0.125 m apart, each with its boundary line, its contour, its label text and its
// POZEMLIMOTI row, written by the CAD4 writer; and the squares alone, for other layers.
#pragma once

#include <string>

#include "formatbank/cad4_writer.h"
#include "utils/coordinates.h"
#include "utils/missing_values.h"

namespace cad4_contour_map {

inline constexpr int kEkatte = 68134;
inline constexpr int kColumns = 300;
inline constexpr double kSide = 20, kPitch = 20.125;

// The identifier of property i (from 0): district i / 1000 + 1, property i % 1000 + 1.
inline std::string Ident(int i) { return std::to_string(i / 1000 + 1) + "." + std::to_string(i % 1000 + 1); }
inline double Left(int i) { return 1000 + (i % kColumns) * kPitch; }
inline double Bottom(int i) { return 2000 + (i / kColumns) * kPitch; }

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

// The CADASTER layer of `count` land properties (the `from`th first); their POZEMLIMOTI rows follow
// the layers.
inline void WritePropertyLayer(formatbank::TCAD4Writer& w, int count, int from = 0) {
  using formatbank::kNullDate;
  const formatbank::TDateTime birth{40000};
  w.StartLAYER("CADASTER");
  for (int i = from; i < from + count; ++i) {
    const int line = i + 1;
    WriteSquare(w, line, 2, Ident(i), Left(i), Bottom(i));
    w.PutTEXT(0, line, Left(i) + 2, Bottom(i) + 2, 2.5f, birth, kNullDate, 100, "LB", std::to_string(line), "", "", "",
              "");
  }
  w.EndLAYER();
  w.StartControl("CADASTER");
  w.PutNUMLINES(count);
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

inline void Write(const std::string& path, int count) {
  formatbank::TCAD4Writer w(path, nullptr, nullptr);
  WriteHeader(w, kEkatte);
  WritePropertyLayer(w, count);
  WritePropertyRows(w, count);
}

}  // namespace cad4_contour_map
