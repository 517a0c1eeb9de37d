// The primitive types: what kind of object a row is, as callers, the class tables and the map's
// kind items name it. Types 1 to 8 are also the table kinds; labels are rows of the text table.
// Apart from the primitives, so that the semantic databases name the kinds they bind to without
// the primitive classes.
#pragma once

namespace prim_kind {
inline constexpr int Label = 0, Chain = 1, Node = 2, Polygon = 3, Symbol = 4, Text = 5,
                     GeoPoint = 6, Raster = 7, Image = 8;
inline constexpr int kCount = 9;
}  // namespace prim_kind
