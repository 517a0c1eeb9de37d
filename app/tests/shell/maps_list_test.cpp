// The known maps as the maps dialog lists them, without the window: folder labels, the sort order
// of the header, the rows of a folder and the map folders a folder holds.
#include <gtest/gtest.h>

#include <fstream>

#include "app/core/base/helpers/map_document_error.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "app/gui/shell/maps_list.h"
#include "scratch_folder.h"
#include "utils/calendar.h"

namespace maps_list_test {

// Gives a whole number of days, so the dates compare exactly.
TDateTime Day(int year, int month, int day) { return static_cast<TDateTime>(calendar::DayOfDate({year, month, day})); }

// The elements of an initializer list are const and cannot be moved from, so plain records are
// taken and each is copied into a pointer of its own.
KnownMaps Maps(std::initializer_list<CBaseMapAttr> maps) {
  KnownMaps known;
  for (const CBaseMapAttr& map : maps) known.push_back(std::make_unique<CBaseMapAttr>(map));
  return known;
}

CBaseMapAttr Map(const std::string& name, int eknm, TDateTime creation, const std::string& path) {
  return {.Path = path, .Name = name, .EKNM = eknm, .Creation = creation, .ProgVersion = {}, .PostCode = {}};
}

// Keeps the order of the rows, so one comparison checks both the filter and the sorting.
std::vector<std::string> Names(const std::vector<TMapListElem>& list) {
  std::vector<std::string> names;
  for (const TMapListElem& e : list) names.push_back(e.Name);
  return names;
}

TEST(MapsListTest, FolderLabelIsTheFolderAboveTheMapFolderAndTheFolderNameItsOwn) {
  struct Case {
    const char* path;
    const char* label;
    const char* fullLabel;
    const char* name;  // of the map folder itself; with full names its path
  };
  // A map folder at the root has no label, and neither has a relative path with one folder above
  // the map: "/Maps/Map1/" gives "Maps", but "Maps/Map1/" gives nothing.
  const Case cases[] = {
      {"/Maps/Sofia/Map1/", "Sofia", "/Maps/Sofia", "Map1"},
      {"/Maps/Map1/", "Maps", "/Maps", "Map1"},
      {"/home/ани/карти/Лозен 2/", "карти", "/home/ани/карти", "Лозен 2"},
      {"/Maps/Sofia/Map1", "Sofia", "/Maps/Sofia", "Map1"},  // without the final separator the last name is the map's
      {"/Map1/", "", "", "Map1"},                            // a map folder in the root has no folder above it
      {"Map1/", "", "", "Map1"},
      {"Maps/Map1/", "", "", "Map1"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GetMapFolderLabel(c.path, false), c.label);
    EXPECT_EQ(GetMapFolderLabel(c.path, true), c.fullLabel);
    EXPECT_EQ(GetMapFolderName(c.path, false), c.name);
    // The full name is the path without its final separator, so "/Map1/" becomes "/Map1". The test
    // for an empty text comes first because back() must not be called on one.
    std::string whole = c.path;
    if (!whole.empty() && whole.back() == '/') whole.pop_back();
    EXPECT_EQ(GetMapFolderName(c.path, true), whole);
  }
}

TEST(MapsListTest, FolderLabelsAreEachListedOnceInNameOrderWithoutEmptyOnes) {
  // Two maps lie in folders called "Сливен" under different parents. The short labels merge them
  // into one, the full ones keep both. The map in "/c/" has no folder above it and adds no label.
  const KnownMaps maps = Maps({Map("a", 1, 0, "/m/Сливен/a/"), Map("b", 2, 0, "/m/бургас/b/"), Map("c", 3, 0, "/c/"),
                               Map("d", 4, 0, "/n/Сливен/d/"), Map("e", 5, 0, "/m/Айтос/e/")});
  EXPECT_EQ(FolderLabels(maps, false), (std::vector<std::string>{"Айтос", "бургас", "Сливен"}));
  EXPECT_EQ(FolderLabels(maps, true), (std::vector<std::string>{"/m/Айтос", "/m/бургас", "/m/Сливен", "/n/Сливен"}));
  EXPECT_TRUE(FolderLabels({}, false).empty());
}

TEST(MapsListTest, SameHeaderTwiceReversesAnotherSortsAscending) {
  struct Step {
    int column;
    int sortColumn;
    bool descending;
  };
  constexpr int kNone = MapsViewSettings::kNoSortColumn;
  // The steps run on one view, so each row depends on the one before. Column 1 goes ascending,
  // descending, ascending, descending; column 0 then starts ascending again instead of taking over
  // the descending order.
  const Step steps[] = {
      {kNone, kNone, false},  // none twice never turns descending
      {1, 1, false},         {1, 1, true},          {1, 1, false},
      {1, 1, true},          {0, 0, false},  // another column after a descending one
      {0, 0, true},          {kNone, kNone, false}, {2, 2, false},
  };
  MapsViewSettings view;
  for (const Step& s : steps) {
    view.SetMapsSortColumn(s.column);
    EXPECT_EQ(view.SortColumn, s.sortColumn) << "after column " << s.column;
    EXPECT_EQ(view.SortDescending, s.descending) << "after column " << s.column;
  }
}

TEST(MapsListTest, NamesSortWithoutRegardToCaseByTheCodePage) {
  // Upper-cased, the letters of both alphabets order as their bytes do; the low quote of the code
  // page (0x84) comes before every letter, though its character code lies behind them.
  EXPECT_TRUE(MapNameLess("абланица", "Ахтопол"));
  EXPECT_TRUE(MapNameLess("Ахтопол", "борово"));
  EXPECT_TRUE(MapNameLess("борово", "ВАРНА"));
  EXPECT_TRUE(MapNameLess("alfa", "BETA"));
  // Latin letters come before Cyrillic ones, as their bytes in the code page do.
  EXPECT_TRUE(MapNameLess("zulu", "ахтопол"));
  EXPECT_TRUE(MapNameLess("„Изгрев“", "Ябълково"));
  EXPECT_TRUE(MapNameLess("Ёлово", "Аврен"));  // Ё is 0xA8, before А
  // Names that differ only in case are equal, so neither may be less than the other. Sorting needs
  // that to hold in both directions.
  EXPECT_FALSE(MapNameLess("варна", "ВАРНА"));
  EXPECT_FALSE(MapNameLess("ВАРНА", "варна"));
}

TEST(MapsListTest, RowsOfTheSelectedFolderInTheChosenOrder) {
  // Two maps of folder A share the code 100, to show what happens to equal keys, and "root" has no
  // folder above it. The given order is the one expected back when no column is chosen.
  const KnownMaps maps =
      Maps({Map("борово", 300, Day(2004, 5, 1), "/m/A/1/"), Map("ВАРНА", 100, Day(2003, 1, 9), "/m/A/2/"),
            Map("абланица", 200, Day(2005, 2, 2), "/m/B/3/"), Map("Ахтопол", 100, Day(2002, 7, 7), "/m/A/4/"),
            Map("root", 50, Day(2001, 1, 1), "/5/")});
  struct Case {
    std::optional<std::string> folder;
    bool byFolders;
    int sortColumn;
    bool descending;
    std::vector<std::string> names;
  };
  constexpr int kNone = MapsViewSettings::kNoSortColumn;
  // Descending is not always the ascending list read backwards: by code it gives "борово",
  // "ВАРНА", "Ахтопол", with the two equal ones still in the given order. The folder column
  // compares the whole path and not just the label, so the three maps of A have different keys and
  // do turn round, from 1, 2, 4 to 4, 2, 1.
  const Case cases[] = {
      {"A", true, kNone, false, {"борово", "ВАРНА", "Ахтопол"}},
      {"B", true, kNone, false, {"абланица"}},
      {std::nullopt, true, kNone, false, {}},
      {std::nullopt, false, kNone, false, {}},  // without a selected folder nothing, even unfiltered
      {"B", false, kNone, false, {"борово", "ВАРНА", "абланица", "Ахтопол", "root"}},
      {"A", true, MapsViewSettings::kNameColumn, false, {"Ахтопол", "борово", "ВАРНА"}},
      {"A", true, MapsViewSettings::kNameColumn, true, {"ВАРНА", "борово", "Ахтопол"}},
      // Equal EKATTE codes keep the configuration's order, both ways.
      {"A", true, MapsViewSettings::kEkatteColumn, false, {"ВАРНА", "Ахтопол", "борово"}},
      {"A", true, MapsViewSettings::kEkatteColumn, true, {"борово", "ВАРНА", "Ахтопол"}},
      {"B", false, MapsViewSettings::kCreationColumn, false, {"root", "Ахтопол", "ВАРНА", "борово", "абланица"}},
      {"B", false, MapsViewSettings::kCreationColumn, true, {"абланица", "борово", "ВАРНА", "Ахтопол", "root"}},
      {"B", false, MapsViewSettings::kFolderColumn, false, {"root", "борово", "ВАРНА", "Ахтопол", "абланица"}},
      {"B", false, MapsViewSettings::kFolderColumn, true, {"абланица", "Ахтопол", "ВАРНА", "борово", "root"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.folder.value_or("(none)") << " " << c.byFolders << " " << c.sortColumn << " "
                                    << c.descending);
    // The settings are written directly, because SetMapsSortColumn reaches a descending order only
    // by a second call with the same column.
    MapsViewSettings view;
    view.ByFolders = c.byFolders;
    view.SortColumn = c.sortColumn;
    view.SortDescending = c.descending;
    EXPECT_EQ(Names(BuildMapList(maps, c.folder, view)), c.names);
  }
}

TEST(MapsListTest, EqualKeysKeepTheConfigurationsOrderInALongList) {
  // Long enough that a sort which is not stable moves equal keys.
  constexpr int kMaps = 64;
  KnownMaps maps;
  // Even numbers get code 3 and odd ones 7, which makes two groups of 32 equal keys mixed through
  // the list.
  for (int i = 0; i < kMaps; ++i)
    maps.push_back(
        std::make_unique<CBaseMapAttr>(Map(std::to_string(i), i % 2 ? 7 : 3, 0, "/m/A/" + std::to_string(i) + "/")));
  for (const bool descending : {false, true}) {
    MapsViewSettings view;
    view.SortColumn = MapsViewSettings::kEkatteColumn;
    view.SortDescending = descending;
    std::vector<std::string> expected;
    // Builds the expected names one group at a time, each in rising order: ascending gives 0, 2,
    // ... 62, 1, 3, ... 63, and descending puts the odd group first without reversing either.
    for (const int code : descending ? std::vector{7, 3} : std::vector{3, 7})
      for (int i = 0; i < kMaps; ++i)
        if ((i % 2 ? 7 : 3) == code) expected.push_back(std::to_string(i));
    EXPECT_EQ(Names(BuildMapList(maps, std::string("A"), view)), expected) << "descending " << descending;
  }
}

TEST(MapsListTest, RowsCarryTheKnownMapsValuesAndFullNamesFilterByWholePath) {
  // Both maps have the short label "A", so only a filter on the full label can tell them apart.
  const KnownMaps maps = Maps({Map("x", 1, 0, "/m/A/1/"), Map("y", 68134, Day(2003, 2, 1), "/n/A/2/")});
  MapsViewSettings view;
  // With full names the selected folder has to be given as a full label too, here "/n/A".
  view.FullNames = true;
  const std::vector<TMapListElem> list = BuildMapList(maps, std::string("/n/A"), view);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].EKATTE, 68134);
  EXPECT_EQ(list[0].Name, "y");
  EXPECT_EQ(list[0].Creation, Day(2003, 2, 1));
  EXPECT_EQ(list[0].Path, "/n/A/2/");
}

