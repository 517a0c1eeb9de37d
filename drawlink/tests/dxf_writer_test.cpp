// The DXF writer: golden files of small drawings, every file read back by two independent readers
// (ezdxf and GDAL), the forms of the groups, and files that cannot be written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "drawlink/colours.h"
#include "drawlink/dxf_insert.h"
#include "drawlink/dxf_object.h"
#include "drawlink/dxf_polylines.h"
#include "drawlink/dxf_reader.h"
#include "drawlink/dxf_texts.h"
#include "platform/dbfaults/small_tmpfs.h"
#include "platform/docx/tests/independent_reader.h"
#include "platform/docx/tests/scratch_folder.h"
#include "platform/filefaults/file_faults.h"

namespace drawlink {
namespace dxf_writer_test {

using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;

const std::filesystem::path kGolden = std::filesystem::path(DRAWLINK_TESTS_DIR) / "golden";

// What the two readers found in a file the writer wrote: ezdxf's lines split into the header and
// tables (code page, extents, layers, styles) and the entities, and GDAL's features.
struct ReadBack {
  std::vector<std::string> header, entities, features;
  std::string bytes;
};

// Writes the drawing and reads it back with both readers; the audit of ezdxf must find nothing.
ReadBack WriteAndRead(const DXF_Object& drawing, const ScratchFolder& folder, const std::string& name) {
  const std::filesystem::path file = folder / name;
  drawing.save_to_file(file.string());
  ReadBack r;
  r.bytes = readFileBytes(file);
  for (const std::string& line : runReader(EZDXF_DUMP_SCRIPT, file)) {
    const bool head = line.rfind("CODEPAGE|", 0) == 0 || line.rfind("EXT", 0) == 0 || line.rfind("LAYER|", 0) == 0 ||
                      line.rfind("STYLE|", 0) == 0 || line.rfind("AUDIT", 0) == 0;
    (head ? r.header : r.entities).push_back(line);
  }
  r.features = runReader(OGR_DUMP_SCRIPT, file);
  EXPECT_THAT(linesOf(r.header, "AUDIT"), ::testing::IsEmpty()) << name;
  EXPECT_THAT(r.header, ::testing::Contains("CODEPAGE|ANSI_1251")) << name;
  return r;
}

// The file must equal its golden copy byte for byte; a differing one is left beside the test
// program to be looked at.
void ExpectGolden(const ReadBack& r, const std::string& name) {
  if (r.bytes == readFileBytes(kGolden / name)) return;
  std::ofstream(name + ".actual", std::ios::binary) << r.bytes;
  ADD_FAILURE() << name << " differs from its golden copy; the file written is " << name << ".actual";
}

std::unique_ptr<DXF_Layer> LayerOf(const std::string& name, int colour) {
  auto layer = std::make_unique<DXF_Layer>(name);
  layer->layer_colour = colour;
  return layer;
}

TEST(DxfWriter, OnePoint) {
  ScratchFolder folder;
  DXF_Object drawing;
  drawing.add_layer(LayerOf("A", 3));
  drawing.add_entity_to_layer(std::make_unique<Point_>(WCS_Z, Point3D{1, 2, 3}, 7), "A");
  const ReadBack r = WriteAndRead(drawing, folder, "point.dxf");
  ExpectGolden(r, "point.dxf");
  EXPECT_THAT(r.entities, ElementsAreArray({"POINT|A|7|1.000,2.000,3.000|"}));
  EXPECT_THAT(r.header, IsSupersetOf({"LAYER|A|3", "EXTMIN|1.000,2.000,3.000", "EXTMAX|1.000,2.000,3.000"}));
  EXPECT_THAT(r.features, ElementsAreArray({"A||POINT Z (1 2 3)"}));
  // The entities section as the groups run.
  EXPECT_NE(
      r.bytes.find("0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nPOINT\r\n8\r\nA\r\n62\r\n7\r\n10\r\n1.000\r\n20\r\n2.000\r\n"
                   "30\r\n3.000\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n"),
      std::string::npos);
}

TEST(DxfWriter, EveryEntityKindWithCyrillicNames) {
  ScratchFolder folder;
  DXF_Object drawing;
  drawing.Max_font = 0;
  drawing.add_layer(LayerOf("Линии", 1));
  drawing.add_layer(LayerOf("Текстове", 5));
  const auto add = [&drawing](std::unique_ptr<DXF_Entity> e, const char* layer) {
    drawing.add_entity_to_layer(std::move(e), layer);
  };
  add(std::make_unique<Line_>(Point3D{0, 0, 0}, Point3D{10, 5, 0}, 2), "Линии");
  add(std::make_unique<Circle_>(WCS_Z, Point3D{5, 5, 0}, 2.5, 3), "Линии");
  add(std::make_unique<Arc_>(WCS_Z, Point3D{5, 5, 0}, 4, 30, 120, 4), "Линии");
  const Point3D tri[] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
  add(std::make_unique<Polyline_>(WCS_Z, 3, tri, kColourByLayer, true), "Линии");
  const Point3D open[] = {{1, 1, 0.5}, {2, 1, 0.5}, {2, 2, 1.5}};
  add(std::make_unique<Polyline_>(WCS_Z, 3, open, 6, false), "Линии");
  add(std::make_unique<Face3D_>(3, tri, 7, true), "Линии");
  add(std::make_unique<Solid_>(WCS_Z, 3, tri, 8, 0), "Линии");
  const Point3D grid[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
  add(std::make_unique<Polygon_mesh_>(4, 2, 2, grid, 0, 9), "Линии");
  const polyface face{{0, 1, 3, Polyface_mesh_::kAbsentCorner}};
  add(std::make_unique<Polyface_mesh_>(4, 1, grid, &face, 10), "Линии");
  add(std::make_unique<Text_>(WCS_Z, Point3D{1, 2, 0}, Point3D{3, 2, 0}, "Парцел 12", 2.5, 1, 1, 0, 30, 0), "Текстове");
  add(std::make_unique<Text_>(WCS_Z, Point3D{7, 8, 0}, origin3D, "plain", 1, 2, 0, 0, 0, Text_::kNoFont), "Текстове");
  const ReadBack r = WriteAndRead(drawing, folder, "entities.dxf");
  ExpectGolden(r, "entities.dxf");
  EXPECT_THAT(r.header, IsSupersetOf({"LAYER|Линии|1", "LAYER|Текстове|5", "STYLE|Tarvix0|Nxsymb00",
                                      "EXTMIN|0.000,0.000,0.000", "EXTMAX|10.000,9.000,1.500"}));
  EXPECT_THAT(
      r.entities,
      ElementsAreArray({
          "LINE|Линии|2|0.000,0.000,0.000;10.000,5.000,0.000|",
          "CIRCLE|Линии|3|5.000,5.000,0.000|r=2.500",
          "ARC|Линии|4|5.000,5.000,0.000|r=4.000|a=30.000..120.000",
          "POLYLINE|Линии|1|0.000,0.000,0.000;4.000,0.000,0.000;4.000,3.000,0.000|closed",
          "POLYLINE|Линии|6|1.000,1.000,0.500;2.000,1.000,0.500;2.000,2.000,1.500|open",
          "3DFACE|Линии|7|0.000,0.000,0.000;4.000,0.000,0.000;4.000,3.000,0.000;4.000,3.000,0.000|",
          "SOLID|Линии|8|0.000,0.000,0.000;4.000,0.000,0.000;4.000,3.000,0.000;4.000,3.000,0.000|",
          "POLYLINE|Линии|9|0.000,0.000,0.000;1.000,0.000,0.000;0.000,1.000,0.000;1.000,1.000,1.000|open",
          "POLYLINE|Линии|10|0.000,0.000,0.000;1.000,0.000,0.000;0.000,1.000,0.000;1.000,1.000,1.000|open|face=1,2,4,0",
          // The rotation as stored, counter-clockwise.
          "TEXT|Текстове|1|1.000,2.000,0.000|Парцел 12|h=2.500|rot=30.000|style=Tarvix0",
          "TEXT|Текстове|2|7.000,8.000,0.000|plain|h=1.000|rot=0.000|style=Standard",
      }));
  EXPECT_THAT(r.features, IsSupersetOf({
                              "Линии||LINESTRING Z (0 0 0,10 5 0)",
                              "Линии||LINESTRING Z (0 0 0,4 0 0,4 3 0,0 0 0)",
                              "Текстове|Парцел 12|POINT Z (1 2 0)",
                              "Текстове|plain|POINT Z (7 8 0)",
                          }));
}

TEST(DxfWriter, BlocksWithInsertsAndAttributes) {
  ScratchFolder folder;
  DXF_Object drawing;
  drawing.add_layer(LayerOf("0", 7));
  drawing.add_layer(LayerOf("A", 2));
  auto block = std::make_unique<Block_>("ЗНАК", Point3D{1, 0, 0});
  block->entities.push_back(std::make_unique<Line_>(Point3D{1, 0, 0}, Point3D{2, 0, 0}, 1));
  block->entities.push_back(
      std::make_unique<Attdef_>(WCS_Z, Point3D{1, 1, 0}, origin3D, "0", "НОМЕР", "Номер?", 0, 0, 1, 1, 0));
  drawing.layer("0")->create_or_find_list_type("Block_").add_entity_to_list(std::move(block));
  std::vector<std::unique_ptr<Attrib_>> attribs;
  attribs.push_back(std::make_unique<Attrib_>(WCS_Z, Point3D{10, 11, 0}, origin3D, "123", "НОМЕР", 0, 0, 1, 3, 0));
  drawing.add_entity_to_layer(
      std::make_unique<Insert_>(WCS_Z, Point3D{10, 10, 0}, Point3D{2, 2, 1}, 90, 5, std::move(attribs), "ЗНАК"), "A");
  drawing.add_entity_to_layer(std::make_unique<Insert_>(WCS_Z, Point3D{20, 0, 0}, Point3D{1, 1, 1}, 0, 6,
                                                        std::vector<std::unique_ptr<Attrib_>>{}, "ЗНАК"),
                              "A");
  const ReadBack r = WriteAndRead(drawing, folder, "blocks.dxf");
  ExpectGolden(r, "blocks.dxf");
  EXPECT_THAT(r.entities, ElementsAreArray({
                              "INSERT|A|5|10.000,10.000,0.000|ЗНАК",
                              // What was written as tag and value reads back as tag and value.
                              "  ATTRIB|НОМЕР|123",
                              "  LINE|0|1|10.000,10.000,0.000;10.000,12.000,0.000|",
                              "INSERT|A|6|20.000,0.000,0.000|ЗНАК",
                              "  LINE|0|1|20.000,0.000,0.000;21.000,0.000,0.000|",
                          }));
  EXPECT_THAT(r.features, IsSupersetOf({"A||LINESTRING Z (10 10 0,10 12 0)", "A||LINESTRING Z (20 0 0,21 0 0)"}));
}

TEST(DxfWriter, TextStylesNameTheSymbolFonts) {
  ScratchFolder folder;
  DXF_Object drawing;
  drawing.Max_font = 11;
  drawing.add_layer(LayerOf("T", 1));
  drawing.add_entity_to_layer(std::make_unique<Text_>(WCS_Z, Point3D{0, 0, 0}, origin3D, "A", 1, 1, 0, 0, 0, 11), "T");
  const ReadBack r = WriteAndRead(drawing, folder, "styles.dxf");
  ExpectGolden(r, "styles.dxf");
  EXPECT_THAT(r.header, IsSupersetOf({"STYLE|Tarvix0|Nxsymb00", "STYLE|Tarvix9|Nxsymb09", "STYLE|Tarvix10|Nxsymb10",
                                      "STYLE|Tarvix11|Nxsymb11"}));
  EXPECT_THAT(r.entities, ElementsAreArray({"TEXT|T|1|0.000,0.000,0.000|A|h=1.000|rot=0.000|style=Tarvix11"}));
  // The count group of the table stays 6.
  EXPECT_NE(r.bytes.find("2\r\nSTYLE\r\n70\r\n6\r\n0\r\nSTYLE\r\n2\r\nTarvix0\r\n"), std::string::npos);
}

TEST(DxfWriter, EmptyDrawingHasZeroExtents) {
  ScratchFolder folder;
  const DXF_Object drawing;
  const ReadBack r = WriteAndRead(drawing, folder, "empty.dxf");
  ExpectGolden(r, "empty.dxf");
  EXPECT_THAT(r.header, IsSupersetOf({"EXTMIN|0.000,0.000,0.000", "EXTMAX|0.000,0.000,0.000"}));
  EXPECT_THAT(r.entities, ::testing::IsEmpty());
  EXPECT_THAT(r.features, ::testing::IsEmpty());
  EXPECT_EQ(r.bytes.find("STYLE"), std::string::npos);  // no fonts, no STYLE table
  EXPECT_NE(r.bytes.find("2\r\nBLOCKS\r\n0\r\nENDSEC\r\n0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n"),
            std::string::npos);
}

TEST(DxfWriter, LayerTableRunsBackwardsAndEntitiesForwards) {
  ScratchFolder folder;
  DXF_Object drawing;
  for (const char* name : {"A", "B", "C"}) {
    drawing.create_or_find_layer(name);
    drawing.add_entity_to_layer(std::make_unique<Point_>(WCS_Z, Point3D{1, 1, 1}, 1), name);
  }
  const ReadBack r = WriteAndRead(drawing, folder, "order.dxf");
  const auto at = [&r](const std::string& s) { return r.bytes.find(s); };
  EXPECT_LT(at("0\r\nLAYER\r\n2\r\nC\r\n"), at("0\r\nLAYER\r\n2\r\nB\r\n"));
  EXPECT_LT(at("0\r\nLAYER\r\n2\r\nB\r\n"), at("0\r\nLAYER\r\n2\r\nA\r\n"));
  EXPECT_THAT(r.entities, ElementsAreArray({"POINT|A|1|1.000,1.000,1.000|", "POINT|B|1|1.000,1.000,1.000|",
                                            "POINT|C|1|1.000,1.000,1.000|"}));
}

TEST(DxfWriter, GroupFormsOfTextsAndPolylines) {
  ScratchFolder folder;
  DXF_Object drawing;
  drawing.create_or_find_layer("P");
  const Point3D tri[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  drawing.add_entity_to_layer(std::make_unique<Polyline_>(Point3D{0, 0, -1}, 3, tri, 1, true), "P");
  drawing.add_entity_to_layer(std::make_unique<Text_>(WCS_Z, origin3D, origin3D, "t", 1, 1, 0, 0, 0, -1), "P");
  drawing.ViewPort1.reals[0] = -12.5;
  drawing.ViewPort1.ints[0] = 3;
  const ReadBack r = WriteAndRead(drawing, folder, "forms.dxf");
  // A closed polyline: 70/9, its vertices 70/32, its extrusion in the head.
  EXPECT_NE(
      r.bytes.find("0\r\nPOLYLINE\r\n8\r\nP\r\n62\r\n1\r\n210\r\n0.000\r\n220\r\n0.000\r\n230\r\n-1.000\r\n66\r\n1\r\n"
                   "70\r\n9\r\n0\r\nVERTEX\r\n8\r\nP\r\n70\r\n32\r\n10\r\n0.000\r\n"),
      std::string::npos);
  // A text without justification, rotation or style has no 11, 72, 73, 50 or 7 groups.
  EXPECT_NE(
      r.bytes.find("0\r\nTEXT\r\n8\r\nP\r\n62\r\n1\r\n10\r\n0.000\r\n20\r\n0.000\r\n30\r\n0.000\r\n40\r\n1.000\r\n1\r\n"
                   "t\r\n0\r\nENDSEC\r\n"),
      std::string::npos);
  // The viewport's reals right-aligned in ten places with six decimals.
  EXPECT_NE(r.bytes.find("70\r\n0\r\n10\r\n-12.500000\r\n20\r\n  0.000000\r\n"), std::string::npos);
  EXPECT_NE(r.bytes.find("71\r\n3\r\n72\r\n0\r\n"), std::string::npos);
}

TEST(DxfWriter, SelectionIsWrittenAsADrawingOfItsOwn) {
  ScratchFolder folder;
  DXF_Object drawing;
  drawing.create_or_find_layer("A").add_entity_to_layer(std::make_unique<Point_>(WCS_Z, Point3D{1, 0, 0}, 1));
  drawing.layer("A")->add_entity_to_layer(std::make_unique<Line_>(origin3D, WCS_X, 2));
  drawing.create_or_find_layer("B").add_entity_to_layer(std::make_unique<Point_>(WCS_Z, Point3D{2, 0, 0}, 3));
  selection_lists selection(drawing);
  selection.lists = {drawing.layer("B")->entity_lists[0], drawing.layer("A")->entity_lists[1]};
  const std::filesystem::path file = folder / "selection.dxf";
  selection.save_to_DXF_file(file.string());
  EXPECT_THAT(linesOf(runReader(EZDXF_DUMP_SCRIPT, file), "AUDIT"), ::testing::IsEmpty());
  EXPECT_THAT(runReader(OGR_DUMP_SCRIPT, file),
              ElementsAreArray({"B||POINT Z (2 0 0)", "A||LINESTRING Z (0 0 0,1 0 0)"}));
  // The lists are back with their layers.
  EXPECT_EQ(drawing.layer("A")->entity_lists[1]->parent_layer, drawing.layer("A"));
  EXPECT_EQ(drawing.layer("B")->entity_lists[0]->parent_layer, drawing.layer("B"));
  EXPECT_EQ(drawing.layer("A")->entity_lists[1]->saved_layer, nullptr);
  EXPECT_EQ(drawing.layer("A")->num_lists(), 2);

  // Two point lists of layers of one name cannot share one layer of the selection.
  DXF_Object other;
  other.create_or_find_layer("A").add_entity_to_layer(std::make_unique<Point_>(WCS_Z, Point3D{5, 0, 0}, 1));
  selection.lists = {drawing.layer("A")->entity_lists[0], other.layer("A")->entity_lists[0]};
  EXPECT_THROW(selection.save_to_DXF_file((folder / "twice.dxf").string()), Exception);
  EXPECT_FALSE(std::filesystem::exists(folder / "twice.dxf"));
  EXPECT_EQ(other.layer("A")->entity_lists[0]->parent_layer, other.layer("A"));
  EXPECT_EQ(drawing.layer("A")->entity_lists[0]->parent_layer, drawing.layer("A"));
}

TEST(DxfWriter, AFileThatCannotBeWrittenLeavesNothingBehind) {
  ScratchFolder folder;
  DXF_Object drawing;
  const std::filesystem::path file = folder / "old.dxf";
  std::ofstream(file) << "old";
  // A folder that is not there, and a folder where the file should be.
  const DXF_Object empty;
  const std::filesystem::path nowhere = folder / "missing" / "x.dxf";
  EXPECT_THAT([&] { empty.save_to_file(nowhere.string()); },
              ::testing::ThrowsMessage<Exception>(::testing::HasSubstr(nowhere.string())));
  std::filesystem::create_directory(folder / "taken.dxf");
  std::filesystem::create_directory(folder / "taken.dxf" / "inside");
  EXPECT_THROW(empty.save_to_file((folder / "taken.dxf").string()), Exception);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_THAT(left, ElementsAreArray({"old.dxf", "taken.dxf"}));
}

// A disk that fills up while the drawing is written: the failure names the file and the cause, and
// the old file stays as it was.
TEST(DxfWriter, AFullDiskIsNamedWithTheFileAndLeavesTheOldFile) {
  ScratchFolder folder;
  const db_faults::SmallTmpfs small(folder / "small", 64);
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  const std::filesystem::path file = small.path() / "map.dxf";
  std::ofstream(file) << "old";
  DXF_Object drawing;
  drawing.add_layer(LayerOf("A", 3));
  // Far more than the 64 KB of the disk.
  for (int i = 0; i < 20000; ++i)
    drawing.add_entity_to_layer(std::make_unique<Point_>(WCS_Z, Point3D{i * 1.5, i * 2.5, 3}, 7), "A");
  EXPECT_THAT([&] { drawing.save_to_file(file.string()); },
              ::testing::ThrowsMessage<Exception>(::testing::StrEq("Няма свободно място на диска: файлът " +
                                                                   file.string() + " не може да се запише.")));
  EXPECT_EQ("old", readFileBytes(file));
  EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(small.path()), std::filesystem::directory_iterator()));
}

// Every file call of a save (the writes of the temporary, its sync, the rename, the folder's sync)
// fails in turn with a disk error or a full disk: each is reported naming the file and the cause,
// and the file is the old one or the new one whole, beside nothing else.
TEST(DxfWriter, AFailureAtAnyFileCallOfASaveNamesTheCauseAndLeavesAWholeFile) {
  ScratchFolder folder;
  const std::filesystem::path file = folder / "map.dxf";
  DXF_Object drawing;
  drawing.add_layer(LayerOf("A", 3));
  for (int i = 0; i < 3000; ++i)
    drawing.add_entity_to_layer(std::make_unique<Point_>(WCS_Z, Point3D{i * 1.5, i * 2.5, 3}, 7), "A");
  file_faults::watch(folder.path());
  file_faults::reset();
  drawing.save_to_file(file.string());
  const std::string whole = readFileBytes(file);
  const int calls = file_faults::count();
  ASSERT_GE(calls, 3);
  const struct {
    int error;
    const char* cause;
  } faults[] = {{EIO, "Грешка при запис на диска: "}, {ENOSPC, "Няма свободно място на диска: "}};
  for (const auto& fault : faults) {
    for (int n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::to_string(fault.error) + " at " + std::to_string(n));
      std::ofstream(file) << "old";
      file_faults::arm(file_faults::Calls::All, n, fault.error, false);
      EXPECT_THAT([&] { drawing.save_to_file(file.string()); },
                  ::testing::ThrowsMessage<Exception>(::testing::StrEq(std::string(fault.cause) + "файлът " +
                                                                       file.string() + " не може да се запише.")));
      file_faults::disarm();
      // After the rename only the folder's sync is left to fail: the new file is whole in place.
      const std::string found = readFileBytes(file);
      EXPECT_TRUE(found == "old" || found == whole) << found.size();
      EXPECT_EQ(
          1, std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()));
    }
  }
  file_faults::watch({});
}

