// FloorSkicaParams: the settings of one building sketch, as its dialog fills them.
#pragma once

#include <cstdint>
#include <vector>

struct FloorSkicaParams {
  static constexpr int kDefaultFloorBits = 32;
  static constexpr std::int32_t kDefaultScale = 250;

  std::int32_t Columns = 0;
  std::int32_t Rows = 0;
  bool ByRows = true;   // a row of Columns cells, then the next row below; else column by column
  double Rotation = 0;  // radians, mathematical sense
  double Dx = 0;        // shift of the first cell, metres
  double Dy = 0;        // downwards
  std::int32_t Scale = kDefaultScale;
  bool SgradaContur = true;
  bool Frame = false;
  bool A3 = false;
  bool Portrait = true;
  // Which floors are drawn, by their place in the building's list.
  std::vector<bool> Floors = std::vector<bool>(kDefaultFloorBits, false);
};
