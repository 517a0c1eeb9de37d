// The containers: entity lists, layers and the drawing object, merging, tidying, statistics and
// the errors with their texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawlink/dxf_insert.h"
#include "drawlink/dxf_object.h"
#include "drawlink/dxf_polylines.h"

namespace drawlink {
namespace dxf_object_test {

// Runs f and returns the text of what it throws. The fixed answer for a quiet run makes a
// comparison with an expected message fail with a readable difference. Anything not derived from
// std::exception passes through to gtest.
template <class F>
std::string MessageOf(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no exception";
}

// The x value doubles as the point's identity: tests that move or search points tell them apart by
// it. The caller owns the result until a layer or list takes it over.
std::unique_ptr<Point_> PointAt(double x, int colour = 1) {
  return std::make_unique<Point_>(WCS_Z, Point3D{x, 0, 0}, colour);
}

// A list is made when the first entity of its class arrives, and later ones of that class join it.
// Four entities of three classes therefore give three lists, with both texts in the first.
TEST(DxfLayer, ListsByClassInOrderOfArrival) {
  DXF_Layer layer("A");
  layer.add_entity_to_layer(std::make_unique<Text_>(WCS_Z, origin3D, origin3D, "t", 1, 1, 0, 0, 0, -1));
  layer.add_entity_to_layer(std::make_unique<Attrib_>(WCS_Z, origin3D, origin3D, "v", "T", 0, 0, 1, 1, 0));
  layer.add_entity_to_layer(PointAt(1));
  layer.add_entity_to_layer(std::make_unique<Text_>(WCS_Z, origin3D, origin3D, "u", 1, 1, 0, 0, 0, -1));
  EXPECT_EQ(layer.list_names(), (std::vector<std::string>{"Text_", "Attrib_", "Point_"}));
  EXPECT_EQ(layer.entity_lists[0]->num_entities(), 2);
  EXPECT_EQ(layer.entity_lists[0]->parent_layer, &layer);
  // A second list of a name already present is refused by throwing, and the layer keeps the three
  // lists it had.
  EXPECT_EQ(MessageOf([&] { layer.add_entity_list(std::make_unique<Entity_List>("Point_")); }),
            "Attempted to add two lists with same name");
  EXPECT_EQ(layer.num_lists(), 3);
}

TEST(DxfLayer, ByLayerAndByBlockTakeTheLayerColour) {
  DXF_Layer layer("A");
  layer.layer_colour = 3;
  struct Case {
    int given, kept;
  } cases[] = {{kColourByLayer, 3}, {kColourByBlock, 3}, {13, 13}, {5, 5}};
  // The layer colour is set before the points go in, because the stored index is replaced by it
  // for the two special values, while 13 and 5 are kept.
  for (const Case& c : cases) layer.add_entity_to_layer(PointAt(0, c.given));
  const Entities& points = layer.entity_lists[0]->entities;
  // All four points are of one class, so they share list 0 in order of arrival and index i matches
  // cases[i].
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i]->colour_index, cases[i].kept) << cases[i].given;
  EXPECT_EQ(points[0]->colour, 0x00FF00u);  // green, the colour of index 3
}

TEST(DxfLayer, DeleteFTakesListsOutAndGivesThemBackUnlessFreed) {
  DXF_Layer layer("A");
  layer.add_entity_to_layer(PointAt(1));
  layer.add_entity_to_layer(std::make_unique<Line_>(origin3D, WCS_X, 1));
  // With false the removed lists come back to the caller with their entities still inside; with
  // true the result is empty. Either way the layer no longer names them.
  auto taken = layer.deleteF("Point_", false);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0]->num_entities(), 1);
  EXPECT_EQ(layer.list_names(), std::vector<std::string>{"Line_"});
  EXPECT_TRUE(layer.deleteF("Line_", true).empty());
  EXPECT_EQ(layer.num_lists(), 0);
}

