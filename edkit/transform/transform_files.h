// The texts of the control-point dialog and the two files it writes: the report of a fit and the
// matrix file that a later transformation loads. Both files are Windows-1251 with CR LF line ends.
// The matrix file holds the affine and the Helmert matrix, all three rows of each, every number
// with 11 decimals: at fewer, the rotation terms of a Helmert matrix would move points of the
// national grid by metres. The report prints all three rows of the active matrix (the third is
// the translation).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "edkit/transform/control_point_fit.h"

namespace transform_files {

// The grid's nine texts of one pair: number, source, target, computed point and residual, each
// point shown X (its y) before Y (its x). Raster sources are whole pixels, vector ones metres.
using TGridRow = std::array<std::string, 9>;
TGridRow GridRow(int number, const TUPoint& source, const TUPoint& target, const TUPoint& computed,
                 const TUPoint& residual, bool vectorMode);
// A fixed-point text of the number rounded to `digits` significant digits, with `decimals` decimals.
std::string FixedText(double value, int digits, int decimals);
// The error edits' text: a root-mean-square error.
std::string ErrorText(double value);

struct TReport {
  control_points::TFitKind kind = control_points::kAphine;
  bool vectorMode = false;
  std::vector<TGridRow> usedRows;     // in list order
  std::string total, errorX, errorY;  // the texts of the edits "Обща:", "X:" and "Y:"
  control_points::TMatrix9 matrix = control_points::kIdentity;
};
// The report's bytes.
std::string ReportBytes(const TReport& report);

// The matrix file's bytes.
std::string MatrixFileBytes(const control_points::TMatrix9& aphine, const control_points::TMatrix9& helmert);
// Both matrices of a matrix file's bytes. A file of fewer than 8 lines, a missing or bad number or
// a singular matrix raise an Exception with "Файлът е в невалиден формат".
void ReadMatrixFile(const std::string& bytes, control_points::TMatrix9& aphine, control_points::TMatrix9& helmert);
inline const std::string kBadMatrixFile = "Файлът е в невалиден формат";

// Whole files; failures raise an Exception that names the file.
std::string ReadFileBytes(const std::string& fileName);
void WriteFileBytes(const std::string& fileName, const std::string& bytes);

}  // namespace transform_files
