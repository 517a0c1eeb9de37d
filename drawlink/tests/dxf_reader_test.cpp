// The DXF reader: drawings written by ezdxf for each release R12 to R2018 and by GDAL, the mended
// readings (attributes, MTEXT, elevations, bulges, cut texts), broken and truncated files, the
// vertex limits, the questions after an error, and write -> read -> write giving the same bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "drawlink/dxf_insert.h"
#include "drawlink/dxf_polylines.h"
#include "drawlink/dxf_text_codec.h"
#include "drawlink/tests/read_helpers.h"
#include "platform/docx/tests/scratch_folder.h"

namespace drawlink {
namespace dxf_reader_test {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Six significant digits are kept, so 0.1234567 reads "0.123457" and rounding noise in a
// coordinate cannot upset a comparison. What lies within 5e-7 of zero becomes a plain 0 first:
// -1e-9 would otherwise come out as "-1e-09", and a negative zero as "-0".
std::string Num(double d) {
  if (std::abs(d) < 5e-7) d = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", d);
  return text;
}

std::string Pt(const Point3D& p) { return Num(p.x) + "," + Num(p.y) + "," + Num(p.z); }

// The text that the expected lines of the tests are written in, so any change of the format here
// has to be made in all of them. The casts are tried in turn and the first that fits decides the
// form; a class derived from another must therefore be asked for before its base. A kind that none
// of them fits gives just its class name and colour.
std::string Describe(const DXF_Entity& e) {
  std::ostringstream s;
  s << e.class_name() << " c" << e.colour_index;
  if (const auto* i = dynamic_cast<const Insert_*>(&e)) {
    s << " " << Pt(i->p1) << " " << i->blockname;
    for (int k = 0; k < i->num_attribs; ++k) s << " [" << i->attribs[k]->tagstr << "=" << i->attribs[k]->textstr << "]";
  } else if (const auto* t = dynamic_cast<const Text_*>(&e)) {
    // The rotation is held in radians and shown in degrees, as DXF files state it; the angles of
    // an arc are turned the same way.
    s << " " << Pt(t->p1) << " '" << t->textstr << "' h" << Num(t->text_height) << " r"
      << Num(radians_to_degrees(t->rotation));
  } else if (const auto* a = dynamic_cast<const Arc_*>(&e)) {
    // The angles are shown as they are held, without ordering them: an arc across the zero
    // direction reads "350..10".
    s << " " << Pt(a->p1) << " r" << Num(a->radius) << " " << Num(radians_to_degrees(a->angle1)) << ".."
      << Num(radians_to_degrees(a->angle2));
  } else if (const auto* c = dynamic_cast<const Circle_*>(&e)) {
    s << " " << Pt(c->p1) << " r" << Num(c->radius);
  } else if (const auto* l = dynamic_cast<const Line_*>(&e)) {
    s << " " << Pt(l->p1) << " " << Pt(l->p2);
  } else if (const auto* p = dynamic_cast<const Point_*>(&e)) {
    s << " " << Pt(p->p1);
  } else if (const auto* pl = dynamic_cast<const Polyline_*>(&e)) {
    s << (pl->closed ? " closed" : " open");
    for (int k = 0; k < pl->numvertices(); ++k) {
      s << " " << Pt(pl->vertex_block[static_cast<std::size_t>(k)]);
      // A bulge follows the vertex where its side begins and is left out when it is 0, so
      // "0,0,5(0.5) 10,0,5" is a bent side from the first vertex to the second.
      if (pl->bulge(k) != 0) s << "(" << Num(pl->bulge(k)) << ")";
    }
  }
  return s.str();
}

// One line per entity: the layer, then the entity, layer by layer and list by list.
std::vector<std::string> Describe(const DXF_Object& drawing) {
  std::vector<std::string> lines;
  for (const auto& layer : drawing.layer_lists)
    for (const Entity_List* list : layer->entity_lists) {
      // The definitions of blocks lie in the layers too, in a list with this name. They are passed
      // over so that the result holds what is drawn; tests that need the blocks fetch this list
      // themselves.
      if (list->name == DXF_Object::kBlockList) continue;
      for (const auto& e : list->entities) lines.push_back(layer->layer_name + ": " + Describe(*e));
    }
  return lines;
}

// What every ezdxf drawing holds; R12 has no LWPOLYLINE (its bulged line is a POLYLINE without
// elevation) and no MTEXT.
std::vector<std::string> EzdxfDrawing(bool r12) {
  // The elevation of the first polyline alone: the LWPOLYLINE carries 5, the POLYLINE of R12 has
  // 0.
  const std::string z = r12 ? "0" : "5";
  std::vector<std::string> lines = {
      "Граници: Polyline_ c1 open 0,0," + z + "(0.5) 10,0," + z + " 10,10," + z + "(-1) 0,10," + z,
      "Граници: Line_ c2 1,2,3 4,5,6",
      "Сгради нови: Polyline_ c3 closed 20,20,0 30,20,0 30,30,0",
      "Сгради нови: Polyline_ c3 open 0,0,1 5,5,2 9,1,3",
      "Сгради нови: Circle_ c3 50,50,0 r10",
      "Сгради нови: Arc_ c3 60,60,0 r5 350..10",
      "Сгради нови: Point_ c4 7,8,9",
      "Надписи: Text_ c5 100,200,0 'Улица Витоша' h2.5 r30",
      "Надписи: Insert_ c5 300,400,0 МАРКА [НОМЕР=42] [ВИД=сграда]",
  };
  // The MTEXT goes in before the last line, between the TEXT and the INSERT. The place matters
  // because the lines are compared in order.
  if (!r12) lines.insert(lines.end() - 1, "Надписи: Text_ c5 110,210,0 'Първи ред Втори голям' h2 r90");
  return lines;
}

// One parameter of the suite: a fixture file, the release its header must give and the lines of
// Describe in the order of its layers.
struct FixtureCase {
  const char* file;
  AutoCADVersion version;
  std::vector<std::string> entities;
};

class ReadFixtures : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(ReadFixtures, LayersEntitiesCoordinatesAndTexts) {
  // Stands before the read, so that a message box raised while reading lands in the log and the
  // test can demand that there was none.
  const BoxLog boxes;
  std::vector<std::string> skipped;
  NoticeLog notices;
  const auto drawing = ReadDrawing(ReadFixture(GetParam().file), &skipped, &notices);
  drawing->remove_empty_layers_and_lists();
  EXPECT_THAT(Describe(*drawing), ElementsAreArray(GetParam().entities));
  EXPECT_EQ(drawing->get_acad_ver(), GetParam().version);
  EXPECT_THAT(boxes.boxes, ElementsAre());
  // A complete file tells of no missing section.
  EXPECT_THAT(notices.shown, ::testing::Each(::testing::Not(::testing::StartsWith("No "))));
  // R12 files have no OBJECTS section. Later ones do, and the reader passes over it but must name
  // it in the list of skipped things, so that the loss is not silent.
  if (GetParam().version > AutoCADVersion::R11andR12) {
    EXPECT_THAT(skipped, ::testing::Contains("OBJECTS"));
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, ReadFixtures,
                         ::testing::Values(FixtureCase{"r12.dxf", AutoCADVersion::R11andR12, EzdxfDrawing(true)},
                                           FixtureCase{"r12_1251.dxf", AutoCADVersion::R11andR12, EzdxfDrawing(true)},
                                           FixtureCase{"r2000.dxf", AutoCADVersion::ACAD2000, EzdxfDrawing(false)},
                                           FixtureCase{"r2004.dxf", AutoCADVersion::ACAD2004, EzdxfDrawing(false)},
                                           FixtureCase{"r2007.dxf", AutoCADVersion::ACAD2007, EzdxfDrawing(false)},
                                           FixtureCase{"r2010.dxf", AutoCADVersion::ACAD2010, EzdxfDrawing(false)},
                                           FixtureCase{"r2013.dxf", AutoCADVersion::ACAD2013, EzdxfDrawing(false)},
                                           FixtureCase{"r2018.dxf", AutoCADVersion::ACAD2018, EzdxfDrawing(false)},
                                           FixtureCase{"gdal.dxf",
                                                       AutoCADVersion::ACAD2004,
                                                       {"Пътища: Polyline_ c7 open 0,0,0 100,0,0 100,50,0",
                                                        "Пътища: Point_ c7 5,6,0"}}),
                         [](const auto& info) {
                           // The test's name is the file's name up to the dot: "r12_1251.dxf"
                           // gives "r12_1251". GoogleTest takes only letters, digits and
                           // underscores here and wants each name once, so a new fixture needs a
                           // stem that keeps to this.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// What a read left behind, as plain strings, so that it can be examined after the drawing itself
// is gone. The path in file serves to build the expected message, which quotes it.
struct Read {
  std::vector<std::string> entities, boxes, notices, skipped;
  std::string file;
};

// Takes the bytes through a real file, as the reader works from a path, and copies out the
// entities, boxes, notices and skipped names before the drawing is destroyed on return. The answer
// is the button given to the message boxes; with IDOK the read goes on with what is sound.
Read ReadBytes(const std::string& bytes, int answer = MessageBoxes::IDOK) {
  const ScratchFolder folder;
  WriteBytes(folder / "f.dxf", bytes);
  const BoxLog boxes(answer);
  Read r;
  r.file = (folder / "f.dxf").string();
  NoticeLog notices;
  const auto drawing = ReadDrawing(folder / "f.dxf", &r.skipped, &notices);
  drawing->remove_empty_layers_and_lists();
  r.entities = Describe(*drawing);
  r.boxes = boxes.boxes;
  r.notices = notices.shown;
  return r;
}

// The x of each vertex is its index, so the last of n vertices shows n - 1 and a lost or doubled
// vertex can be told from the text.
std::string Vertices(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "0\nVERTEX\n8\nL\n10\n" + std::to_string(i) + "\n20\n0\n30\n0\n";
  return s;
}

// Pairs of 10 and 20 without a "0" group between them: within an LWPOLYLINE each new 10 begins the
// next vertex. The y is 1 throughout.
std::string LwVertices(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "10\n" + std::to_string(i) + "\n20\n1\n";
  return s;
}

// A sound entity to set beside the one under test; finding it in the result proves that the reader
// found its way to the next entity. Without groups 30, 31 and 62 it reads as z 0 and colour 1.
const std::string kLine = "0\nLINE\n8\nL\n10\n1\n20\n2\n11\n3\n21\n4\n";

// Both kinds of polyline are tried at exactly kMaxVertices and at one more. The largest must come
// through whole and without a box; one vertex more costs the whole polyline, not just its tail.
TEST(DxfReader, VertexLimitsKeepTheLargestAndRefuseOneMoreThenGoOn) {
  constexpr int kMax = DXF_Reader::kMaxVertices;
  const std::string polyline = "0\nPOLYLINE\n8\nL\n66\n1\n70\n0\n";
  // Group 90 announces 0 vertices although thousands follow. The case that is kept thus shows that
  // the vertices are taken from the coordinate pairs and not limited by the announced number.
  const std::string lw = "0\nLWPOLYLINE\n8\nL\n90\n0\n70\n0\n";
  struct Case {
    std::string entity, refusal;
  };
  const Case cases[] = {
      {polyline + Vertices(kMax) + "0\nSEQEND\n", ""},
      {polyline + Vertices(kMax + 1) + "0\nSEQEND\n", "Polyline contained more than 8192 vertices"},
      {lw + LwVertices(kMax), ""},
      {lw + LwVertices(kMax + 1), "LWpolyline contained more than 8192 vertices"},
  };
  for (const Case& c : cases) {
    const Read r = ReadBytes(SmallFile(c.entity + kLine));
    SCOPED_TRACE(c.refusal);
    if (c.refusal.empty()) {
      ASSERT_EQ(r.entities.size(), 2u);
      // With 8192 vertices counted from 0 the last x is 8191. The space before and the comma after
      // bind the match to a whole x, not to part of another number.
      EXPECT_THAT(r.entities[0], HasSubstr(" 8191,"));
      EXPECT_THAT(r.boxes, ElementsAre());
    } else {
      ASSERT_EQ(r.boxes.size(), 1u);
      // Only the start is compared, since the number of the line follows. The LINE behind the
      // refused polyline must still be there, and alone.
      EXPECT_THAT(r.boxes[0], ::testing::StartsWith("DXF read error warning|" + c.refusal + "\r\nError occured at"));
      EXPECT_THAT(r.entities, ElementsAre("L: Line_ c1 1,2,0 3,4,0"));
    }
  }
}

// Counts matches that do not overlap, as the search goes on behind each one: "aa" is found once in
// "aaa". The part must not be empty, or the search would stay at the same place for ever.
std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// However many entities are broken, one question lists them with their lines: OK keeps the rest,
// Cancel keeps nothing of the file.
TEST(DxfReader, ADamagedFileAsksOneQuestionListingEveryBrokenEntity) {
  std::string entities = kLine;
  // The decimal comma makes "1,5" no number, so each of the 24 circles fails in the same way. The
  // sound lines before and after them show that reading goes on past all of them.
  for (int i = 0; i < 24; ++i) entities += "0\nCIRCLE\n8\nL\n10\n1,5\n";
  entities += kLine;
  const Read kept = ReadBytes(SmallFile(entities));
  EXPECT_THAT(kept.entities, ElementsAre("L: Line_ c1 1,2,0 3,4,0", "L: Line_ c1 1,2,0 3,4,0"));
  ASSERT_EQ(kept.boxes.size(), 1u);
  EXPECT_THAT(kept.boxes[0], ::testing::StartsWith("DXF read error warning|Invalid Floating point conversion"));
  // The box lists the first 20 errors one by one and gives the rest as a number: 24 - 20 leaves
  // the 4 of its last line.
  EXPECT_EQ(Occurrences(kept.boxes[0], "Invalid Floating point conversion\r\nError occured at or near line number "),
            20u);
  // The first broken circle is told at the line of its broken number.
  const std::string file = SmallFile(entities);
  // Lines count from 1, so the number is that of the line ends before the text plus one. The
  // "\r\n" in the expected text closes the number, so that 12 could not pass for 120.
  const auto broken = std::count(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.find("1,5")), '\n') + 1;
  EXPECT_THAT(kept.boxes[0], HasSubstr("line number " + std::to_string(broken) + "\r\n"));
  EXPECT_THAT(kept.boxes[0], ::testing::EndsWith("... и още 4"));
  // The same bytes with Cancel: the two sound lines are dropped as well, and the refusal itself
  // raises no second box.
  const Read dropped = ReadBytes(SmallFile(entities), MessageBoxes::IDCANCEL);
  EXPECT_THAT(dropped.entities, ElementsAre());
  EXPECT_EQ(dropped.boxes.size(), 1u);
}

TEST(DxfReader, EntitiesOfOtherKindsAndUndefinedBlocksArePassedOverAndTold) {
  // Two ways of being passed over: the 3DFACE is a kind the reader does not take and goes into the
  // skipped list, while the INSERT of "NONE" has no block to refer to and is an error shown in a
  // box.
  const std::string entities = "0\n3DFACE\n8\nL\n10\n0\n20\n0\n" + kLine + "0\nINSERT\n8\nL\n2\nNONE\n10\n0\n20\n0\n" +
                               "0\nINSERT\n8\nL\n10\n0\n20\n0\n";
  const Read r = ReadBytes(SmallFile(entities));
  EXPECT_THAT(r.entities, ElementsAre("L: Line_ c1 1,2,0 3,4,0"));
  EXPECT_THAT(r.skipped, ::testing::Contains("3DFACE"));
  // The second insert names no block at all: both in one box.
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_EQ(Occurrences(r.boxes[0], "Cannot reference an undefined BLOCK"), 2u);
}

// A block may insert one defined after it; an insert of a missing block or of the block holding
// it is told and dropped, so that every block can be described and counted.
TEST(DxfReader, InsertsInsideBlocksAreLinkedAfterAllBlocks) {
  // The block A inserts B, which comes later, and NONE, which is nowhere; B holds a line and
  // inserts itself; a second B inserts A. The errors are thus two, NONE and B within itself, while
  // A in the second B has to be linked without complaint.
  const std::string blocks =
      "0\nSECTION\n2\nBLOCKS\n"
      "0\nBLOCK\n8\n0\n2\nA\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nB\n10\n1\n20\n1\n"
      "0\nINSERT\n8\n0\n2\nNONE\n10\n1\n20\n1\n0\nENDBLK\n8\n0\n"
      "0\nBLOCK\n8\n0\n2\nB\n10\n0\n20\n0\n" +
      kLine +
      "0\nINSERT\n8\n0\n2\nB\n10\n1\n20\n1\n0\nENDBLK\n8\n0\n"
      // A second block of a name in use is linked as well.
      "0\nBLOCK\n8\n0\n2\nB\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nA\n10\n1\n20\n1\n0\nENDBLK\n8\n0\n"
      "0\nENDSEC\n";
  std::string file = SmallFile("0\nINSERT\n8\nL\n2\nA\n10\n5\n20\n5\n");
  const std::string noBlocks = "0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n";
  // The empty BLOCKS section of SmallFile is exchanged for the blocks above. It must be written
  // there in exactly these bytes; otherwise find gives npos and replace throws std::out_of_range,
  // so the test cannot go on with a file that lacks its blocks.
  file.replace(file.find(noBlocks), noBlocks.size(), blocks);
  const ScratchFolder folder;
  WriteBytes(folder / "f.dxf", file);
  const BoxLog boxes;
  const auto drawing = ReadDrawing(folder / "f.dxf");
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(Occurrences(boxes.boxes[0], "Cannot reference an undefined BLOCK"), 2u);
  // The blocks state layer "0" in their group 8 and are therefore found there. Describe leaves
  // this list out, so each block is asked for its details directly.
  const Entity_List* list = drawing->layer("0")->find_list(DXF_Object::kBlockList);
  ASSERT_NE(list, nullptr);
  for (const auto& block : list->entities) EXPECT_FALSE(block->details().empty());
  EXPECT_EQ(drawing->counters().num_of_lines, 1);
  EXPECT_THAT(Describe(*drawing), ElementsAre("L: Insert_ c1 5,5,0 A"));
}

// A broken entity inside a block: the blocks are linked all the same.
TEST(DxfReader, ABrokenEntityInsideABlockKeepsLinkedBlocks) {
  // A refers to B before B is defined, and B then holds a circle with the broken number "1,5". The
  // error falls between the reading of the insert and its linking, so the linking must not depend
  // on a section without errors.
  const std::string blocks =
      "0\nSECTION\n2\nBLOCKS\n"
      "0\nBLOCK\n8\n0\n2\nA\n10\n0\n20\n0\n0\nINSERT\n8\n0\n2\nB\n10\n1\n20\n1\n0\nENDBLK\n8\n0\n"
      "0\nBLOCK\n8\n0\n2\nB\n10\n0\n20\n0\n0\nCIRCLE\n8\n0\n10\n1,5\n0\nENDBLK\n8\n0\n"
      "0\nENDSEC\n";
  std::string file = SmallFile(kLine);
  const std::string noBlocks = "0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n";
  file.replace(file.find(noBlocks), noBlocks.size(), blocks);
  const ScratchFolder folder;
  WriteBytes(folder / "f.dxf", file);
  const BoxLog boxes;
  const auto drawing = ReadDrawing(folder / "f.dxf");
  EXPECT_THAT(boxes.boxes, ElementsAre(HasSubstr("Invalid Floating point conversion")));
  const Entity_List* list = drawing->layer("0")->find_list(DXF_Object::kBlockList);
  ASSERT_NE(list, nullptr);
  for (const auto& block : list->entities) EXPECT_FALSE(block->details().empty());
}

// Each case is a single entity in a file of the given release, and its reading must raise no box:
// what is mended or shortened here is not treated as damage.
TEST(DxfReader, TextsAndLinesAsTheFileHasThem) {
  struct Case {
    std::string name, entity, version, expected;
  };
  const std::string longText(300, 'x');
  std::string cyrillic;
  // One "ж" takes two bytes in UTF-8, so the text has 300 characters in 600 bytes. The limit of
  // 255 counts characters: 510 bytes are expected, and a limit counted in bytes would cut after
  // 127 letters and a half.
  for (int i = 0; i < 300; ++i) cyrillic += "ж";
  // The release decides how bytes become text: up to AC1018 by the code page, from AC1021 as
  // UTF-8. The surrogates D834 and DD1E join to 10000 + 34 * 400 + 11E = 1D11E, all in
  // hexadecimal, which is F0 9D 84 9E in UTF-8. With the extrusion 0,0,-1 the x axis of the text's
  // plane runs along the world's -x, so a turn by 30 becomes 180 - 30 = 150, while the point 5,6
  // stays where it is.
  const Case cases[] = {
      {"an LWPOLYLINE without elevation lies at 0", "0\nLWPOLYLINE\n8\nL\n10\n1\n20\n2\n10\n3\n20\n4\n", "AC1015",
       "L: Polyline_ c1 open 1,2,0 3,4,0"},
      {"escapes of characters the code page lacks", "0\nTEXT\n8\nL\n1\nA\\U+0416\\U+044fB\n", "AC1009",
       "L: Text_ c1 0,0,0 'AЖяB' h0 r0"},
      {"a Windows-1251 text", "0\nTEXT\n8\nL\n1\n\xc6\xe5\n", "AC1009", "L: Text_ c1 0,0,0 'Же' h0 r0"},
      {"a long line keeps 255 characters", "0\nTEXT\n8\nL\n1\n" + longText + "\n", "AC1009",
       "L: Text_ c1 0,0,0 '" + longText.substr(0, 255) + "' h0 r0"},
      {"a long UTF-8 line is never cut inside a character", "0\nTEXT\n8\nL\n1\n" + cyrillic + "\n", "AC1021",
       "L: Text_ c1 0,0,0 '" + cyrillic.substr(0, 255 * 2) + "' h0 r0"},
      {"padded group codes and values", "  0\nPOINT\n  8\nL\n 10\n   1.5  \n 20\n2\n", "AC1009",
       "L: Point_ c1 1.5,2,0"},
      {"handles and subclass markers", "0\nPOINT\n5\n1F\n100\nAcDbEntity\n8\nL\n100\nAcDbPoint\n10\n3\n20\n4\n",
       "AC1015", "L: Point_ c1 3,4,0"},
      {"an MTEXT without direction keeps its rotation", "0\nMTEXT\n8\nL\n1\n\\LA\\l{\\fArial|b1;B}\n50\n45\n", "AC1015",
       "L: Text_ c1 0,0,0 'AB' h0 r45"},
      {"caret codes of an MTEXT: a line break, a tab, the caret", "0\nMTEXT\n8\nL\n1\nA^JB^IC^ D\n", "AC1015",
       "L: Text_ c1 0,0,0 'A\nB\tC^D' h0 r0"},
      {"a character past the first 65536 escaped as its surrogates", "0\nTEXT\n8\nL\n1\n\\U+D834\\U+DD1E\n", "AC1009",
       "L: Text_ c1 0,0,0 '\xF0\x9D\x84\x9E' h0 r0"},
      {"a mirrored MTEXT turns in the plane of its extrusion, its point in the world's",
       "0\nMTEXT\n8\nL\n10\n5\n20\n6\n1\nM\n50\n30\n210\n0\n220\n0\n230\n-1\n", "AC1015",
       "L: Text_ c1 5,6,0 'M' h0 r150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Read r = ReadBytes(SmallFile(c.entity, c.version));
    EXPECT_THAT(r.entities, ElementsAre(c.expected));
    EXPECT_THAT(r.boxes, ElementsAre());
  }
}

// The header's unit, wherever it stands among the variables; a value that is no code leaves the
// drawing without a unit and the rest of the header read.
TEST(DxfReader, TheUnitOfTheHeader) {
  struct Case {
    std::string name, variables;
    int units;
  };
  // Every case holds these extents and checks them afterwards, which shows that a missing or
  // unusable unit does not throw the reader out of step for the variables behind it.
  const std::string extents = "9\n$EXTMIN\n10\n-1\n20\n-2\n9\n$EXTMAX\n10\n100\n20\n200\n";
  // The cases without a value are the delicate ones: behind the name comes at once the 9 of the
  // next variable or the 0 of ENDSEC. That group has to be left for the next step; taking it as
  // the unit would lose $EXTMIN or the end of the section.
  const Case cases[] = {
      {"millimetres before the extents", "9\n$INSUNITS\n70\n4\n" + extents, 4},
      {"kilometres after them, padded", extents + "9\n$INSUNITS\n 70\n     7\n", 7},
      {"none told", extents, 0},
      {"a value that is no number", "9\n$INSUNITS\n70\nmm\n" + extents, 0},
      {"a value of another group", "9\n$INSUNITS\n1\n4\n" + extents, 0},
      {"a variable without a value", "9\n$INSUNITS\n" + extents, 0},
      {"the last variable without a value", extents + "9\n$INSUNITS\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFolder folder;
    // The file is put together here because the place of the variables in the header matters. It
    // has no TABLES or BLOCKS section, and the last check of the loop shows that this alone raises
    // no box.
    WriteBytes(folder / "f.dxf", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n" + c.variables +
                                     "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + kLine + "0\nENDSEC\n0\nEOF\n");
    const BoxLog boxes;
    const auto drawing = ReadDrawing(folder / "f.dxf");
    EXPECT_EQ(c.units, drawing->Units);
    EXPECT_EQ(-1, drawing->get_min_extent().x);
    EXPECT_EQ(200, drawing->get_max_extent().y);
    EXPECT_EQ(AutoCADVersion::ACAD2000, drawing->get_acad_ver());
    EXPECT_EQ(1u, Describe(*drawing).size());
    EXPECT_THAT(boxes.boxes, ElementsAre());
  }
}

// One rule for what stands in the map for a character Windows-1251 lacks.
TEST(DxfTextCodec, SubstitutesForCharactersTheCodePageLacks) {
  // The return value tells whether anything had to be replaced, and the second argument receives
  // the text in either case. Each character without a likeness gives one "?", however many bytes
  // it has: the two Chinese characters give two. The byte FF can never occur in UTF-8 and gives
  // one as well.
  const std::pair<std::string, std::string> cases[] = {{"Ø 20 × 30 m² ∅", "O 20 x 30 m2 O"},
                                                       {"Crème brûlée Łódź", "Creme brulee Lodz"},
                                                       {"中文", "??"},
                                                       {"½ ≤ ≥", "1/2 <= >="},
                                                       {"\xff", "?"}};
  for (const auto& [text, expected] : cases) {
    std::string kept;
    EXPECT_TRUE(substitute_for_cp1251(text, kept)) << text;
    EXPECT_EQ(kept, expected);
  }
  // What the code page has is kept as it is.
  std::string kept;
  EXPECT_FALSE(substitute_for_cp1251("Улица № 5 – «Витоша» ±0.5°", kept));
  EXPECT_EQ(kept, "Улица № 5 – «Витоша» ±0.5°");
}

TEST(DxfReader, LineEndsLfCrLfAndLoneCarriageReturns) {
  std::string crlf;
  // Each line end gets its CR and everything else stays, so the two files differ in nothing but
  // their line ends.
  for (const char c : SmallFile(kLine)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_THAT(ReadBytes(crlf).entities, ElementsAre("L: Line_ c1 1,2,0 3,4,0"));
  // A lone CR joins the lines it stands between: "1\r5" is 15.
  EXPECT_THAT(ReadBytes(SmallFile("0\nPOINT\n8\nL\n10\n1\r5\n")).entities, ElementsAre("L: Point_ c1 15,0,0"));
}

// The file is read through a buffer far smaller than this one: values and texts that straddle a
// refill, and a line longer than the buffer, read as if the file were taken whole.
TEST(DxfReader, AFileLongerThanTheReadBufferReadsWhole) {
  // The long text stands in the middle, at entity 1500, with ordinary ones on both sides, so that
  // a reader losing its place after it would spoil the 1499 that follow.
  constexpr int kTexts = 3000, kLayers = 3, kLongAt = kTexts / 2;
  constexpr std::size_t kLongLine = 600000;
  std::string entities;
  std::vector<std::vector<std::string>> byLayer(kLayers);
  for (int i = 0; i < kTexts; ++i) {
    // Layer names past the short-string size, and comments of changing length, so that refills
    // fall at every place of an entity.
    const std::string layer = "Дълъг слой номер " + std::to_string(i % kLayers);
    const std::string text = i == kLongAt ? std::string(kLongLine, 'x') : "надпис " + std::to_string(i);
    std::string comment;
    // As 37 and 300 have no common divisor, the lengths run through all of 0 to 299 letters before
    // they repeat; at two bytes a letter the entities shift by 0 to 598 bytes. The comment stands
    // in group 999 and must leave no trace in the result.
    for (int k = 0; k < i * 37 % 300; ++k) comment += "п";
    entities += "0\nTEXT\n999\n" + comment + "\n8\n" + layer + "\n62\n3\n10\n" + std::to_string(i) + "\n20\n" +
                std::to_string(2 * i) + "\n1\n" + text + "\n";
    // Describe goes layer by layer while the file changes layer with every text, so the expected
    // lines are gathered for each layer and joined afterwards. The long text is expected cut to
    // kMaxValueChars; being ASCII, it can be cut by bytes.
    byLayer[std::size_t(i % kLayers)].push_back(
        layer + ": Text_ c3 " + std::to_string(i) + "," + std::to_string(2 * i) + ",0 '" +
        (i == kLongAt ? text.substr(0, DXF_Reader::kMaxValueChars) : text) + "' h0 r0");
  }
  std::vector<std::string> expected;
  for (const auto& layer : byLayer) expected.insert(expected.end(), layer.begin(), layer.end());
  std::string lf = SmallFile(entities);
  std::string crlf;
  for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string* file : {&lf, &crlf}) {
    SCOPED_TRACE(file == &lf ? "LF" : "CR LF");
    const Read r = ReadBytes(*file);
    EXPECT_THAT(r.entities, ElementsAreArray(expected));
    EXPECT_THAT(r.boxes, ElementsAre());
  }
}

// A binary DXF opens with a mark of 22 bytes: 18 characters, CR, LF, 1A and a NUL. The reader has
// to know it by this and stop with one box, instead of taking the bytes for group codes and
// listing errors.
TEST(DxfReader, ABinaryFileIsRefusedWithAMessage) {
  const Read r = ReadBytes(std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "\x00\x00SECTION");
  EXPECT_THAT(r.entities, ElementsAre());
  ASSERT_EQ(r.boxes.size(), 1u);
  EXPECT_THAT(r.boxes[0], ::testing::StartsWith("DXF Read Error|Файлът е двоичен DXF"));
}

// Files cut inside each section: the read ends, tells what is missing and keeps what came before.
TEST(DxfReader, TruncatedFilesStopWithTheirMessages) {
  const std::string whole = readFileBytes(ReadFixture("r2000.dxf"));
  // Expected in every case, also where entities were read: a section that the file does not close
  // counts as invalid, though what was complete in it is kept.
  const std::string noEntities = "DXF Read Error|No Entities or invalid Entities section in DXF file";
  struct Case {
    std::string cutAfter;
    std::vector<std::string> notices;
    std::size_t entities;
  };
  const Case cases[] = {
      // Without its header the file's release is unknown: no CLASSES are expected.
      {"$EXTMAX",
       {"No Header or invalid Header section in DXF file", "No Layers or invalid Tables section in DXF file",
        "No Blocks or invalid Blocks section in DXF file"},
       0},
      {"AcDbDictionaryWithDefault",
       {"No Classes or invalid Classes section in DXF file", "No Layers or invalid Tables section in DXF file",
        "No Blocks or invalid Blocks section in DXF file"},
       0},
      {"AcDbLayerTableRecord",
       {"No Layers or invalid Tables section in DXF file", "No Blocks or invalid Blocks section in DXF file"},
       0},
      {"AcDbBlockEnd", {"No Blocks or invalid Blocks section in DXF file"}, 0},
      {"AcDbCircle", {}, 4},
      // The broken polyline is listed in the same box.
      {"AcDb3dPolylineVertex", {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cutAfter);
    // The factor is 0 or 1. Cases that keep entities search from the word ENTITIES on, since the
    // same marker could stand earlier in the file; the others search from its beginning. The file
    // then ends right before the marker. In the order of EzdxfDrawing four entities stand before
    // the circle and three before the 3D polyline, which are the numbers expected.
    const std::size_t at = whole.find(c.cutAfter, whole.find("ENTITIES") * (c.entities > 0));
    ASSERT_NE(at, std::string::npos);
    const Read r = ReadBytes(whole.substr(0, at));
    std::vector<std::string> expected = c.notices;
    expected.insert(expected.begin(), "Reading DXF file...");
    expected.push_back("Reading DXF file...");
    expected.push_back("File contained no Max/Min extents. Scanning...");
    // The scan for extents is announced only when the header breaks off before $EXTMAX. The line
    // is added for all cases and taken away again where the header was complete.
    if (c.cutAfter != "$EXTMAX") expected.pop_back();
    EXPECT_THAT(r.notices, ElementsAreArray(expected));
    EXPECT_EQ(r.entities.size(), c.entities);
    ASSERT_EQ(r.boxes.size(), 1u);
    EXPECT_THAT(r.boxes[0], ::testing::StartsWith(noEntities));
    // The broken polyline adds its own error to the box, so a part is compared; in the other cases
    // the whole text must match, down to the path of the file.
    if (c.cutAfter == "AcDb3dPolylineVertex") {
      EXPECT_THAT(r.boxes[0], HasSubstr("\r\n\r\nError reading POLYLINE entity"));
    } else {
      EXPECT_EQ(r.boxes[0], noEntities + "\r\n\r\nФайл: " + r.file);
    }
  }
}

TEST(DxfReader, MissingFileFailsTheConstruction) { EXPECT_THROW(ReadDrawing("/nonexistent/x.dxf"), Exception); }

// What the writer writes of every kind the reader reads comes back byte for byte.
TEST(DxfReader, WriteReadWriteGivesTheSameBytes) {
  const ScratchFolder folder;
  DXF_Object drawing;
  // The layer is made first, with a colour of its own and a Cyrillic name, so that both have to
  // survive the way through the file as well.
  drawing.create_or_find_layer("Слой 1").layer_colour = 3;
  const Point3D bulged[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  auto polyline = std::make_unique<Polyline_>(WCS_Z, 3, bulged, 1, true);
  // One bulge for each vertex. The polyline is closed, so the last one belongs to the side from
  // the third vertex back to the first; a bulge is the tangent of a quarter of the arc's angle, so
  // -1 is a half circle, clockwise.
  polyline->bulges = {0.25, 0, -1};
  drawing.add_entity_to_layer(std::move(polyline), "Слой 1");
  drawing.add_entity_to_layer(std::make_unique<Line_>(Point3D{1, 2, 3}, Point3D{4, 5, 6}, 2), "Слой 1");
  drawing.add_entity_to_layer(std::make_unique<Circle_>(WCS_Z, Point3D{5, 5, 0}, 2.5, 4), "Слой 1");
  drawing.add_entity_to_layer(std::make_unique<Arc_>(WCS_Z, Point3D{5, 5, 0}, 2.5, 30, 120, 4), "Слой 1");
  drawing.add_entity_to_layer(std::make_unique<Point_>(WCS_Z, Point3D{7, 8, 9}, 5), "Слой 1");
  drawing.add_entity_to_layer(
      std::make_unique<Text_>(WCS_Z, Point3D{1, 1, 0}, Point3D{2, 2, 0}, "Текст", 2.5, 6, 1, 2, 30, -1), "Слой 1");
  drawing.save_to_file((folder / "a.dxf").string());
  const BoxLog boxes;
  const auto again = ReadDrawing(folder / "a.dxf");
  again->save_to_file((folder / "b.dxf").string());
  // The bytes are compared and not the lines of Describe, which round to six digits and do not
  // show the colour of a layer.
  EXPECT_EQ(readFileBytes(folder / "b.dxf"), readFileBytes(folder / "a.dxf"));
  EXPECT_THAT(boxes.boxes, ElementsAre());
}

}  // namespace dxf_reader_test
}  // namespace drawlink
