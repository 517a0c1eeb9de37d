// The 20 layer kinds a map may hold, one layer of each: layer id (LID), name, folder in the map
// folder and the kind code that groups the layers for the Q97 import. A row's position is its LID.
// Beside it the value lists from which a new layer's defaults are taken.
#pragma once

#include <array>

struct TLayerKind {
  int lid;
  const char* name;
  const char* folder;  // three digits of the LID and the separator
  int kindCode;        // 1 cadastre, 3 regulation plan, 4 street lighting, -1 others
};

inline constexpr int kLayerKindCount = 20;
// The LIDs the program names.
inline constexpr int kCadastreLid = 0;
inline constexpr int kOldCadastreLid = 1;
inline constexpr int kProjectCadastreLid = 2;
inline constexpr int kRegulationLid = 4;
inline constexpr int kBuildingPlanLid = 5;
inline constexpr int kForestryLid = 7;
// The layer of drawings, which serves the benchmark card and is never created by hand.
inline constexpr int kDrawingsLid = 16;
inline constexpr int kAuxiliaryCadastreLid = 18;
inline constexpr int kConduitsLid = 19;

extern const std::array<TLayerKind, kLayerKindCount> LayerKindTable;

// The folder of a layer's semantic database, inside the layer's folder.
inline constexpr const char* kSemanticFolder = "SemanticData/";

// The row of the LID, or -1 (floor-scheme layers have LIDs from 20 on and no row).
int GetLayerKindIndex(int lid);

// Scale denominators offered for a new layer.
inline constexpr std::array<int, 12> kLayerScales = {0,    100,  200,  250,   500,   1000,
                                                     1500, 2000, 5000, 10000, 25000, 100000};
// Scan resolutions in dots per inch.
inline constexpr std::array<int, 8> kScanResolutions = {75, 120, 150, 200, 220, 300, 400, 600};
// Raster colour counts; 0 stands for true colour.
inline constexpr std::array<int, 4> kRasterColorCounts = {2, 16, 256, 0};
inline constexpr std::array<int, 5> kViewScales = {500, 1000, 2000, 5000, 10000};

inline constexpr int kDefaultLayerScale = kLayerScales[5];
inline constexpr int kDefaultScanResolution = kScanResolutions[3];
inline constexpr int kDefaultRasterColorCount = kRasterColorCounts[2];
inline constexpr int kDefaultViewScale = kViewScales[1];
