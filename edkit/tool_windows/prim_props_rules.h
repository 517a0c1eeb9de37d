// The rules of the primitive properties window that need no window: the conversion between stored
// rotations and the direction angles the user types, the codes of the nine text alignments, the
// kinds and pages of the window, its caption, what it enables in edit mode, and the reading of the
// typed values, so that a change checks every field before it stores anything.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// How a new chain is made from the points the user gives.
enum TNewPrimSubType : std::uint8_t { nstPlain = 0, nstArc = 1, nstCircle = 2 };

// A stored rotation (radians, counter-clockwise from +x) as the direction angle in grads (0 towards
// +y, growing clockwise), and back; both fold into one turn either way.
double RadToGrad(double radians);
double GradToRad(double grads);

namespace prim_props {

// Centred on the point: every symbol is placed so, and every class sample drawn so.
inline constexpr std::uint8_t kCentredAlign = 102;
// The alignment GetTXAlign answers when no button is checked: bottom left.
inline constexpr int kDefaultTextAlign = 12;
inline constexpr int kAlignButtons = 9;

// The code of the alignment button with the tag (1 to 9, row by row from the top left); -1 for
// another tag.
int AlignCodeOfTag(int tag);
const char* AlignHintOfTag(int tag);

bool IsSupportedPrim(int kind);

// The pages of the window in their order.
enum TPage { pgChains = 0, pgPolygons, pgSymbols, pgTexts, pgGeoPoints, pgPicture };
TPage PageOfKind(int kind);
int GroupCodeOfPage(int page);

// "Нов примитив - верига", "Редактиране на примитив - текст", ...
QString Caption(bool edit, int kind);

// The chain class track follows a class code of 1 to 6, else goes to 6; the polygon track follows
// a code of 1 to 4 only (nullopt: it stays).
int ChainTrackOfCode(int code);
std::optional<int> PolygonTrackOfCode(int code);

// What edit mode enables: a polygon shows its class but cannot be changed.
struct TEditEnabling {
  bool classList, groups, polygonTrack, change;
};
TEditEnabling EditEnabling(int kind);

// A typed number: a decimal point or comma, blanks around it allowed; nullopt when it is none.
std::optional<double> TypedNumber(const QString& text);
std::optional<int> TypedInteger(const QString& text);
// The number at the start of the text, 0 when it starts with none (the linear-object fields).
int LeadingInteger(const QString& text);
double LeadingNumber(const QString& text);
// A rotation field: radians of the typed grads, 0 when empty; nullopt when it is not a number.
std::optional<double> TypedRotation(const QString& text);

// The values of a geodetic point as typed; nullopt when any of them is not a number.
struct TGeoValues {
  double height;
  int accuracyClass;
  int heightClass;
};
std::optional<TGeoValues> TypedGeoValues(const QString& height, const QString& accuracyClass,
                                         const QString& heightClass);

}  // namespace prim_props