// A large drawing goes out while it is written, in pieces of a bounded size, not held whole in
// memory; an entity taken back for a number that is not finite leaves the same bytes as a drawing
// without it, wherever it falls against those pieces, and so does one larger than a piece.
TEST(DxfWriter, ALargeDrawingIsWrittenInPiecesAndTakesBackItsUnwritableEntities) {
  ScratchFolder folder;
  const auto drawingOf = [](bool withUnwritable) {
    auto drawing = std::make_unique<DXF_Object>();
    drawing->add_layer(LayerOf("Граници", 3));
    for (int p = 0; p < 60; ++p) {
      // Polylines of up to a few hundred kilobytes each, one of them far larger.
      const int count = p == 30 ? 20000 : 500 + p * 97;
      std::vector<Point3D> points(count);
      for (int i = 0; i < count; ++i) points[i] = {8500000 + p * 12.5 + i * 0.125, 4500000 + p * 7.25 - i * 0.375, 0};
      drawing->add_entity_to_layer(std::make_unique<Polyline_>(WCS_Z, count, points.data(), 1, false), "Граници");
      if (withUnwritable && p % 7 == 3) {
        points[count / 2].y = std::nan("");
        drawing->add_entity_to_layer(std::make_unique<Polyline_>(WCS_Z, count, points.data(), 1, false), "Граници");
      }
    }
    return drawing;
  };
  const std::filesystem::path whole = folder / "whole.dxf", taken = folder / "taken.dxf";
  drawingOf(false)->save_to_file(whole.string());
  file_faults::watch(folder.path());
  file_faults::reset();
  drawingOf(true)->save_to_file(taken.string());
  const int writes = file_faults::count(file_faults::Calls::Writes);
  file_faults::watch({});
  const std::string bytes = readFileBytes(whole);
  ASSERT_GT(bytes.size(), 8u << 20);
  EXPECT_GE(writes, 8) << "a file of " << bytes.size() << " bytes held in memory until its end";
  EXPECT_TRUE(readFileBytes(taken) == bytes) << "the entities taken back left bytes behind";
}

