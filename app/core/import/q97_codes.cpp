// The Q97 code tables as data.
#include "app/core/import/q97_codes.h"

#include <algorithm>
#include <iterator>

namespace q97_codes {

namespace {

// Line codes 1 to 85; any other code gives kOtherLine.
constexpr int kOtherLine = 146;
constexpr int kLineTable[] = {
    130, 133, 135, 176, 146, 139, 146, 177, 71,  0,    // 1-10
    95,  95,  134, 132, 158, 159, 112, 142, 0,   0,    // 11-20
    71,  71,  54,  71,  71,  0,   95,  95,  95,  0,    // 21-30
    154, 153, 155, 140, 144, 48,  49,  47,  53,  51,   // 31-40
    110, 52,  171, 170, 160, 146, 11,  76,  171, 158,  // 41-50
    159, 141, 143, 145, 13,  111, 111, 111, 53,  172,  // 51-60
    50,  25,  101, 103, 54,  156, 27,  139, 146, 173,  // 61-70
    146, 12,  146, 146, 146, 173, 173, 146, 144, 145,  // 71-80
    144, 145, 144, 145, 25,                            // 81-85
};

// Sign codes 1 to 200; any other code gives 0.
constexpr int kSignTable[] = {
    20,  21,  26,  27,  28,  29,  30,  31,  32,  35,   // 1-10
    36,  37,  38,  39,  40,  41,  42,  43,  44,  45,   // 11-20
    46,  47,  48,  49,  50,  52,  53,  54,  55,  56,   // 21-30
    57,  58,  59,  60,  61,  62,  63,  64,  65,  66,   // 31-40
    67,  69,  70,  71,  72,  73,  74,  75,  76,  77,   // 41-50
    78,  79,  80,  82,  83,  84,  85,  86,  90,  91,   // 51-60
    92,  93,  94,  95,  96,  97,  98,  99,  100, 101,  // 61-70
    102, 103, 104, 105, 106, 107, 108, 109, 110, 111,  // 71-80
    112, 113, 116, 117, 118, 119, 120, 121, 122, 123,  // 81-90
    124, 125, 126, 127, 128, 129, 130, 131, 133, 138,  // 91-100
    139, 142, 143, 144, 145, 147, 148, 149, 150, 155,  // 101-110
    156, 157, 158, 159, 163, 164, 165, 166, 168, 169,  // 111-120
    170, 171, 175, 176, 177, 178, 179, 180, 181, 182,  // 121-130
    183, 184, 185, 191, 192, 194, 195, 196, 197, 198,  // 131-140
    199, 200, 201, 203, 204, 205, 206, 207, 208, 215,  // 141-150
    216, 211, 213, 214, 217, 218, 219, 220, 221, 222,  // 151-160
    223, 224, 225, 226, 232, 233, 234, 235, 237, 239,  // 161-170
    240, 241, 242, 243, 245, 246, 247, 248, 253, 254,  // 171-180
    255, 256, 258, 260, 172, 174, 172, 174, 122, 64,   // 181-190
    91,  119, 155, 159, 203, 204, 198, 187, 540, 523,  // 191-200
};

struct CodePair {
  int code, userIndex;
};

// The codes a layer type maps before the common line table.
constexpr CodePair kRegulationLines[] = {{11, 35}, {25, 182}, {176, 179}, {177, 180}};
constexpr CodePair kUtilityLines[] = {{56, 200}, {57, 205}, {58, 220}, {59, 215}, {61, 216}};

constexpr int kOtherText = 60;
constexpr CodePair kTextTypes[] = {{2, 8}, {18, 8}, {7, 10}, {8, 9}, {17, 7}};
constexpr int kFirstRoadText = 34, kLastRoadText = 41, kRoadText = 4;

constexpr int kOtherPoint = 23;
constexpr CodePair kPointCodes[] = {{6, 2},   {7, 9},   {8, 20},  {9, 22},  {16, 10}, {20, 11}, {21, 12},
                                    {22, 13}, {23, 15}, {24, 17}, {25, 19}, {26, 25}, {27, 26}, {28, 3},
                                    {29, 5},  {30, 6},  {31, 4},  {33, 31}, {34, 32}};

template <std::size_t N>
const CodePair* Find(const CodePair (&pairs)[N], int code) {
  const auto it = std::find_if(std::begin(pairs), std::end(pairs), [&](const CodePair& p) { return p.code == code; });
  return it == std::end(pairs) ? nullptr : it;
}

template <std::size_t N>
int FromTable(const int (&table)[N], int code, int other) {
  return code >= 1 && code <= static_cast<int>(N) ? table[code - 1] : other;
}

}  // namespace

LayerOfType LayerOf(int layerType) {
  switch (layerType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 15:
    case 16: return LayerOfType::Target;
    case kRegulationType: return LayerOfType::Regulation;
    case kUtilityType: return LayerOfType::Utility;
    default: return LayerOfType::None;
  }
}

int LineUserIndex(int code, int layerType) {
  const CodePair* own = layerType == kRegulationType ? Find(kRegulationLines, code)
                        : layerType == kUtilityType  ? Find(kUtilityLines, code)
                                                     : nullptr;
  return own ? own->userIndex : FromTable(kLineTable, code, kOtherLine);
}

int SignUserIndex(int code) { return FromTable(kSignTable, code, 0); }

int TextUserIndex(int textType) {
  if (textType >= kFirstRoadText && textType <= kLastRoadText) return kRoadText;
  const CodePair* pair = Find(kTextTypes, textType);
  return pair ? pair->userIndex : kOtherText;
}

int PointUserIndex(int code) {
  const CodePair* pair = Find(kPointCodes, code);
  return pair ? pair->userIndex : kOtherPoint;
}

static_assert(std::size(kLineTable) == 85 && std::size(kSignTable) == 200);

}  // namespace q97_codes