TEST(DxfLists, SumsNearestAndBoundingMembers) {
  Entity_List list("Polyline_");
  const Point3D square[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  const Point3D inner[] = {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}};
  list.add_entity_to_list(std::make_unique<Polyline_>(WCS_Z, 4, square, 1, true));
  list.add_entity_to_list(std::make_unique<Polyline_>(WCS_Z, 3, inner, 1, false));
  // Vertices are summed over both polylines, 4 + 3 = 7.
  EXPECT_EQ(list.count_points(), 7);
  EXPECT_EQ(list.count_polys_closed(), 1);
  EXPECT_EQ(list.count_polys_open(), 1);
  DXF_Entity* nearest = nullptr;
  // The distance is squared and measured to vertices. The inner corner (3, 3) gives 0.25 + 0.25 =
  // 0.5, while the square's nearest corner (4, 4) gives 2.25 + 2.25 = 4.5.
  EXPECT_DOUBLE_EQ(list.closest_vertex_square_distance_2D({2.5, 2.5, 0}, nearest), 0.5);
  EXPECT_EQ(nearest, list.entities[1].get());
  EXPECT_EQ(list.find_bounding_object({2, 2, 0}), list.entities[0].get());  // the open one holds nothing
  EXPECT_EQ(list.find_bounding_object({9, 9, 0}), nullptr);
  // Setting the colour of a list overwrites the RGB value of its entities but leaves their index,
  // so the two can disagree afterwards.
  list.setcolour(0x123456);
  EXPECT_EQ(list.entities[1]->colour, 0x123456u);
  EXPECT_EQ(list.entities[1]->colour_index, 1);
  EXPECT_TRUE(list.remove_entity(list.entities[0].get()));
  // Null is accepted and reported as not found, without touching the remaining entity.
  EXPECT_FALSE(list.remove_entity(nullptr));
  EXPECT_EQ(list.num_entities(), 1);
}

TEST(DxfObject, LayersAndTheirErrors) {
  DXF_Object drawing;
  EXPECT_EQ(drawing.DXF_name, "Untitled");
  // A layer made on demand takes its colour from its place in the drawing: the first gets 1, the
  // second 2.
  EXPECT_EQ(drawing.create_or_find_layer("A").layer_colour, 1);
  EXPECT_EQ(drawing.create_or_find_layer("B").layer_colour, 2);
  EXPECT_EQ(&drawing.create_or_find_layer("A"), drawing.layer("A"));
  EXPECT_NE(drawing.layer("a"), drawing.layer("A"));  // case counts
  EXPECT_EQ(drawing.layer("a"), nullptr);
  EXPECT_EQ(MessageOf([&] { drawing.new_layer("A", false); }), "Attempted to create layer with existing name");
  EXPECT_EQ(drawing.num_layers(), 2);
  // With true as second argument an existing name is no error and the layer already there is
  // returned, so the count does not grow.
  EXPECT_EQ(&drawing.new_layer("A", true), drawing.layer("A"));
  EXPECT_EQ(MessageOf([&] { drawing.add_layer(std::make_unique<DXF_Layer>("B")); }),
            "Attempted to add layer with existing name");
  // Adding an entity by layer name does not create the layer; an unknown name throws instead.
  EXPECT_EQ(MessageOf([&] { drawing.add_entity_to_layer(PointAt(1), "C"); }), "Attempted to add to unnamed layer");
  EXPECT_THROW(drawing.new_layer("A", false), DXF_exception);
  drawing.add_layer(std::make_unique<DXF_Layer>("a"));
  drawing.add_entity_to_layer(PointAt(1), "a");
  EXPECT_EQ(drawing.layer("a")->num_lists(), 1);
  EXPECT_EQ(drawing.layer("A")->num_lists(), 0);
}

