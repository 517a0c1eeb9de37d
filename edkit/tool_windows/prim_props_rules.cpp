// The window-free rules of the primitive properties window.
#include "edkit/tool_windows/prim_props_rules.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "edkit/tool_windows/user_object_groups.h"
#include "layerstore/prim_kind.h"

namespace {

constexpr double kFullTurnGrads = 400;
constexpr double kFullTurnRadians = 2 * std::numbers::pi;
// Direction angles count from +y clockwise, rotations from +x counter-clockwise: a quarter turn
// apart and mirrored, so grads = 500 - radians * 200 / pi before folding into one turn.
constexpr double kGradOffset = 500;
constexpr double kGradsPerRadian = 200 / std::numbers::pi;
constexpr double kRadiansPerGrad = std::numbers::pi * 0.005;

// Folds a value of at least one turn (or at most minus one) back into the turn, as repeated
// subtraction or addition of a turn would.
double Fold(double value, double turn) {
  if (value >= turn || value <= -turn) return std::fmod(value, turn) + 0.0;
  return value;
}

struct TAlignButton {
  int code;
  const char* hint;
};
// By tag 1 to 9: the horizontal part (0 left, 96 centre, 192 right) plus the vertical one
// (0 top, 6 middle, 12 bottom).
constexpr TAlignButton kAlignButtonTable[prim_props::kAlignButtons] = {
    {0, "Горе ляво"},      {96, "Горе център"}, {192, "Горе дясно"},  {6, "Ляво център"},  {102, "Център"},
    {198, "Дясно център"}, {12, "Долу ляво"},   {108, "Долу център"}, {204, "Долу дясно"},
};

constexpr int kFirstChainTrack = 1, kLastChainTrack = 6;
constexpr int kFirstPolygonTrack = 1, kLastPolygonTrack = 4;

constexpr int kMaxClass = std::numeric_limits<std::uint8_t>::max();

QString Normalised(const QString& text) { return text.trimmed().replace(',', '.'); }

}  // namespace

double RadToGrad(double radians) { return Fold(kGradOffset - radians * kGradsPerRadian, kFullTurnGrads); }

double GradToRad(double grads) { return Fold((kGradOffset - grads) * kRadiansPerGrad, kFullTurnRadians); }

namespace prim_props {

int AlignCodeOfTag(int tag) {
  if (tag < 1 || tag > kAlignButtons) return -1;
  return kAlignButtonTable[tag - 1].code;
}

const char* AlignHintOfTag(int tag) {
  if (tag < 1 || tag > kAlignButtons) return "";
  return kAlignButtonTable[tag - 1].hint;
}

bool IsSupportedPrim(int kind) {
  using namespace prim_kind;
  return kind == Chain || kind == Polygon || kind == Symbol || kind == Text || kind == GeoPoint || kind == Image;
}

TPage PageOfKind(int kind) {
  switch (kind) {
    case prim_kind::Polygon: return pgPolygons;
    case prim_kind::Symbol: return pgSymbols;
    case prim_kind::Text: return pgTexts;
    case prim_kind::GeoPoint: return pgGeoPoints;
    case prim_kind::Image: return pgPicture;
    default: return pgChains;
  }
}

int GroupCodeOfPage(int page) {
  switch (page) {
    case pgPolygons: return uo_groups::kPolygonGroups;
    case pgSymbols: return uo_groups::kSymbolGroups;
    case pgTexts: return uo_groups::kTextGroups;
    case pgGeoPoints: return uo_groups::kGeoPointGroups;
    case pgPicture: return uo_groups::kImageGroups;
    default: return uo_groups::kChainGroups;
  }
}

QString Caption(bool edit, int kind) {
  QString caption = edit ? QStringLiteral("Редактиране на примитив - ") : QStringLiteral("Нов примитив - ");
  switch (kind) {
    case prim_kind::Chain: return caption + "верига";
    case prim_kind::Polygon: return caption + "полигон";
    case prim_kind::Symbol: return caption + "условен знак";
    case prim_kind::Text: return caption + "текст";
    case prim_kind::GeoPoint: return caption + "геодезична точка";
    default: return caption;
  }
}

int ChainTrackOfCode(int code) {
  if (code < kFirstChainTrack || code > kLastChainTrack) return kLastChainTrack;
  return code;
}

std::optional<int> PolygonTrackOfCode(int code) {
  if (code < kFirstPolygonTrack || code > kLastPolygonTrack) return std::nullopt;
  return code;
}

TEditEnabling EditEnabling(int kind) {
  const bool changeable = kind != prim_kind::Polygon;
  return {changeable, changeable, changeable, changeable};
}

std::optional<double> TypedNumber(const QString& text) {
  bool ok = false;
  const double value = Normalised(text).toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> TypedInteger(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// The number at the start, read the same in every locale of the program.
template <class T>
T Leading(const QString& text) {
  const QByteArray bytes = Normalised(text).toLatin1();
  T value{};
  const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
  if (error != std::errc{}) return T{};
  return value;
}

int LeadingInteger(const QString& text) { return Leading<int>(text); }

double LeadingNumber(const QString& text) {
  const double value = Leading<double>(text);
  return std::isfinite(value) ? value : 0;
}

std::optional<double> TypedRotation(const QString& text) {
  if (text.trimmed().isEmpty()) return 0.0;
  const std::optional<double> grads = TypedNumber(text);
  if (!grads) return std::nullopt;
  return GradToRad(*grads);
}

std::optional<TGeoValues> TypedGeoValues(const QString& height, const QString& accuracyClass,
                                         const QString& heightClass) {
  const std::optional<double> h = TypedNumber(height);
  const std::optional<int> accuracy = TypedInteger(accuracyClass);
  const std::optional<int> heights = TypedInteger(heightClass);
  // The classes are stored in a byte each: a larger one would be stored as another class.
  const auto inByte = [](const std::optional<int>& v) { return v && *v >= 0 && *v <= kMaxClass; };
  if (!h || !inByte(accuracy) || !inByte(heights)) return std::nullopt;
  return TGeoValues{*h, *accuracy, *heights};
}

}  // namespace prim_props