TEST(MapsListTest, TwoKnownMapsOfOneFolderAreFoundAsTheFirst) {
  // Nothing stops the list from holding one folder twice, so the lookup has to settle on one of
  // them, and it is the earlier.
  const KnownMaps maps = Maps({Map("first", 1, 0, "/m/A/1/"), Map("second", 2, 0, "/m/A/1/")});
  ASSERT_NE(FindKnownMap(maps, "/m/A/1/"), nullptr);
  EXPECT_EQ(FindKnownMap(maps, "/m/A/1/")->Name, "first");
  // Paths are compared exactly: a missing final separator or a letter in another case finds
  // nothing. Callers must pass the path in the form in which it is stored.
  EXPECT_EQ(FindKnownMap(maps, "/m/A/1"), nullptr);
  EXPECT_EQ(FindKnownMap(maps, "/m/a/1/"), nullptr);
}

class MapsFolderTest : public ScratchFolderTest {};

TEST_F(MapsFolderTest, CandidatesAreTheSubFoldersByName) {
  const std::string folder = dir_.string() + "/";
  // "b" is made before "a", so the expected order comes from sorting, and "c/deeper" shows that
  // only the first level is listed.
  for (const char* sub : {"b", "a", "c/deeper"}) std::filesystem::create_directories(dir_ / sub);
  // Files are passed over, even one with the name of an attribute file, and the folder itself is
  // no candidate for holding it.
  std::ofstream(dir_ / "Map.tvm") << "";
  std::ofstream(dir_ / "notes.txt") << "";
  EXPECT_EQ(MapFolderCandidates(folder), (std::vector<std::string>{folder + "a/", folder + "b/", folder + "c/"}));
  EXPECT_TRUE(MapFolderCandidates(folder + "a/").empty());
  // A folder that does not exist gives an empty list instead of an exception.
  EXPECT_TRUE(MapFolderCandidates(folder + "missing/").empty());
}

