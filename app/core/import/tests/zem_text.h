// ZEM text for the import tests: the header, layer blocks, lines, contours and tables as the format
// writes them, and a file whose contours are actual, history and project by their DATATYPE.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "utils/mik.h"

namespace zem_text {

// The fields of each table as the format declares them.
inline const std::map<std::string, std::string> kFields = {
    {"ULIC", "F NULIC L 5 0 1\nF TYPE C 4 0\nF NAME C 45 0\n"},
    {"MESTNOSTI", "F MESTNOST C 4 0 1\nF IME C 20 0\n"},
    {"IZDATELI", "F DOCIZD C 4 0 1\nF IME C 30 0\n"},
    {"IMOTI",
     "F IDENT N 8 0 1\nF IDENTM N 4 0 1\nF IDENTI N 4 0 1\nF IDENTN N 2 0 1\nF VIDT S 1 0 2\nF NTP S 4 0 2\nF VIDS S 2 "
     "0 2\nF NULIC L 5 0 3 ULIC\nF ADDRNUM C 4 0\nF NOMER1 C 10 0\nF DOCAREA N 8 3\n"},
    {"ZEMIMOTI",
     "F IDENTM N 4 0 1\nF IDENTI N 4 0 1\nF IDENTN N 2 0 1\nF KAT C 2 0\nF WTYPE C 1 0 2\nF MESTNOST C 4 0 3 "
     "MESTNOSTI\nF DATATYPE C 3 0 2\nF VAVOD B 1 0\nF REGDATE D 10 0\nF ENDDATE D 10 0\nF STOJNOST N 9 2\nF DANOCENKA "
     "N 9 2\nF PREMAH C 1 0 2\nF PROM C 10 0\nF TYPRAZP C 2 0 2\nF ZAKON C 1 0\n"},
    {"SGRADI",
     "F IDENTM N 4 0 1\nF IDENTI N 4 0 1\nF IDENTN N 2 0 1\nF CONST S 2 0 2\nF FUNC S 3 0 2\nF GOD S 4 0\nF ET S 3 "
     "0\nF ET1 S 3 0\n"},
    {"PODOTDELI",
     "F IDENT N 8 0 1\nF DL C 2 0 2\nF OTDEL S 4 0\nF PODOTDEL C 4 0\nF VT S 1 0 2\nF VIDGORA S 1 0 2\nF VIDPOD S 2 0 "
     "2\nF PROIZHOD S 1 0 2\nF PREDNA S 2 0 2\nF DVID S 3 0 2\nF WASR N 4 0\nF WISO N 3 0\nF DIAM N 3 0\nF ZAPAS N 9 "
     "0\nF DOCAREA N 8 1\n"},
    {"PERSONS",
     "F PERSON C 10 0 1\nF NAME C 35 0\nF NSTATE S 2 0 2\nF ADDEKNM L 5 0 2\nF PCOD L 4 0\nF NULIC L 5 0 3 ULIC\nF "
     "ADDRNUM C 4 0\nF ADDRBLK C 4 0\nF ADDRWH C 4 0\nF ADDRET C 4 0\nF ADDRAP C 4 0\nF FLAG B 1 0\nF SUBTYPE C 1 0 "
     "2\nF WNOMER C 6 0\nF ADDR C 40 0\n"},
    {"DOCS",
     "F DOCCOD L 10 0 1\nF DOCVID C 4 0 2\nF DOCNOM C 6 0\nF DOCDATE D 10 0\nF DOCTOM C 12 0\nF DOCREG C 6 0\nF DOCDEL "
     "C 6 0\nF DOCIZD C 2 0 3 IZDATELI\nF REGDATE D 10 0\n"},
    {"SOBSTVENOST",
     "F IDENTM N 4 0\nF IDENTI N 4 0\nF IDENTN N 2 0\nF NOBEKT S 3 0\nF PERSON C 10 0 3 PERSONS\nF DOCCOD L 10 0 3 "
     "DOCS\nF DOCI1 S 3 0\nF DOCI2 N 6 2\nF DOCAREA N 8 3\nF DATATYPE C 3 0 2\nF WNOMER C 6 0\nF PTYPE C 2 0\nF "
     "ENDDATE D 10 0\nF REGDATE D 10 0\n"},
    {"RESTRICTIONS",
     "F IDENTM N 4 0 1\nF IDENTI N 4 0 1\nF IDENTN N 2 0 1\nF NOBEKT S 3 0 1\nF PERSON C 10 0 3 PERSONS\nF DOCCOD L 10 "
     "0 3 DOCS\nF TYPE C 1 0 2\nF SROK C 3 0\nF AREA N 8 3\nF REGDATE D 10 0\n"},
    {"DOGOVORI",
     "F IDENTM N 4 0 1\nF IDENTI N 4 0 1\nF IDENTN N 2 0 1\nF NOBEKT S 3 0 1\nF PERSON C 10 0 3 PERSONS\nF DOCCOD L 10 "
     "0 3 DOCS\nF BEGDATE D 10 0\nF ENDDATE D 10 0\nF AREA N 8 3\nF REGDATE D 10 0\n"},
    {"OGR",
     "F IDENTM N 4 0 1\nF IDENTI N 4 0 1\nF IDENTN N 2 0 1\nF TYPE C 2 0 2\nF DOCCOD L 10 0 3 DOCS\nF DOCCOD1 L 10 0 3 "
     "DOCS\nF STATUS C 2 0\nF REGDATE D 10 0\nF REGDATE1 D 10 0\n"},
    {"SERV",
     "F IDENTM1 N 4 0 1\nF IDENTI1 N 4 0 1\nF IDENTN1 N 2 0 1\nF IDENTM2 N 4 0 1\nF IDENTI2 N 4 0 1\nF IDENTN2 N 2 0 "
     "1\nF TYPE C 2 0 2\nF AREA N 8 3\nF WIDTH N 6 3\nF DOCCOD L 10 0 3 DOCS\nF REGDATE D 10 0\n"},
};

inline std::string Header(int ekatte) {
  return "HEADER\nVERSION 2.00\nEKNM " + std::to_string(ekatte) +
         "\nNAME Карта\nPROGRAM Test\nDATE 01.02.2003\nSCALE 1:1000\nFIRM Фирма\nREFERENCE 0 0\n"
         "WINDOW 0 0 10000 10000\nCOORDTYPE 1970, БГС\nEND_HEADER\n";
}
inline std::string Block(const std::string& name, const std::string& body) {
  return "LAYER " + name + "\n" + body + "END_LAYER\nCONTROL " + name + "\nEND_CONTROL\n";
}
inline std::string Table(const std::string& name, const std::vector<std::string>& rows) {
  std::string text = "TABLE " + name + "\n" + kFields.at(name);
  for (const std::string& row : rows) text += "D " + row + "\n";
  return text + "END_TABLE\n";
}
// A line of class 1 through the points (x, y); the file holds y first.
inline std::string Line(int number, const std::vector<std::pair<double, double>>& points) {
  std::string text = "L 1 " + std::to_string(number) + " 1 0\n";
  int n = 0;
  for (const auto& [x, y] : points)
    text += std::to_string(++n) + " " + std::to_string(y) + " " + std::to_string(x) + " 0; ";
  return text + "\n";
}
inline std::string Square(int number, double x, double y, double side = 100) {
  return Line(number, {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
}
inline std::string Contour(const std::string& number, double x, double y, const std::string& lines) {
  return "C 1 " + number + " " + std::to_string(y) + " " + std::to_string(x) + "\n" + lines + "\n";
}
inline std::string Mik(const std::string& text) { return "\"" + WinToMik(text) + "\""; }

// Properties 1.5 (actual), 1.6 (history) and 1.7 (project) sharing boundary lines, each with its
// owner, document and right, and a restriction of 1.6.
inline std::string KindsFile() {
  return Block("CADASTER", Line(1, {{100, 0}, {0, 0}, {0, 100}, {100, 100}}) + Line(2, {{100, 0}, {100, 100}}) +
                               Line(3, {{100, 100}, {200, 100}}) + Line(4, {{200, 0}, {200, 100}}) +
                               Line(5, {{200, 0}, {100, 0}}) + Line(6, {{200, 100}, {300, 100}, {300, 0}, {200, 0}}) +
                               Contour("1000500", 50, 50, "1 2") + Contour("1000600", 150, 50, "2 3 4 5") +
                               Contour("1000700", 250, 50, "4 6")) +
         Table("IMOTI", {"1000500,1,5,0,1,1,4, ,\"\",\"\",1", "1000600,1,6,0,1,1,5, ,\"\",\"\",1",
                         "1000700,1,7,0,1,1,6, ,\"\",\"\",1"}) +
         Table("MESTNOSTI", {"\"12\"," + Mik("Ливадите")}) +
         Table("ZEMIMOTI", {"1,5,0,\"3\",\"1\",\"12\",\" 5\",T, , ,0,0,\"\",\"\", ,\"\"",
                            "1,6,0,\"3\",\"1\",\"12\",\"5\",T, , ,0,0,\"\",\"\", ,\"\"",
                            "1,7,0,\"3\",\"1\",\"12\",\"1\",T, , ,0,0,\"\",\"\", ,\"\""}) +
         Table("PERSONS", {"\"8001011234\"," + Mik("Иван") + ",1, , , ,\"\",\"\",\"\",\"\",\"\",F,\"1\",\"\",\"\""}) +
         Table("DOCS", {"11,\"5\",\"1\",02.02.2002,\"\",\"\",\"\",\"\",03.02.2002"}) +
         Table("SOBSTVENOST", {"1,5,0,0,\"8001011234\",11,1,1, ,\"\",\"\",\"\", ,01.03.2002",
                               "1,6,0,0,\"8001011234\",11,1,1, ,\"\",\"\",\"\", ,01.03.2002",
                               "1,7,0,0,\"8001011234\",11,1,1, ,\"\",\"\",\"\", ,01.03.2002"}) +
         Table("OGR", {"1,6,0,\"4\",11,0,\"1\",01.05.2003, "});
}

}  // namespace zem_text