TEST(DxfObject, RemovingEmptyPartsKeepsTheBlocks) {
  DXF_Object drawing;
  drawing.create_or_find_layer("0").create_or_find_list_type("Block_").add_entity_to_list(
      std::make_unique<Block_>("B", origin3D));
  drawing.create_or_find_layer("0").create_or_find_list_type("Point_");
  // This layer has a list but no entity in it, so it must go just like BARE, which has no list at
  // all.
  drawing.create_or_find_layer("EMPTY").create_or_find_list_type("Line_");
  drawing.create_or_find_layer("BARE");
  drawing.remove_empty_layers_and_lists();
  ASSERT_EQ(drawing.num_layers(), 1);
  EXPECT_EQ(drawing.layer_lists[0]->layer_name, "0");
  EXPECT_EQ(drawing.layer_lists[0]->list_names(), std::vector<std::string>{"Block_"});
}

TEST(DxfObject, MergingMovesEveryEntityAndRelinksInserts) {
  DXF_Object target, source;
  target.create_or_find_layer("A").add_entity_to_layer(PointAt(1));
  source.create_or_find_layer("B").add_entity_to_layer(PointAt(2));
  source.create_or_find_layer("A").add_entity_to_layer(PointAt(3));
  source.create_or_find_layer("A").add_entity_to_layer(PointAt(4));
  source.create_or_find_layer("0").create_or_find_list_type("Block_").add_entity_to_list(
      std::make_unique<Block_>("BLK", origin3D));
  // The insert knows its block by name only and lies on another layer than the block, so the link
  // has to be found across layers.
  source.create_or_find_layer("A").add_entity_to_layer(std::make_unique<Insert_>(
      WCS_Z, origin3D, Point3D{1, 1, 1}, 0, 1, std::vector<std::unique_ptr<Attrib_>>{}, "BLK"));
  target.merge_files(source);
  const Entities& a = target.layer("A")->find_list("Point_")->entities;
  ASSERT_EQ(a.size(), 3u);
  // Taken from the last to the first.
  EXPECT_EQ(static_cast<Point_&>(*a[1]).p1.x, 4);
  EXPECT_EQ(static_cast<Point_&>(*a[2]).p1.x, 3);
  EXPECT_EQ(target.layer("B")->find_list("Point_")->num_entities(), 1);
  // The cast relies on lists being named after the class they hold: Insert_ contains nothing but
  // Insert_ objects.
  auto& insert = static_cast<Insert_&>(*target.layer("A")->find_list("Insert_")->entities[0]);
  // The link must lead to the target's own block list. One still pointing into the source would
  // find an emptied list, and would dangle once the source is destroyed.
  EXPECT_EQ(insert.block_source, target.layer("0")->find_list("Block_"));
  EXPECT_EQ(insert.blockptr->name, "BLK");
  // The source keeps its layers and lists, empty.
  EXPECT_EQ(source.num_layers(), 3);
  EXPECT_EQ(source.layer("A")->find_list("Point_")->num_entities(), 0);
}

