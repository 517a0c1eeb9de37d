// Map-sheet nomenclature: zones, the names of every scale, names read back into windows and
// neighbours across every kind of sheet border, and the names that must be refused.
#include <gtest/gtest.h>

#include <cmath>

#include "shapecore/engine_errors.h"
#include "shapecore/nomenclature.h"
#include "utils/exception.h"

namespace nomenclature_test {

// Zone 3 counts its sheets from this north-west corner (northing, easting).
constexpr double kX0 = 4880000, kY0 = 8340000;

struct Read {
  std::string west, north, east, south;
  TUWindow window{};
};

Read Eval(const std::string& name, double scale) {
  Read r;
  EvalNomenklatur(name.c_str(), scale, &r.west, &r.north, &r.east, &r.south, &r.window);
  return r;
}

void ExpectWindow(const TUWindow& want, const TUWindow& got, const std::string& what) {
  EXPECT_DOUBLE_EQ(want.XMin, got.XMin) << what;
  EXPECT_DOUBLE_EQ(want.YMin, got.YMin) << what;
  EXPECT_DOUBLE_EQ(want.XMax, got.XMax) << what;
  EXPECT_DOUBLE_EQ(want.YMax, got.YMax) << what;
}

double SheetSide(int scale) {
  switch (scale) {
    case 100000: return 40000;
    case 50000: return 20000;
    case 25000: return 10000;
    case 10000: return 5000;
    case 5000: return 2500;
    case 2000: return 1000;
    default: return 500;
  }
}

TEST(Nomenclature, ZoneOfAPoint) {
  const struct {
    double x, y;
    int zone;
  } cases[] = {
      {4700000, 8500000, 3}, {4600000, 8500000, 9},
      {4600000, 9500000, 5}, {4700000, 9500000, 7},
      {4680000, 8500000, 0},  // the border of zones 3 and 9 belongs to neither
      {4680000, 9500000, 0},  // nor that of 5 and 7
      {4700000, 8340000, 0},  // the ranges are exclusive
      {4879999, 8659999, 3}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    int zone = -1;
    EXPECT_EQ(c.zone != 0, Calc_Zona(c.x, c.y, &zone) != 0) << c.x << " " << c.y;
    EXPECT_EQ(c.zone, zone) << c.x << " " << c.y;
  }
}

TEST(Nomenclature, NameOfEveryScale) {
  // 27300 m south and 13700 m east of the north-west corner of sheet 45 (row 4, column 5).
  const double x = kX0 - 4 * 40000 - 27300, y = kY0 + 5 * 40000 + 13700;
  const struct {
    int scale;
    const char* name;
  } cases[] = {
      {100000, "К-3-45"},     {50000, "К-3-45-В"},          {25000, "К-3-45-Вб"},
      {20000, "К-3-45-Вб"},   {10000, "К-3-45-Вб3"},        {2000, "К-3-45-Вб3-XIV"},
      {5000, "К-3-45-(166)"}, {1000, "К-3-45-(166)-XXIII"},
  };
  for (const auto& c : cases) {
    std::string name;
    ASSERT_TRUE(Calc_NomerKartenList(c.scale, 3, x, y, &name)) << c.scale;
    EXPECT_EQ(c.name, name) << c.scale;
  }
}

TEST(Nomenclature, EdgeSheetsOfTheWriter) {
  const struct {
    int scale, zone;
    double south, east;  // metres from the zone's origin
    const char* name;    // nullptr: no name
  } cases[] = {
      {100000, 3, 20000, 10000, nullptr},  // row 0: rows start at 1
      {100000, 3, 80000, 80000, "К-3-22"},
      {50000, 3, 80000, 80000, "К-3-22-А"},  // the north-west corner of its quarter
      {1000, 3, 80000, 80000, "К-3-22-(1)-I"},
      {2000, 3, 119999.5, 119999.5, "К-3-22-Гг4-XXV"},  // the south-east corner cell
      {5000, 3, 119999.5, 119999.5, "К-3-22-(256)"},
      {1000, 3, 119999.5, 119999.5, "К-3-22-(256)-XXV"},
      {100000, 3, 40000, 40000, "К-3-11"},
      {100000, 3, 279999, 359999, "К-3-68"},  // the last row and column of the zone's grid
      {100000, 3, 280000, 40000, nullptr},    // row 7
      {100000, 3, 40000, 360000, nullptr},    // column 9
      {100000, 3, -1, 50000, nullptr},        // north of the origin
      {100000, 3, 50000, -1, nullptr},        // west of it
      {100000, 4, 50000, 50000, nullptr},     // no zone 4
      {3000, 3, 50000, 50000, nullptr},       // no such scale
      {100000, 7, 80000, 120000, "К-7-23"},
      {50000, 5, 60000, 50000, "К-5-11-В"},
      {50000, 9, 60000, 50000, "К-9-11-В"},
  };
  const double origins[10][2] = {{}, {},
                                 {}, {kX0, kY0},
                                 {}, {4740000, 9340000},
                                 {}, {4860000, 9360000},
                                 {}, {4720000, 8320000}};
  for (const auto& c : cases) {
    const double* o = origins[c.zone == 4 ? 3 : c.zone];
    std::string name = "unchanged";
    const bool named = Calc_NomerKartenList(c.scale, c.zone, o[0] - c.south, o[1] + c.east, &name);
    EXPECT_EQ(c.name != nullptr, named) << c.scale << " " << c.south << " " << c.east;
    EXPECT_EQ(c.name ? c.name : "unchanged", name) << c.scale << " " << c.south << " " << c.east;
  }
}

// Every name the writer gives reads back, at its scale, into a sheet of that scale holding the
// point.
TEST(Nomenclature, WrittenNamesReadBackAroundThePoint) {
  for (int scale : {100000, 50000, 25000, 10000, 5000, 2000, 1000}) {
    for (double south = 40000.25; south < 280000; south += 7777)
      for (double east = 40000.25; east < 360000; east += 9119) {
        const double x = kX0 - south, y = kY0 + east;
        std::string name;
        ASSERT_TRUE(Calc_NomerKartenList(scale, 3, x, y, &name))
            << scale << " " << south << " " << east;
        const Read r = Eval(name, scale);
        const std::string what = name + " @" + std::to_string(scale);
        EXPECT_TRUE(r.window.XMin <= y && y < r.window.XMax && r.window.YMin < x &&
                    x <= r.window.YMax)
            << what;
        EXPECT_DOUBLE_EQ(SheetSide(scale), r.window.XMax - r.window.XMin) << what;
        EXPECT_DOUBLE_EQ(SheetSide(scale), r.window.YMax - r.window.YMin) << what;
      }
  }
}

TEST(Nomenclature, WindowsAndNeighbours) {
  const struct {
    const char* name;
    double scale;
    TUWindow window;
    const char *west, *north, *east, *south;
  } cases[] = {
      {"К-3-45-(7)-IV",
       1000,
       {8556500, 4719500, 8557000, 4720000},
       "К-3-45-(  7)-III",
       "К-3-35-(247)-XXIV",
       "К-3-45-(  7)-V",
       "К-3-45-(  7)-IX"},
      // spaces instead of hyphens, and the Latin look-alikes of the letters
      {"К 3 45 Аа1 XII",
       2000,
       {8541000, 4717000, 8542000, 4718000},
       "К-3-45-А-а-1-XI",
       "К-3-45-А-а-1-VII",
       "К-3-45-А-а-1-XIII",
       "К-3-45-А-а-1-XVII"},
      {"K-3-45-Wg4",
       10000,
       {8555000, 4680000, 8560000, 4685000},
       "К-3-45-В-г-3",
       "К-3-45-В-г-2",
       "К-3-45-Г-в-3",
       "К-3-55-А-б-2"},
      {"К-3-45-Б",
       50000,
       {8560000, 4700000, 8580000, 4720000},
       "К-3-45-А",
       "К-3-35-Г",
       "К-3-46-А",
       "К-3-45-Г"},
      {"К-3-45-(16)",
       5000,
       {8577500, 4717500, 8580000, 4720000},
       "К-3-45-(15)",
       "К-3-35-(256)",
       "К-3-46-(1)",
       "К-3-45-(32)"},
      {"К 3 45 (7) IV",
       1000,
       {8556500, 4719500, 8557000, 4720000},
       "К-3-45-(  7)-III",
       "К-3-35-(247)-XXIV",
       "К-3-45-(  7)-V",
       "К-3-45-(  7)-IX"},
      {"К-3-45-(  7)-III",
       1000,
       {8556000, 4719500, 8556500, 4720000},
       "К-3-45-(  7)-II",
       "К-3-35-(247)-XXIII",
       "К-3-45-(  7)-IV",
       "К-3-45-(  7)-VIII"},
      {"К-3-45-(7)-XI",
       1000,
       {8555000, 4718500, 8555500, 4719000},
       "К-3-45-(6)-XV",
       "К-3-45-(  7)-VI",
       "К-3-45-(  7)-XII",
       "К-3-45-(  7)-XVI"},
      {"К-3-45-Аа",
       25000,
       {8540000, 4710000, 8550000, 4720000},
       "К-3-44-Б-б",
       "К-3-35-В-в",
       "К-3-45-А-б",
       "К-3-45-А-в"},
      // sheets on the zone's border have no neighbour beyond it
      {"К-3-11", 100000, {8380000, 4800000, 8420000, 4840000}, "", "", "К-3-12", "К-3-21"},
      {"К-3-68-Г", 50000, {8680000, 4600000, 8700000, 4620000}, "К-3-68-В", "К-3-68-Б", "", ""},
      {"К-3-45",
       100000,
       {8540000, 4680000, 8580000, 4720000},
       "К-3-44",
       "К-3-35",
       "К-3-46",
       "К-3-55"},
      {"К-3-45-",
       100000,
       {8540000, 4680000, 8580000, 4720000},
       "К-3-44",
       "К-3-35",
       "К-3-46",
       "К-3-55"},
      {"К-7-23-Гг4-XXV",
       2000,
       {9519000, 4740000, 9520000, 4741000},
       "К-7-23-Г-г-4-XXIV",
       "К-7-23-Г-г-4-XX",
       "К-7-24-В-в-3-XXI",
       "К-7-33-Б-б-2-V"},
  };
  for (const auto& c : cases) {
    const Read r = Eval(c.name, c.scale);
    ExpectWindow(c.window, r.window, c.name);
    EXPECT_EQ(c.west, r.west) << c.name;
    EXPECT_EQ(c.north, r.north) << c.name;
    EXPECT_EQ(c.east, r.east) << c.name;
    EXPECT_EQ(c.south, r.south) << c.name;
  }
}

// Every 1:5000 neighbour, read back, shares the sheet's edge: the wraps across the borders of the
// 1:5000 grid land on the adjacent 1:100000 sheet.
TEST(Nomenclature, NeighboursOf5000SheetsTouchTheirEdges) {
  for (int n = 1; n <= 256; ++n) {
    const std::string name = "К-3-45-(" + std::to_string(n) + ")";
    const Read r = Eval(name, 5000);
    const TUWindow w = Eval(r.west, 5000).window, e = Eval(r.east, 5000).window;
    const TUWindow no = Eval(r.north, 5000).window, so = Eval(r.south, 5000).window;
    EXPECT_TRUE(w.XMax == r.window.XMin && w.YMin == r.window.YMin) << name;
    EXPECT_TRUE(e.XMin == r.window.XMax && e.YMin == r.window.YMin) << name;
    EXPECT_TRUE(no.YMin == r.window.YMax && no.XMin == r.window.XMin) << name;
    EXPECT_TRUE(so.YMax == r.window.YMin && so.XMin == r.window.XMin) << name;
  }
}

TEST(Nomenclature, RefusedNames) {
  const struct {
    const char* name;
    double scale;
  } cases[] = {
      {"", 100000},
      {"К", 100000},
      {"К-", 100000},
      {"К-3", 100000},
      {"К-3-4", 100000},
      {"Ж-3-45", 100000},
      {"К--3-45", 100000},
      {"К-4-45-А", 50000},
      {"К-0-45", 100000},
      {"К-3-09", 100000},
      {"К-3-70", 100000},
      {"К-3-40", 100000},
      {"К-3-49", 100000},
      {"К-3-45", 50000},
      {"К-3-45-А", 25000},
      {"К-3-45-Аа", 20000},
      {"К-3-45-Аа1", 25000},
      {"К-3-45-Д", 50000},
      {"К-3-45-Ад", 25000},
      {"К-3-45-Аа5", 10000},
      {"К-3-45-А-а-1", 10000},
      {"К-3-45-Аа1-XXVI", 2000},
      {"К-3-45-Аа1-IL", 2000},
      {"К-3-45-Аа1-", 2000},
      {"К-3-45-(0)", 5000},
      {"К-3-45-(257)", 5000},
      {"К-3-45-(99999999999)", 5000},
      {"К-3-45-(7)", 1000},
      {"К-3-45-(7)-XXVI", 1000},
      {"К-3-45-(7)-IV", 5000},
      {"К-3-45-(7)Q", 5000},
      {"К-3-45-(7)", 2000},
      {"К-3-45-α", 50000},
      {"К-3-45-\xff", 50000},
  };
  for (const auto& c : cases) {
    std::string west = "w", north = "n", east = "e", south = "s";
    TUWindow window{1, 2, 3, 4};
    try {
      EvalNomenklatur(c.name, c.scale, &west, &north, &east, &south, &window);
      ADD_FAILURE() << c.name << " was read";
    } catch (const Exception& e) {
      EXPECT_EQ(engine_error::kBadNomenclature, e.HelpContext()) << c.name;
      EXPECT_STREQ("Невалидна номенклатура", e.what()) << c.name;
    }
    EXPECT_EQ("wnes", west + north + east + south) << c.name;
    EXPECT_EQ(1, window.XMin) << c.name;
  }
}

}  // namespace nomenclature_test