// What other programs refuse or misread is never written: a line break inside a value, characters
// the code page lacks, layer names the format forbids or that differ only in case, polylines
// without a line, numbers that are not finite, texts longer than a value holds.
TEST(DxfWriter, OnlyWhatEveryReaderTakes) {
  ScratchFolder folder;
  DXF_Object drawing;
  drawing.add_layer(LayerOf("Граници", 1));
  drawing.add_layer(LayerOf("ГРАНИЦИ", 2));
  drawing.add_layer(LayerOf("a<b>:c", 3));
  drawing.add_layer(LayerOf("", 4));
  const auto add = [&drawing](std::unique_ptr<DXF_Entity> e, const char* layer) {
    drawing.add_entity_to_layer(std::move(e), layer);
  };
  add(std::make_unique<Text_>(WCS_Z, Point3D{0, 10, 0}, origin3D, "Ред 1\r\nРед 2", 3, 1, 0, 0, 0, Text_::kNoFont),
      "Граници");
  add(std::make_unique<Text_>(WCS_Z, Point3D{0, 20, 0}, origin3D, "Ø 中 𝄞", 1, 1, 0, 0, 0, Text_::kNoFont), "ГРАНИЦИ");
  std::string longText;
  for (int i = 0; i < 100; ++i) longText += "дума" + std::to_string(i) + " ";
  add(std::make_unique<Text_>(WCS_Z, Point3D{0, 30, 0}, origin3D, longText, 1, 1, 0, 0, 0, Text_::kNoFont), "a<b>:c");
  const Point3D same[] = {{5, 5, 0}, {5, 5, 0}};
  add(std::make_unique<Polyline_>(WCS_Z, 2, same, 1, false), "a<b>:c");
  add(std::make_unique<Polyline_>(WCS_Z, 0, same, 1, false), "a<b>:c");
  add(std::make_unique<Point_>(WCS_Z, Point3D{std::nan(""), 1, 0}, 1), "");
  add(std::make_unique<Line_>(Point3D{0, 0, 0}, Point3D{HUGE_VAL, 1, 0}, 1), "");
  add(std::make_unique<Point_>(WCS_Z, Point3D{1, 2, 0}, 1), "");
  const ReadBack r = WriteAndRead(drawing, folder, "strict.dxf");
  EXPECT_EQ(r.bytes.find("nan"), std::string::npos);
  EXPECT_EQ(r.bytes.find("inf"), std::string::npos);
  // One layer of the two names that differ only in case, with the first one's name and colour.
  EXPECT_THAT(linesOf(r.header, "LAYER|"), IsSupersetOf({"0|4", "a_b__c|3", "Граници|1"}));
  EXPECT_THAT(linesOf(r.header, "LAYER|"), ::testing::Not(::testing::Contains(::testing::StartsWith("ГРАНИЦИ"))));
  EXPECT_THAT(r.entities,
              ::testing::ElementsAre("TEXT|Граници|1|0.000,10.000,0.000|Ред 1|h=3.000|rot=0.000|style=Standard",
                                     "TEXT|Граници|1|0.000,5.000,0.000|Ред 2|h=3.000|rot=0.000|style=Standard",
                                     ::testing::StartsWith("TEXT|Граници|1|0.000,20.000,0.000|"),
                                     ::testing::StartsWith("TEXT|a_b__c|1|0.000,30.000,0.000|дума0 "),
                                     ::testing::StartsWith("TEXT|a_b__c|1|0.000,28.333,0.000|"),
                                     ::testing::StartsWith("TEXT|a_b__c|1|0.000,26.667,0.000|"),
                                     "POINT|a_b__c|1|5.000,5.000,0.000|", "POINT|0|1|1.000,2.000,0.000|"));
  EXPECT_THAT(r.features, ::testing::Contains("Граници|Ред 2|POINT Z (0 5 0)"));
  // Our own reader gets every character back.
  const auto back = std::make_unique<DXF_Object>((folder / "strict.dxf").string(), nullptr, DXF_Notices{});
  std::map<std::string, std::vector<std::string>> texts;
  for (const auto& layer : back->layer_lists)
    if (const Entity_List* list = layer->find_list("Text_"))
      for (const auto& e : list->entities) texts[layer->layer_name].push_back(static_cast<const Text_&>(*e).textstr);
  EXPECT_THAT(texts["Граници"], ElementsAreArray({"Ред 1", "Ред 2", "Ø 中 𝄞"}));
  // Broken at spaces, none longer than a value of release 12 holds.
  const std::vector<std::string>& pieces = texts["a_b__c"];
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0] + pieces[1] + pieces[2], longText);
  for (const std::string& piece : pieces) EXPECT_LE(QString::fromStdString(piece).size(), 250) << piece;
}