TEST(DxfObject, StatisticsCountTheDrawingAlone) {
  const auto build = [] {
    auto drawing = std::make_unique<DXF_Object>();
    DXF_Layer& layer = drawing->create_or_find_layer("A");
    layer.add_entity_to_layer(PointAt(1));
    layer.add_entity_to_layer(std::make_unique<Line_>(origin3D, WCS_X, 1));
    const Point3D tri[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The face uses the three points 0, 1 and 2; the fourth index, -1, names none of them.
    const polyface face{{0, 1, 2, -1}};
    layer.add_entity_to_layer(std::make_unique<Polyline_>(WCS_Z, 3, tri, 1, true));
    layer.add_entity_to_layer(std::make_unique<Polyface_mesh_>(3, 1, tri, &face, 1));
    auto block = std::make_unique<Block_>("B", origin3D);
    // This text lives inside the block and not in a layer's list, yet the statistics have to reach
    // it.
    block->entities.push_back(std::make_unique<Text_>(WCS_Z, origin3D, origin3D, "t", 1, 1, 0, 0, 0, -1));
    drawing->create_or_find_layer("0").create_or_find_list_type("Block_").add_entity_to_list(std::move(block));
    std::vector<std::unique_ptr<Attrib_>> attribs;
    attribs.push_back(std::make_unique<Attrib_>(WCS_Z, origin3D, origin3D, "v", "T", 0, 0, 1, 1, 0));
    layer.add_entity_to_layer(
        std::make_unique<Insert_>(WCS_Z, origin3D, Point3D{1, 1, 1}, 0, 1, std::move(attribs), "B"));
    return drawing;
  };
  const auto first = build();
  const auto second = build();  // a drawing built earlier adds nothing to the next one
  const DXF_Statistics s = second->counters();
  EXPECT_EQ(s.layers_in_existence, 2);
  EXPECT_EQ(s.Ent_lists_in_existence, 6);  // points, lines, polylines, polyface meshes, inserts; blocks
  // Point, line, polyline, polyface mesh and insert make five; the text within the block and the
  // attribute within the insert make seven.
  EXPECT_EQ(s.entities_in_existence, 7);   // the block itself is none
  EXPECT_EQ(s.num_of_points, 5);           // point, line, text, insert, attribute
  EXPECT_EQ(s.num_of_texts, 2);
  EXPECT_EQ(s.num_of_lines, 1);
  EXPECT_EQ(s.num_of_polylines, 1);  // a polyface mesh is none
}

TEST(DxfObject, DrawingWideValuesBelongToEachDrawing) {
  DXF_Object read;
  read.Max_font = 4;
  read.ViewPort1.reals[0] = 12.5;
  // Built after the other drawing was changed, so a value shared between drawings would show up
  // here.
  const DXF_Object fresh;
  EXPECT_EQ(fresh.Max_font, DXF_Object::kNoFont);
  EXPECT_EQ(fresh.ViewPort1.reals[0], 0);
}

TEST(DxfObject, OutlineLines) {
  DXF_Object drawing("plan.dxf");
  drawing.create_or_find_layer("A").add_entity_to_layer(PointAt(1));
  std::vector<DXF_OutlineLine> lines;
  // Each level is indented by two more spaces: drawing, layer, list. Entities get no line of their
  // own, and the layer and list pointers refer into the drawing, so it must outlive the lines.
  drawing.copy_to_strings(lines);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "plan.dxf");
  EXPECT_EQ(lines[1].text, "  A");
  EXPECT_EQ(lines[1].layer, drawing.layer("A"));
  EXPECT_EQ(lines[2].text, "    Point_");
  EXPECT_EQ(lines[2].list, drawing.layer("A")->entity_lists[0]);
}

TEST(DxfSelection, PicksTheNearestAndTheHolder) {
  DXF_Object drawing;
  DXF_Layer& layer = drawing.create_or_find_layer("A");
  layer.add_entity_to_layer(PointAt(1));
  layer.add_entity_to_layer(PointAt(5));
  layer.add_entity_to_layer(std::make_unique<Circle_>(WCS_Z, Point3D{10, 0, 0}, 2, 1));
  selection_lists selection(drawing);
  selection.lists = layer.entity_lists;
  DXF_Entity* e = nullptr;
  Point3D point{7, 7, 7};
  // Squared distances from (4, 1) are 1 + 1 = 2 to the point at 5 and 9 + 1 = 10 to the one at 1,
  // so the second point wins.
  selection.find_closest_2D_point({4, 1, 0}, e, point);
  EXPECT_EQ(e, layer.entity_lists[0]->entities[1].get());
  EXPECT_EQ(point.x, 5);
  // x = 11 lies 1 from the centre at 10, within the radius of 2. The point returned is the
  // circle's centre, not the place asked about.
  selection.is_inside_object({11, 0, 0}, e, point);
  EXPECT_EQ(e, layer.entity_lists[1]->entities[0].get());
  EXPECT_EQ(point.x, 10);
  // Cleared first because e still holds the circle. The miss below has to leave it null, and it
  // also resets the point, whose x was 10.
  e = nullptr;
  selection.is_inside_object({50, 0, 0}, e, point);
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(point.x, 0);
}

}  // namespace dxf_object_test
}  // namespace drawlink
