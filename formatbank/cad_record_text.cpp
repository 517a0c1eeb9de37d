// Floor lines, contour line numbers and CONTUR_ items of the CAD3 and CAD4 writers.
#include "formatbank/cad_record_text.h"

#include "formatbank/base_cad_zem_writer.h"

namespace formatbank::cad_text {

std::string Token(const std::string& text) { return text.empty() ? std::string("\"\"") : text; }

std::string LineNumbers(const int* numbers, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && i % 5 == 0) list += "\r\n";
    list += std::to_string(numbers[i]) + ' ';
  }
  return list;
}

std::string Floor(const std::string& building, int floor) {
  return "ET " + Token(building) + ' ' + std::to_string(floor);
}

std::string ConturArea(const std::string& id, double area) {
  // A missing area is written as its marker: left out, the reader would take the next keyword for it.
  return "CONTUR_AREA " + Token(id) + "  " + TBaseCadZemWriter::FixedReal(area);
}

std::string ConturSurround(const std::string& id, const std::string& surroundingId) {
  return "CONTUR_SURROUND " + Token(id) + ' ' + Token(surroundingId);
}

std::string IdList(const char* keyword, const std::string& id, const std::string* ids, int count) {
  std::string line = std::string(keyword) + ' ' + Token(id);
  for (int i = 0; i < count; ++i) line += ' ' + Token(ids[i]);
  return line;
}

}  // namespace formatbank::cad_text
