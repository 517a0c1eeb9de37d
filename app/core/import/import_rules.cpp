// The import engine's rules and texts.
#include "app/core/import/import_rules.h"

#include <charconv>

#include "app/core/semantic/common/geoset_records.h"
#include "app/core/semantic/regulation/regulation_records.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/table.h"

namespace import_rules {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kGradsOfHalfTurnPlusQuarter = 500.0;
// A half turn is 200 grads, so one grad is pi / 200.
constexpr double kRadiansPerGrad = kPi * 0.005;
constexpr int kHistoryClassFirst = 20, kHistoryClassLast = 99, kProjectClassFirst = 200;

// Polygon types per layer block for contour types 2 and 3, and for any other type (-1: the type
// itself).
struct BlockPolygonTypes {
  LayerBlock block;
  int type2, type3, other;
};
constexpr int kSameType = -1;
// Each block that BlockOf can return needs a row here; a block without one would get type 0 for
// every contour.
constexpr BlockPolygonTypes kPolygonTypes[] = {
    {LayerBlock::Cadaster, 0, 3, kSameType},
    {LayerBlock::Regplan, 5, 6, 0},
    {LayerBlock::Shemi, 2, 0, 0},
    {LayerBlock::Leso, 7, 8, 0},
    {LayerBlock::Other, 0, 0, 0},
};

}  // namespace

// The match is exact, case included; an empty or unknown name is Other.
LayerBlock BlockOf(const std::string& layerName) {
  if (layerName == kCadasterName) return LayerBlock::Cadaster;
  if (layerName == kRegplanName) return LayerBlock::Regplan;
  if (layerName == kLesoName) return LayerBlock::Leso;
  if (layerName == kShemiName) return LayerBlock::Shemi;
  return LayerBlock::Other;
}

// Type 3 becomes 6 on a regulation layer and 0 on a floor scheme, while type 4 stays 4 on a
// cadastral layer and becomes 0 elsewhere.
int PolygonType(int contourType, const std::string& layerName) {
  const LayerBlock block = BlockOf(layerName);
  for (const BlockPolygonTypes& row : kPolygonTypes) {
    if (row.block != block) continue;
    if (contourType == 2) return row.type2;
    if (contourType == 3) return row.type3;
    return row.other == kSameType ? contourType : row.other;
  }
  return 0;
}

// Reverses the sense of rotation and moves the zero by a quarter turn. 0 grads gives 2.5 pi, the
// same direction as pi / 2, and 100 grads gives 2 pi; the result is not reduced to one turn.
double RotationFromGrads(double grads) { return (kGradsOfHalfTurnPlusQuarter - grads) * kRadiansPerGrad; }

// Classes 20 to 99 are history and 200 upwards project. Those below 20 and from 100 to 199 stay
// current.
LineTarget LineTargetOf(int lineClass) {
  if (lineClass >= kHistoryClassFirst && lineClass <= kHistoryClassLast) return LineTarget::History;
  if (lineClass >= kProjectClassFirst) return LineTarget::Project;
  return LineTarget::Current;
}

// Keeps the last decimal digit, so 23 and 203 both become 3.
int ReducedLineClass(int lineClass) { return lineClass % 10; }

int ChainTypeFromCode(bool classFound, const std::string& code) {
  if (!classFound) return kChainTypeUnsplitZero;
  int value = kChainTypeUnsplitZero;
  const char* end = code.data() + code.size();
  const auto [stop, error] = std::from_chars(code.data(), end, value);
  // The whole text must be a number that fits an int: "12a" is not read as 12, and a leading blank
  // or plus sign is refused.
  if (error != std::errc() || stop != end || code.empty()) value = kChainTypeUnsplitZero;
  return value == 0 ? kChainTypeUnsplitZero : kChainTypeUnsplit;
}

// An empty string means the point has no number, while nullopt means its number is too long to
// store, so callers must tell the two apart.
std::optional<std::string> GeosetNumber(int pointNumber) {
  if (pointNumber == 0 || pointNumber == kMissingInt) return std::string();
  std::string text = std::to_string(pointNumber);
  if (text.size() > static_cast<std::size_t>(kGeosetNumberWidth)) return std::nullopt;
  return text;
}

// Differs from GeosetNumber for 0 only, which is a real name here; a missing number still gives an
// empty string.
std::optional<std::string> NamedPointNumber(int pointNumber) {
  return pointNumber == 0 ? std::string("0") : GeosetNumber(pointNumber);
}

std::string GeosetNumberWarning(int pointNumber) {
  return "Номерът на геодезична точка " + std::to_string(pointNumber) + " е по-дълъг от " +
         std::to_string(kGeosetNumberWidth) + " знака: точката е записана без номер.";
}

// Reads the decimal digits from the right: two for regnn, two for regpar, four for regkv and the
// rest for regnum. 1200340506 gives regnum 12, regkv 34, regpar 5 and regnn 6.
void SplitRegConturCode(std::int64_t number, TSDRegConturiData& contour) {
  constexpr std::int64_t kNumberUnit = 100000000, kQuarterUnit = 10000, kParcelUnit = 100;
  contour.regnum = static_cast<std::int32_t>(number / kNumberUnit);
  contour.regkv = static_cast<std::int32_t>(number % kNumberUnit / kQuarterUnit);
  contour.regpar = static_cast<std::int32_t>(number % kQuarterUnit / kParcelUnit);
  contour.regnn = static_cast<std::int32_t>(number % kParcelUnit);
}

std::string TrimmedIdent(const std::string& ident) {
  // Control characters count as blanks. The unsigned cast keeps bytes above 127, as in Cyrillic
  // text, from comparing as negative and being trimmed.
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t first = 0, last = ident.size();
  while (first < last && blank(ident[first])) ++first;
  while (last > first && blank(ident[last - 1])) --last;
  return ident.substr(first, last - first);
}

std::string UserIndexWarning(const char* kindName, int userIndex) {
  return std::string("Невалидна стойност на потребителски индекс за ") + kindName + ": " + std::to_string(userIndex) +
         " -> 0";
}

void ErasePolygon(TPrimitivePG& polygons, int info) {
  // FindRecord makes the polygon the current row, which is the one deleteRow removes; if it is not
  // found, nothing is deleted.
  if (polygons.FindRecord(info)) polygons.Table().deleteRow();
}

}  // namespace import_rules
