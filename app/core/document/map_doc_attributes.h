// CMapDocAttributes: the whole attribute file "Map.tvm" of a map folder: the map's identifying
// record, the user attributes, the active view filter, the current layer, the layers made so far,
// the view scale and the section of the display filter, which that filter reads and writes. A value the program cannot
// use (a current layer no layer kind has, a view scale below 1) refuses the file with a message instead of being taken.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/config/base_map_attr.h"
#include "app/core/base/structured_text/si_section.h"
#include "app/core/document/layer_kind_table.h"

class IMapThemeFilter;

class CMapDocAttributes : public CBaseMapAttr {
public:
  static constexpr const char* kFileName = "Map.tvm";
  static constexpr std::array<const char*, 8> kUserAttributeNames = {
      "Община", "КодОбщина", "Област", "КодОбласт", "Коорд.Система", "Описание", "Фирма", "Рег.НомерФирма"};

  std::array<std::string, 8> UserAttributes;
  // The exchange files of a map without a coordinate system of its own are written in this one.
  static constexpr int kDefaultCoordinateSystem = 1970;
  static constexpr std::size_t kCoordinateSystemAttribute = 4;
  // The map's coordinate system as the exchange files name it: the user attribute "Коорд.Система",
  // trimmed, or the default when it is empty.
  std::string CoordinateSystem() const;
  // Its code in the COORDTYPE of an exchange file: the default when it is not a whole number.
  int CoordinateSystemCode() const;
  std::string ActiveFilter;
  // The layers the map has made, whose folders must be there; a file of an older version names none.
  std::vector<int> UsedLayers;
  int ViewScale = kDefaultViewScale;
  // Reads and writes its own section after the view scale; none: the file gets no such section.
  IMapThemeFilter* DisplayFilter = nullptr;

  // Writes Path + "Map.tvm"; a current layer without a layer kind is written as none.
  void SaveAttributes(std::optional<int> activeLayer);
  // Reads Path + "Map.tvm" and returns the current layer (0 when the file names none).
  int LoadAttributes();
};
