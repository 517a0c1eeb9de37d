// The lines that the CAD3 and CAD4 writers write alike: floor lines, the boundary line numbers of
// a contour and the CONTUR_ items on text identifiers. Records and items are read by position,
// so nothing is left out: an empty identifier is written as two quotes and a missing area as its
// marker, and the values after them keep their places when the file is read back.
#pragma once

#include <string>

namespace formatbank::cad_text {

// An identifier or name of a record: two quotes when empty.
std::string Token(const std::string& text);
// Each number followed by a blank, five on a line.
std::string LineNumbers(const int* numbers, int count);
std::string Floor(const std::string& building, int floor);
std::string ConturArea(const std::string& id, double area);
std::string ConturSurround(const std::string& id, const std::string& surroundingId);
// The keyword, the identifier and the list, separated by single blanks.
std::string IdList(const char* keyword, const std::string& id, const std::string* ids, int count);

}  // namespace formatbank::cad_text
