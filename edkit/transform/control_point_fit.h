// The fit behind the control-point dialog: the used pairs fitted by the affine or the Helmert
// transformation, each pair's computed point and residual, the root-mean-square errors, and which
// of the dialog's controls are available. Pure functions, so that the dialog only shows them.
#pragma once

#include <array>
#include <vector>

#include "planemath/plane_geometry.h"
#include "utils/coordinates.h"

namespace control_points {

// Nine doubles of a 3x3 matrix on row vectors, row by row; the third row holds the translation.
using TMatrix9 = std::array<double, 9>;
inline constexpr TMatrix9 kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// The plane matrix of the nine elements, with the precision the transformations run at.
TrMatrix33_cl Matrix33(const TMatrix9& elements);

// The kinds in the order of the dialog's radio buttons.
enum TFitKind { kAphine = 0, kHelmert = 1 };
// Fewer used pairs give no fit.
inline constexpr int kMinPairs = 3;

struct TFitResult {
  std::vector<TUPoint> computed;   // one per pair; a pair not used keeps its target
  std::vector<TUPoint> residuals;  // computed minus target
  int used = 0;
  // Of the x components, of the y components, and of both.
  double errorX = 0, errorY = 0, errorTotal = 0;
  bool Fitted() const { return used >= kMinPairs; }
};

// Why the used pairs give no fit: the affine fit needs points off one line, the Helmert fit two
// points apart.
inline constexpr char kPointsOnOneLine[] =
    "Използваните точки лежат на една права: афинната трансформация не може да бъде изчислена.";
inline constexpr char kPointsCoincide[] =
    "Използваните точки съвпадат: трансформацията на Хелмерт не може да бъде изчислена.";

// The used pairs (in list order) fitted; the matrix gets the fit and is left as it was when fewer
// than three pairs are used. A degenerate choice of points raises kPointsOnOneLine or
// kPointsCoincide, the matrix left as it was.
TFitResult Fit(const std::vector<TUPoint>& sources, const std::vector<TUPoint>& targets, const std::vector<bool>& used,
               TFitKind kind, TMatrix9& matrix);
// The matrix of the kind fitted from the used pairs alone (at least three).
TMatrix9 FitMatrix(const std::vector<TUPoint>& sources, const std::vector<TUPoint>& targets,
                   const std::vector<bool>& used, TFitKind kind);

// What the dialog offers. hasPoints: the dialog was given three or more pairs; matrixLoaded: a
// matrix file was read (the only way to transform without pairs).
struct TEnabling {
  bool ok, saveReport, loadMatrix, saveMatrix, kindGroup, areaGroup;
  friend bool operator==(const TEnabling&, const TEnabling&) = default;
};
TEnabling Enabling(bool hasPoints, bool fitted, bool matrixLoaded);

}  // namespace control_points
