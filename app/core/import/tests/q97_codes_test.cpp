// The Q97 code tables: layer types to layers, line codes (with the own codes of the regulation and
// utility layer types), sign codes, text types and point codes to user indexes. The first and last
// code of every group of ten are checked, so that an entry left out or doubled shows.
#include <gtest/gtest.h>

#include "app/core/import/q97_codes.h"

namespace q97_codes_test {

using namespace q97_codes;

struct CodeCase {
  int code, userIndex;
};

TEST(Q97CodesTest, LayerTypesNameTheirLayers) {
  struct Case {
    int layerType;
    LayerOfType layer;
  };
  // 6 and 12 are the edges of the gap between the valid runs 1 to 5 and 13 to 16, and 17 is just
  // past the end.
  const Case cases[] = {{1, LayerOfType::Target},  {2, LayerOfType::Target},      {3, LayerOfType::Target},
                        {4, LayerOfType::Target},  {5, LayerOfType::Target},      {15, LayerOfType::Target},
                        {16, LayerOfType::Target}, {13, LayerOfType::Regulation}, {14, LayerOfType::Utility},
                        {0, LayerOfType::None},    {6, LayerOfType::None},        {12, LayerOfType::None},
                        {17, LayerOfType::None},   {-1, LayerOfType::None},       {2147483647, LayerOfType::None}};
  for (const Case& c : cases) EXPECT_EQ(c.layer, LayerOf(c.layerType)) << c.layerType;
}

TEST(Q97CodesTest, LineCodesOfTheCommonTable) {
  // 146 is both the entry of code 71 and the answer for codes outside the table, such as 0 and 86.
  // Codes 10, 20 and 30 map to a real 0, so 0 does not mean unknown here.
  const CodeCase cases[] = {{1, 130},  {10, 0},   {11, 95},  {20, 0},   {21, 71},  {30, 0},
                            {31, 154}, {40, 51},  {41, 110}, {50, 158}, {51, 159}, {60, 172},
                            {61, 50},  {70, 173}, {71, 146}, {80, 145}, {81, 144}, {85, 25},
                            {47, 11},  {62, 25},  {0, 146},  {86, 146}, {-3, 146}, {2147483647, 146}};
  for (const CodeCase& c : cases) EXPECT_EQ(c.userIndex, LineUserIndex(c.code, 1)) << c.code;
}

TEST(Q97CodesTest, TheRegulationAndUtilityLayerTypesMapTheirOwnLineCodesFirst) {
  struct Case {
    int layerType, code, userIndex;
  };
  // Code 11 gives 35 under type 13 but 95 under 14 and 1, while 12 under 13 falls through to the
  // common 95. 176 under 14 or 16 gives 146: one type's own codes must not leak into another.
  const Case cases[] = {
      {13, 11, 35},   {13, 25, 182}, {13, 176, 179}, {13, 177, 180}, {13, 12, 95},  {13, 56, 111},
      {13, 178, 146}, {14, 56, 200}, {14, 57, 205},  {14, 58, 220},  {14, 59, 215}, {14, 61, 216},
      {14, 60, 172},  {14, 11, 95},  {14, 176, 146}, {1, 11, 95},    {1, 56, 111},  {16, 176, 146},
  };
  // The same code recurs under several layer types, so a failure needs both values to name its
  // row.
  for (const Case& c : cases)
    EXPECT_EQ(c.userIndex, LineUserIndex(c.code, c.layerType)) << c.layerType << " " << c.code;
}

TEST(Q97CodesTest, SignCodes) {
  // The indexes stop rising with the codes at 190, so the last entries cannot be derived from
  // their neighbours.
  const CodeCase cases[] = {
      {1, 20},    {10, 35},   {11, 36},   {20, 45},   {21, 46},   {30, 56},   {31, 57},   {40, 66},   {41, 67},
      {50, 77},   {51, 78},   {60, 91},   {61, 92},   {70, 101},  {71, 102},  {80, 111},  {81, 112},  {90, 123},
      {91, 124},  {100, 138}, {101, 139}, {110, 155}, {111, 156}, {120, 169}, {121, 170}, {130, 182}, {131, 183},
      {140, 198}, {141, 199}, {150, 215}, {151, 216}, {160, 222}, {161, 223}, {170, 239}, {171, 240}, {180, 254},
      {181, 255}, {190, 64},  {191, 91},  {199, 540}, {200, 523}, {0, 0},     {201, 0},   {-1, 0}};
  for (const CodeCase& c : cases) EXPECT_EQ(c.userIndex, SignUserIndex(c.code)) << c.code;
}

TEST(Q97CodesTest, TextTypes) {
  // 33 and 42 bracket the run that gives 4.
  const CodeCase cases[] = {{34, 4}, {37, 4}, {41, 4}, {33, 60}, {42, 60}, {2, 8},  {18, 8},
                            {7, 10}, {8, 9},  {17, 7}, {1, 60},  {0, 60},  {3, 60}, {2147483647, 60}};
  for (const CodeCase& c : cases) EXPECT_EQ(c.userIndex, TextUserIndex(c.code)) << c.code;
}

TEST(Q97CodesTest, PointCodes) {
  // 10 and 32 are gaps inside the table and get the same 23 as codes beyond its ends.
  const CodeCase cases[] = {{6, 2},   {7, 9},   {8, 20},  {9, 22},  {16, 10}, {20, 11}, {21, 12}, {22, 13}, {23, 15},
                            {24, 17}, {25, 19}, {26, 25}, {27, 26}, {28, 3},  {29, 5},  {30, 6},  {31, 4},  {33, 31},
                            {34, 32}, {0, 23},  {5, 23},  {10, 23}, {32, 23}, {35, 23}, {-6, 23}};
  for (const CodeCase& c : cases) EXPECT_EQ(c.userIndex, PointUserIndex(c.code)) << c.code;
}

}  // namespace q97_codes_test