// One palette for reading and writing, ezdxf's: every index written reads back as that index and
// colour, and each colour of the palette is written with an index of exactly that colour.
TEST(DxfWriter, EveryColourIndexReadsBackAsWritten) {
  const std::vector<std::string> ezdxf = runReader(std::string(DRAWLINK_TESTS_DIR) + "/ezdxf_palette.py", "");
  ASSERT_EQ(ezdxf.size(), kAciPalette.size());
  for (std::size_t i = 0; i < kAciPalette.size(); ++i) {
    const Colour c = kAciPalette[i];
    char rgb[16];
    std::snprintf(rgb, sizeof rgb, "%d,%d,%d", int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    EXPECT_EQ(ezdxf[i], rgb) << i;
    if (i > 0) {
      EXPECT_EQ(kAciPalette[std::size_t(NearestAciIndex(c))], c) << i;
    }
  }
  ScratchFolder folder;
  DXF_Object drawing;
  drawing.add_layer(LayerOf("A", 7));
  for (int i = 1; i < 256; ++i)
    drawing.add_entity_to_layer(std::make_unique<Point_>(WCS_Z, Point3D{double(i), 0, 0}, i), "A");
  const ReadBack r = WriteAndRead(drawing, folder, "colours.dxf");
  ASSERT_EQ(r.entities.size(), 255u);
  const auto back = std::make_unique<DXF_Object>((folder / "colours.dxf").string(), nullptr, DXF_Notices{});
  const Entity_List* points = back->layer("A")->find_list("Point_");
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(points->entities.size(), 255u);
  for (int i = 1; i < 256; ++i) {
    EXPECT_EQ(r.entities[std::size_t(i - 1)],
              "POINT|A|" + std::to_string(i) + "|" + std::to_string(i) + ".000,0.000,0.000|");
    const DXF_Entity& e = *points->entities[std::size_t(i - 1)];
    EXPECT_EQ(e.colour_index, i);
    EXPECT_EQ(e.colour, kAciPalette[std::size_t(i)]) << i;
  }
}

}  // namespace dxf_writer_test
}  // namespace drawlink
