// Texts and files of the control-point dialog.
#include "edkit/transform/transform_files.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "utils/atomic_save.h"
#include "utils/cp1251.h"
#include "utils/exception.h"

namespace transform_files {
namespace {

using control_points::TMatrix9;

constexpr int kPointDigits = 12, kPointDecimals = 3;
constexpr int kResidualDigits = 6, kResidualDecimals = 2;
constexpr int kErrorDigits = 6, kErrorDecimals = 3;
constexpr int kMatrixDecimals = 11;
constexpr int kReportMatrixDecimals = 6;
constexpr int kMatrixFileLines = 8;
constexpr int kAphineFirstLine = 1, kHelmertFirstLine = 5;  // counted from 0
// A determinant this small leaves the matrix without an inverse: the transformation folds the plane.
constexpr double kSingular = 1e-12;
// Nor has it one that can be told from none when this small against the size of its products.
constexpr double kSingularToScale = 1e-12;
constexpr char kLineEnd[] = "\r\n";

std::string Format(const char* format, auto... values) {
  const int length = std::snprintf(nullptr, 0, format, values...);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, values...);
  return text;
}

std::string Pixel(double value) { return std::to_string(std::llround(value)); }

void AddLine(std::string& text, const std::string& line) { text += line + kLineEnd; }

std::string MatrixRow(const TMatrix9& m, int row, int decimals) {
  return Format("%.*f %.*f %.*f", decimals, m[3 * row], decimals, m[3 * row + 1], decimals, m[3 * row + 2]);
}

double Determinant(const TMatrix9& m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// The sum of the magnitudes of the determinant's six products: the determinant computed in doubles
// is off by a few units of the last place of this, so a smaller one may be a singular matrix whose
// products did not cancel.
double DeterminantScale(const TMatrix9& m) {
  const auto a = [&m](int i) { return std::fabs(m[i]); };
  return a(0) * (a(4) * a(8) + a(5) * a(7)) + a(1) * (a(3) * a(8) + a(5) * a(6)) + a(2) * (a(3) * a(7) + a(4) * a(6));
}

[[noreturn]] void BadFile() { throw Exception(kBadMatrixFile); }

// Three numbers separated by blanks, nothing else.
void ReadRow(const std::string& line, TMatrix9& m, int row) {
  std::istringstream words(line);
  std::string word;
  int column = 0;
  while (words >> word) {
    if (column == 3) BadFile();
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) BadFile();
    m[3 * row + column++] = value;
  }
  if (column != 3) BadFile();
}

TMatrix9 ReadMatrix(const std::vector<std::string>& lines, int first) {
  TMatrix9 m{};
  for (int row = 0; row < 3; ++row) ReadRow(lines[first + row], m, row);
  // Elements whose products overflow give no number at all, which says nothing of an inverse.
  const double determinant = std::fabs(Determinant(m));
  if (!(determinant >= kSingular) || !(determinant > kSingularToScale * DeterminantScale(m))) BadFile();
  return m;
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::istringstream in(bytes);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::string FixedText(double value, int digits, int decimals) {
  // Rounded to the significant digits first, as a fixed-point text of that precision shows it.
  const double rounded = std::strtod(Format("%.*e", digits - 1, value).c_str(), nullptr);
  if (rounded != 0 && std::fabs(rounded) >= std::pow(10.0, digits)) return Format("%.*E", digits - 1, rounded);
  std::string text = Format("%.*f", decimals, rounded);
  // No sign on a zero that the decimals show.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string ErrorText(double value) { return FixedText(value, kErrorDigits, kErrorDecimals); }

TGridRow GridRow(int number, const TUPoint& source, const TUPoint& target, const TUPoint& computed,
                 const TUPoint& residual, bool vectorMode) {
  const auto point = [](double v) { return FixedText(v, kPointDigits, kPointDecimals); };
  const auto error = [](double v) { return FixedText(v, kResidualDigits, kResidualDecimals); };
  return {std::to_string(number),
          vectorMode ? point(source.y) : Pixel(source.x),
          vectorMode ? point(source.x) : Pixel(source.y),
          point(target.y),
          point(target.x),
          point(computed.y),
          point(computed.x),
          error(residual.y),
          error(residual.x)};
}

std::string ReportBytes(const TReport& report) {
  std::string text;
  AddLine(text, report.kind == control_points::kHelmert ? "Трансформация: Хелмерт" : "Трансформация: Афинна");
  AddLine(text, report.vectorMode
                    ? " Но   Стар Гео.Х   Стар Гео.У        Геодез.Х        Геодез.У        Трансф.Х        "
                      "Трансф.У         ГрешкаХ         ГрешкаУ"
                    : " Но   Раст.Х   Раст.У        Геодез.Х        Геодез.У        Трансф.Х        Трансф.У  "
                      "       ГрешкаХ         ГрешкаУ");
  const char* rowFormat = report.vectorMode ? "%3.3s %15.12s %15.12s %15.12s %15.12s %15.12s %15.12s %15.12s %15.12s"
                                            : "%3.3s %8.6s %8.6s %15.12s %15.12s %15.12s %15.12s %15.12s %15.12s";
  for (const TGridRow& r : report.usedRows)
    AddLine(text, Format(rowFormat, r[0].c_str(), r[1].c_str(), r[2].c_str(), r[3].c_str(), r[4].c_str(), r[5].c_str(),
                         r[6].c_str(), r[7].c_str(), r[8].c_str()));
  AddLine(text, Format("Средно квадратична грешка:   Обща:    %s    По Х: %s  По У: %s", report.total.c_str(),
                       report.errorX.c_str(), report.errorY.c_str()));
  AddLine(text, "");
  AddLine(text, "");
  AddLine(text, "Трансформационни коефициенти:");
  const TMatrix9& m = report.matrix;
  for (int row = 0; row < 3; ++row)
    AddLine(text, Format("   A%d1=%.*f  A%d2=%.*f  A%d3=%.*f", row + 1, kReportMatrixDecimals, m[3 * row], row + 1,
                         kReportMatrixDecimals, m[3 * row + 1], row + 1, kReportMatrixDecimals, m[3 * row + 2]));
  return cp1251::encode(text);
}

std::string MatrixFileBytes(const TMatrix9& aphine, const TMatrix9& helmert) {
  std::string text;
  AddLine(text, "Афинна:");
  for (int row = 0; row < 3; ++row) AddLine(text, MatrixRow(aphine, row, kMatrixDecimals));
  AddLine(text, "Хелмерт:");
  for (int row = 0; row < 3; ++row) AddLine(text, MatrixRow(helmert, row, kMatrixDecimals));
  return cp1251::encode(text);
}

void ReadMatrixFile(const std::string& bytes, TMatrix9& aphine, TMatrix9& helmert) {
  const std::vector<std::string> lines = Lines(bytes);
  if (static_cast<int>(lines.size()) < kMatrixFileLines) BadFile();
  const TMatrix9 a = ReadMatrix(lines, kAphineFirstLine);
  const TMatrix9 h = ReadMatrix(lines, kHelmertFirstLine);
  aphine = a;
  helmert = h;
}

std::string ReadFileBytes(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw Exception("Файлът \"" + fileName + "\" не може да бъде отворен.");
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw Exception("Файлът \"" + fileName + "\" не може да бъде прочетен.");
  return bytes;
}

void WriteFileBytes(const std::string& fileName, const std::string& bytes) { atomic_save::WriteWhole(fileName, bytes); }

}  // namespace transform_files