TEST_F(MapsFolderTest, AttributeFileGivesTheRecordOrFalseOrTheAttributesError) {
  CBaseMapAttr written = Map("Лозен", 44238, Day(2003, 2, 1), "");
  written.Zona = 7;
  written.InternalNumber = 12;
  CSISection root;
  written.Write(root, false);
  const std::filesystem::path file = dir_ / "Map.tvm";
  ASSERT_TRUE(CSITextParser().WriteFile(file, root));

  // Starts from an empty record, so the values checked below can only have come from the file.
  CBaseMapAttr read;
  ASSERT_TRUE(ReadMapAttributeFile(file, read));
  EXPECT_EQ(read.Name, "Лозен");
  EXPECT_EQ(read.EKNM, 44238);
  EXPECT_EQ(read.Creation, Day(2003, 2, 1));
  EXPECT_EQ(read.Zona, 7);
  EXPECT_EQ(read.InternalNumber, 12);
  // The folder comes back with its final separator, the form in which known maps keep their paths
  // and which an exact lookup needs.
  EXPECT_EQ(MapFolderOfFile(file), dir_.string() + "/");

  // A missing file and an empty one both give false; the caller does not learn which it was.
  EXPECT_FALSE(ReadMapAttributeFile(dir_ / "missing.tvm", read));
  std::ofstream(dir_ / "empty.tvm") << "";
  EXPECT_FALSE(ReadMapAttributeFile(dir_ / "empty.tvm", read));
  // This file can be parsed but has no name. That is an error in the attributes and is thrown, so
  // a caller has to be ready for the exception as well as for false.
  CSISection noName;
  noName.SetRecord("EKNM", "1");
  ASSERT_TRUE(CSITextParser().WriteFile(dir_ / "bad.tvm", noName));
  EXPECT_THROW(ReadMapAttributeFile(dir_ / "bad.tvm", read), EMapDocument);
}

}  // namespace maps_list_test
