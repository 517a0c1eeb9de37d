// The control-point fit through the geometry library's flat fits.
#include "edkit/transform/control_point_fit.h"

#include <cmath>

#include "planemath/math_error.h"
#include "planemath/transf_pnts.h"
#include "utils/exception.h"

namespace control_points {
namespace {

constexpr double kMatrixPrecision = 0.001;

struct TUsedPairs {
  std::vector<TUPoint> sources, targets;
};

TUsedPairs UsedPairs(const std::vector<TUPoint>& sources, const std::vector<TUPoint>& targets,
                     const std::vector<bool>& used) {
  TUsedPairs pairs;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!used[i]) continue;
    pairs.sources.push_back(sources[i]);
    pairs.targets.push_back(targets[i]);
  }
  return pairs;
}

// The used sources transformed; the matrix gets the fit.
std::vector<TUPoint> FitPairs(const TUsedPairs& pairs, TFitKind kind, TMatrix9& matrix) {
  const auto count = static_cast<std::uint32_t>(pairs.sources.size());
  std::vector<TUPoint> moved(count);
  TMatrix9 fitted{};
  const auto fit = kind == kHelmert ? &TransfHelmertPnts : &TransfAphinePnts;
  try {
    fit(count, pairs.sources.data(), pairs.targets.data(), moved.data(), fitted.data());
  } catch (const Exception& e) {
    // The geometry library's number says nothing to the user who picked the points.
    if (e.HelpContext() != planemath::kErrDegenerate) throw;
    throw Exception(kind == kHelmert ? kPointsCoincide : kPointsOnOneLine);
  }
  matrix = fitted;
  return moved;
}

}  // namespace

TFitResult Fit(const std::vector<TUPoint>& sources, const std::vector<TUPoint>& targets, const std::vector<bool>& used,
               TFitKind kind, TMatrix9& matrix) {
  const TUsedPairs pairs = UsedPairs(sources, targets, used);
  TFitResult result;
  result.used = static_cast<int>(pairs.sources.size());
  const std::vector<TUPoint> moved = result.Fitted() ? FitPairs(pairs, kind, matrix) : pairs.targets;
  double sumX = 0, sumY = 0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const TUPoint computed = used[i] ? moved[next++] : targets[i];
    const TUPoint residual{computed.x - targets[i].x, computed.y - targets[i].y};
    result.computed.push_back(computed);
    result.residuals.push_back(residual);
    if (!used[i]) continue;
    sumX += residual.x * residual.x;
    sumY += residual.y * residual.y;
  }
  if (!result.Fitted()) return result;
  result.errorX = std::sqrt(sumX / result.used);
  result.errorY = std::sqrt(sumY / result.used);
  result.errorTotal = std::sqrt((sumX + sumY) / result.used);
  return result;
}

TMatrix9 FitMatrix(const std::vector<TUPoint>& sources, const std::vector<TUPoint>& targets,
                   const std::vector<bool>& used, TFitKind kind) {
  TMatrix9 matrix = kIdentity;
  FitPairs(UsedPairs(sources, targets, used), kind, matrix);
  return matrix;
}

TrMatrix33_cl Matrix33(const TMatrix9& elements) {
  TrMatrix33_cl m(kMatrixPrecision);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m(r, c) = elements[3 * r + c];
  return m;
}

TEnabling Enabling(bool hasPoints, bool fitted, bool matrixLoaded) {
  if (hasPoints) return {fitted, fitted, false, true, true, true};
  return {matrixLoaded, false, true, matrixLoaded, matrixLoaded, matrixLoaded};
}

}  // namespace control_points
