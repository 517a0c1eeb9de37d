// The structure parser: the nearest colour index, the order of the walk and what it tells, the
// tree of layers with one child per kind and colour, and the statistics of the open drawing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "drawlink/dxf_parser.h"
#include "drawlink/dxf_polylines.h"
#include "drawlink/dxf_texts.h"
#include "drawlink/tests/read_helpers.h"
#include "formkit/tests/qt_app_fixture.h"
#include "platform/docx/tests/scratch_folder.h"

namespace drawlink {
namespace dxf_parser_test {

using ::testing::ElementsAre;

TEST(NearestColourIndex, TheTwelveLayerColoursOfTheExport) {
  struct Case {
    Colour colour;
    int index;
  };
  // Colours are packed with red in the lowest byte: 0x0000FF is red, index 1, and 0xFF0000 is
  // blue, index 5. Black goes to 7 and white to 255.
  const Case cases[] = {{0x000000, 7},  {0xFFFF00, 4}, {0x00FFFF, 2},   {0x00FF00, 3},
                        {0x0000FF, 1},  {0xFF0000, 5}, {0x800080, 214}, {0xFFFFFF, 255},
                        {0x008080, 54}, {0xFF00FF, 6}, {0x808000, 134}, {0x808080, 251}};
  for (const Case& c : cases) EXPECT_EQ(TDXFParser::NearestColourIndex(c.colour), c.index) << std::hex << c.colour;
  // Palette rows of every shade: 20 (255, 63, 0), 21 (255, 159, 127), 249 (38, 19, 23).
  EXPECT_EQ(TDXFParser::NearestColourIndex(0x003FFF), 20);
  // Read from the low byte up, FF, 9F and 7F are 255, 159 and 127, exactly row 21.
  EXPECT_EQ(TDXFParser::NearestColourIndex(0x7F9FFF), 21);
  EXPECT_EQ(TDXFParser::NearestColourIndex(0x171326), 249);
}

// Tests that build pixmaps or widgets need a running Qt application, which the base fixture
// supplies. Files and images belong to the fixture, so they outlive the parsers a test opens.
class ParserTest : public QtAppTest {
protected:
  // Writes the entities into a fresh file and opens it. The counter gives each call its own name,
  // so a second parser in one test never overwrites the first one's file. The parser gets the
  // address of images_, not a copy.
  std::unique_ptr<TDXFParser> Open(const std::string& entities) {
    const std::string name = "f" + std::to_string(files_++) + ".dxf";
    WriteBytes(folder_ / name, SmallFile(entities));
    return std::make_unique<TDXFParser>((folder_ / name).string(), nullptr, &images_, DXF_Notices{});
  }
  // One LINE from (0, 0) to (1, 1) as pairs of group code and value, each on its own line: 8 is
  // the layer, 62 the colour index, 10 and 20 the start, 11 and 21 the end.
  std::string Line(const std::string& layer, int colour) {
    return "0\nLINE\n8\n" + layer + "\n62\n" + std::to_string(colour) + "\n10\n0\n20\n0\n11\n1\n21\n1\n";
  }

