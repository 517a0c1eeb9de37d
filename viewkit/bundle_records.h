// The bundle records: the visual characteristics of a line, text, symbol or fill that the drawer
// turns into tool calls and that TBundles keeps by style index. Colours are 0x00BBGGRR values.
#pragma once

#include <cstdint>

// The bundle kinds: the first argument of every bundle operation.
namespace BundleKind {
inline constexpr int kLines = 1;
inline constexpr int kTexts = 2;
inline constexpr int kSymbols = 3;
inline constexpr int kMarkers = 4;
inline constexpr int kFills = 5;
inline constexpr int kGeosets = 6;
}  // namespace BundleKind

// Style bit of a line bundle: a shaped line whose 0-based shape index is the rest of Style.
inline constexpr std::int32_t kShapedLineStyle = 0x1000;
// Style bits of a fill bundle: a hatch (the low byte a window-system hatch style when there are no
// line hatches), and no background under line hatches.
inline constexpr std::int32_t kHatchedFillStyle = 0x1000;
inline constexpr std::int32_t kUnfilledHatchStyle = 0x2000;

struct TLineBundle {
  std::int32_t Style;
  double Width;  // millimetres
  std::uint32_t Colors[3];

  bool operator==(const TLineBundle&) const = default;
};

struct TTextBundle {
  std::uint32_t Color;
  double Height;  // millimetres
  std::int32_t Flags;

  bool operator==(const TTextBundle&) const = default;
};

struct TSymbolBundle {
  double Size;         // millimetres
  std::int32_t Count;  // layers, 1 to 3
  std::int32_t Codes[3];
  std::uint32_t Colors[3];

  bool operator==(const TSymbolBundle&) const = default;
};

struct TPolygonBundle {
  std::int32_t Style;
  std::uint32_t Color;
  std::int32_t HatchCount;  // line-hatch families, 0 to 2
  std::int32_t HatchPenStyles[2];
  std::uint32_t HatchColors[2];
  double HatchAngles[2];    // degrees
  double HatchOffsets[2];   // millimetres
  double HatchSpacings[2];  // millimetres

  bool operator==(const TPolygonBundle&) const = default;
};

// The bundles of a kind whose list is empty or whose slot is empty: all fields zero.
extern const TLineBundle g_DefaultLineBundle;
extern const TTextBundle g_DefaultTextBundle;
extern const TSymbolBundle g_DefaultSymbolBundle;
extern const TPolygonBundle g_DefaultPolygonBundle;