  ScratchFolder folder_;
  // Five images stand in place beforehand; swatches are appended behind them, so the indexes of
  // the first five stay valid.
  std::vector<QPixmap> images_ = std::vector<QPixmap>(5);
  int files_ = 0;
};

TEST_F(ParserTest, WalksLayersByTheirBytesAndTellsEachEntityWithProgress) {
  const auto parser = Open(Line("b", 1) + Line("Ж", 1) + Line("A", 1) + Line("a", 2) +
                           "0\nPOINT\n8\na\n10\n7\n20\n8\n30\n9\n0\nTEXT\n8\nA\n1\nt\n50\n30\n");
  // Both outputs may be null. The callbacks are set after this call and before Walk, which is what
  // reports through them.
  parser->FillTree(nullptr, nullptr);
  std::vector<std::string> told;
  double progress = 0;
  parser->OnLayer = [&](const std::string& name, int) { told.push_back("layer " + name); };
  parser->OnLine = [&](const std::string& name, int index, const Point3D&, const Point3D& p2, Colour) {
    told.push_back("line " + name + " " + std::to_string(index) + " " + std::to_string(int(p2.x)));
  };
  parser->OnPoint = [&](const std::string& name, int, const Point3D& p, Colour) {
    told.push_back("point " + name + " " + std::to_string(int(p.z)));
  };
  parser->OnText = [&](const std::string& name, int, const Point3D&, const Point3D&, const std::string& text, double,
                       Colour, int, double rotation) {
    // The file gives degrees but the callback receives radians; π/6 × 600 is 314.16, rounded to
    // 314, which makes the angle comparable as text.
    told.push_back("text " + name + " " + text + " " + std::to_string(int(std::lround(rotation * 600))));
  };
  parser->OnWalkProgress = [&](double increment) { progress += increment; };
  parser->Walk();
  // Latin letters come before Cyrillic ones, capitals before small ones; 30 degrees is π/6. The
  // table's layer L holds nothing and is gone.
  EXPECT_THAT(told, ElementsAre("layer A", "line A 0 1", "text A t 314", "layer a", "line a 0 1", "point a 9",
                                "layer b", "line b 0 1", "layer Ж", "line Ж 0 1"));
  // Each call brings an increment, not a running total, so the sum is checked, with a tolerance
  // for rounding.
  EXPECT_NEAR(progress, 200, 1e-9);
}

TEST_F(ParserTest, TreeShowsOneChildPerKindAndColourWithItsSwatch) {
  const auto parser = Open(Line("L", 1) + Line("L", 3) + Line("L", 1));
  QTreeWidget tree;
  parser->FillTree(&tree, nullptr);
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* layer = tree.topLevelItem(0);
  EXPECT_EQ(layer->text(0), "layer L 1 (0)");
  EXPECT_EQ(layer->data(0, Qt::UserRole).toInt(), TDXFParser::kLayerOnImage);
  // Three lines in two colours give two children: the third line shares the first one's.
  ASSERT_EQ(layer->childCount(), 2);
  const QRgb expected[] = {qRgb(255, 0, 0), qRgb(0, 255, 0)};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(layer->child(i)->text(0), QString("Line %1").arg(i));
    const int image = layer->child(i)->data(0, Qt::UserRole).toInt();
    // Stops the test before the image index is used on the vector below.
    ASSERT_LT(image, int(images_.size()));
    // The pixel inside carries the entity colour, while the corner belongs to a black frame.
    EXPECT_EQ(images_[std::size_t(image)].toImage().pixel(5, 5), expected[i]);
    EXPECT_EQ(images_[std::size_t(image)].toImage().pixel(0, 0), qRgb(0, 0, 0));
  }
  // The count covers all three lines, not the two tree items.
  EXPECT_EQ(parser->CurveCount, 3);
}

TEST_F(ParserTest, StatisticsCountTheOpenDrawingAndImagesStay) {
  {
    // The first parser and its tree are gone at the end of this block, but the swatches they added
    // remain in images_.
    const auto first = Open(Line("L", 1) + Line("M", 2));
    QTreeWidget tree;
    first->FillTree(&tree, nullptr);
  }
  const std::size_t imagesAfterFirst = images_.size();
  const auto second = Open(Line("L", 1) + "0\nPOINT\n8\nL\n10\n1\n20\n1\n");
  QStringList stats;
  // Without a tree no swatch is needed, so the image count must not move. The line counts among
  // the points too, hence 2 points for one line and one point.
  second->FillTree(nullptr, &stats);
  EXPECT_EQ(stats, (QStringList{"Layers : 1", "Entities : 2", "  Lines : 1", "  Polylines : 0", "  Points : 2",
                                "  Texts : 0"}));
  EXPECT_EQ(images_.size(), imagesAfterFirst);
  EXPECT_GT(imagesAfterFirst, 5u);
}

TEST_F(ParserTest, BlocksAreShownNotWalked) {
  const ScratchFolder folder;
  const auto parser = std::make_unique<TDXFParser>(ReadFixture("r2000.dxf").string(), nullptr, &images_, DXF_Notices{});
  QTreeWidget tree;
  parser->FillTree(&tree, nullptr);
  // The block item may sit at any depth, so the search is recursive and the text must match in
  // full.
  const auto found = tree.findItems("BLOCK МАРКА", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(found.size(), 1);
  ASSERT_GE(found[0]->childCount(), 2);
  EXPECT_EQ(found[0]->child(1)->text(0), "CIRCLE (0)");
  int walkedInserts = 0;
  // Adds one for each reported point whose x is 300 and ignores the rest.
  parser->OnPoint = [&](const std::string&, int, const Point3D& p, Colour) { walkedInserts += p.x == 300; };
  parser->Walk();
  EXPECT_EQ(walkedInserts, 0);
}

TEST(ParserExport, EntitiesGoToTheirLayersWithTheNearestColourIndex) {
  // Given a name alone, the parser starts with an empty drawing to be filled by the Add calls.
  TDXFParser parser("out");
  parser.AddLayer("A", 3);
  // The name alone decides: a different colour does not make the second layer acceptable.
  EXPECT_THROW(parser.AddLayer("A", 4), DXF_exception);
  const Point3D square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  parser.AddPolyline("A", 3, square, 0x0000FF, true);
  // B was never added, so the text itself brings the layer into being, unlike
  // DXF_Object::add_entity_to_layer, which throws.
  parser.AddText("B", {1, 2, 0}, {0, 0, 0}, "т", 2, 0x00FF00, 0, 0, 90);
  parser.AddSymbolText("B", {1, 2, 0}, {0, 0, 0}, "S", 2, 0x00FF00, 0, 0, 0, 12);
  parser.AddPoint("C", {5, 6, 7}, 0x808080);
  ASSERT_EQ(parser.Drawing->num_layers(), 3);
  EXPECT_EQ(parser.Drawing->layer("A")->layer_colour, 3);
  // A layer made for an entity is coloured by its place.
  EXPECT_EQ(parser.Drawing->layer("C")->layer_colour, 3);
  const DXF_Entity& polyline = *parser.Drawing->layer("A")->entity_lists[0]->entities[0];
  EXPECT_EQ(polyline.colour_index, 1);
  EXPECT_TRUE(static_cast<const Polyline_&>(polyline).closed);
  const auto& texts = parser.Drawing->layer("B")->find_list("Text_")->entities;
  // Both texts share one list in order of the calls. Plain text carries no font, while the symbol
  // text keeps the 12 passed as its last argument.
  EXPECT_EQ(static_cast<const Text_&>(*texts[0]).font_index, Text_::kNoFont);
  EXPECT_EQ(static_cast<const Text_&>(*texts[1]).font_index, 12);
  EXPECT_EQ(texts[0]->colour_index, 3);
  EXPECT_EQ(parser.Drawing->layer("C")->entity_lists[0]->entities[0]->colour_index, 251);
}

}  // namespace dxf_parser_test
}  // namespace drawlink
