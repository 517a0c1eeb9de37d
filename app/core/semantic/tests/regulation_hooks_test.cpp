// The regulation database's answers to the map document: the labels of contour polygons and
// points, names, area changes, new primitives and the windows it opens.
#include <gtest/gtest.h>

#include <optional>

#include "app/core/semantic/regulation/regulation_windows.h"
#include "regulation_fixture.h"

namespace regulation_hooks_test {

// Calls the regulation database's map hooks directly with hand-made primitives and compares what
// comes back with a small register filled before each test. A primitive's kind and info lead to
// its contour or point row, and from there to the label text, name or area, while its polygon type
// or point class picks the look of the label. Hooks that need the user go through a
// RegulationWindows pointer, here a recorder whose log shows which windows were reached and in
// what order.
constexpr unsigned kCameView = 500;
// Together with kCameView this is what a label holds before the call. Both differ from the values
// LabelText assigns in the cases below, so finding them afterwards means the hook left the look
// alone.
constexpr unsigned char kCameDecoration = 9;

CadastrePrimitive polygon(int info, int type) {
  CadastrePrimitive p;
  p.kind = prim_kind::Polygon;
  p.info = info;
  p.polygonType = type;
  return p;
}

CadastrePrimitive point(int info, int userIndex, double height) {
  CadastrePrimitive p;
  p.kind = prim_kind::GeoPoint;
  p.info = info;
  p.userIndex = userIndex;
  p.height = height;
  return p;
}

// The regulation windows as the main window gives them, recording what reached them.
class RecordingWindows : public RegulationWindows {
public:
  // Logs the layer number taken from the database itself, which is 4 after the fixture's Open; the
  // point windows log the layer id passed to them.
  bool EnterContur(CSDRegulacia& database, const CadastrePrimitive& p) override {
    calls.push_back("contour " + std::to_string(database.Number) + " " + std::to_string(p.info));
    return answer;
  }
  bool EnterGeoset(CSDRegulacia&, const CadastrePrimitive& p, int layerId) override {
    calls.push_back("point " + std::to_string(layerId) + " " + std::to_string(p.info));
    return answer;
  }
  QWidget* GeosetEditor(CSDRegulacia&, const CadastrePrimitive& p, int layerId, QWidget* current) override {
    calls.push_back("editor " + std::to_string(layerId) + " " + std::to_string(p.info));
    return current;
  }
  void ShowContur(CSDRegulacia&, std::int32_t id) override { calls.push_back("show " + std::to_string(id)); }

  // False plays a cancelled dialog, which makes CreateData refuse the new primitive.
  bool answer = false;
  std::vector<std::string> calls;
};

class RegulationHooksTest : public RegulationTest {
protected:
  void SetUp() override {
    RegulationTest::SetUp();
    // Contour 12.IV on polygon 1, block 7 without a plot on polygon 2; point 101 on point 11, a
    // point without a number on point 12.
    conturi().AddContur(conturNumber(1, 12, 4), 1);
    // A plot part of 0 is left out of the short text, so this label is a bare 7.
    conturi().AddContur(conturNumber(1, 7, 0), 2);
    TSDGeosetData row;
    row.nomer = "101";
    regulation.Geosets().AddGeoset(row, 11);
    // A row with an empty number is a different case from no row: point 12 is labelled ;1.00,
    // while point 13, which has none, gets x;x.
    regulation.Geosets().AddGeoset({}, 12);
  }
};

TEST_F(RegulationHooksTest, LabelsTakeTheirTextViewAndDecorationFromTheRegister) {
  const struct {
    const char* what;
    CadastrePrimitive primitive;
    unsigned char labelType;
    bool importing;
    unsigned view;
    unsigned char decoration;
    const char* text;
  } cases[] = {
      {"building plot", polygon(1, 1), 2, false, 69, kCameDecoration, "12.IV"},
      {"plot: properties decoration", polygon(1, 2), 2, false, 63, 4, "12.IV"},
      {"block", polygon(2, 3), 2, false, 62, 1, "7"},
      {"without a contour of its own", polygon(2, 4), 2, false, 13, kCameDecoration, "7"},
      {"another polygon type keeps its look", polygon(1, 5), 2, false, kCameView, kCameDecoration, "12.IV"},
      {"polygon without a contour", polygon(3, 1), 2, false, 69, kCameDecoration, "?.?.?.?"},
      {"another label type", polygon(1, 2), 7, false, kCameView, kCameDecoration, ""},
      {"during an import", polygon(1, 2), 2, true, kCameView, kCameDecoration, ""},
      {"triangulation point", point(11, 15, 523.456), 2, false, 67, 2, "101;523.46"},
      {"second triangulation class", point(11, 29, 0.004), 2, false, 67, 2, "101;0.00"},
      {"survey point", point(11, 23, -1.5), 2, false, 3, 2, "101;-1.50"},
      {"other point class keeps its view", point(11, 7, 10), 2, false, kCameView, 2, "101;10.00"},
      {"point with an empty number", point(12, 15, 1), 2, false, 67, 2, ";1.00"},
      {"point without a row", point(13, 15, 1), 2, false, 67, 2, "x;x"},
      {"point during an import", point(11, 15, 1), 2, true, kCameView, kCameDecoration, ""},
      {"point, another label type", point(11, 15, 1), 1, false, kCameView, kCameDecoration, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set on each pass because the cases share one database object; a true left over from an
    // import case would blank the labels after it.
    regulation.ImportMode = c.importing;
    unsigned view = kCameView;
    unsigned char decoration = kCameDecoration;
    // Starts non-empty so that the cases expecting an empty text show that LabelText clears it,
    // even where it leaves view and decoration as they came.
    std::string text = "stale";
    regulation.LabelText(c.primitive, c.labelType, view, decoration, text);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(view, c.view);
    EXPECT_EQ(decoration, c.decoration);
  }
}

TEST_F(RegulationHooksTest, NamesAndAreasFollowTheRegister) {
  EXPECT_EQ(regulation.GetPrimitiveName(prim_kind::Polygon, 1), "12.IV");
  EXPECT_EQ(regulation.GetPrimitiveName(prim_kind::Polygon, 3), "");
  EXPECT_EQ(regulation.GetPrimitiveName(prim_kind::GeoPoint, 11), "101");
  EXPECT_EQ(regulation.GetPrimitiveName(prim_kind::GeoPoint, 13), "");
  EXPECT_EQ(regulation.GetPrimitiveName(prim_kind::Symbol, 1), "");

  regulation.UpdateArea(2, 345.5);
  regulation.UpdateArea(3, 99);  // no contour: nothing
  std::int32_t id = 0;
  TSDRegConturiData contur;
  ASSERT_TRUE(conturi().GetConturByGrId(2, id, contur));
  EXPECT_EQ(contur.grarea, 345.5);
  // Contour 1 matches this condition, so the empty list says that its area is still NULL, which
  // selectInts passes over: neither update touched it.
  EXPECT_EQ(ints("SELECT grarea FROM RegConturi WHERE gr_id <> 2"), std::vector<std::int64_t>{});
}

TEST_F(RegulationHooksTest, ANewPointGetsAnEmptyLoggedRowOnce) {
  const auto before = regulation.Geosets().InsertLog().size();
  regulation.PrimitiveCreated(point(20, 15, 0));
  regulation.PrimitiveCreated(point(20, 15, 0));  // it has one now
  regulation.PrimitiveCreated(polygon(21, 2));    // polygons get theirs from the dialog
  EXPECT_EQ(ints("SELECT GR_ID FROM GEOSETS WHERE GR_ID >= 20"), std::vector<std::int64_t>{20});
  EXPECT_EQ(regulation.Geosets().InsertLog().size(), before + 1);
}

TEST_F(RegulationHooksTest, TheWindowsDecideTheDataOfNewPrimitivesAndShowContours) {
  // Without windows nothing is asked and every primitive stands.
  EXPECT_TRUE(regulation.CreateData(polygon(30, 2)));
  EXPECT_FALSE(regulation.Show(polygon(1, 2)));
  EXPECT_EQ(regulation.EditorForm(point(11, 15, 0), nullptr), nullptr);

  RecordingWindows windows;
  regulation.SetWindows(&windows);
  EXPECT_FALSE(regulation.CreateData(polygon(30, 2)));  // the dialog was cancelled
  EXPECT_TRUE(regulation.CreateData(polygon(31, 4)));   // no contour: no dialog
  windows.answer = true;
  EXPECT_TRUE(regulation.CreateData(point(32, 15, 0)));
  EXPECT_TRUE(regulation.CreateData({}));  // neither: nothing to ask
  EXPECT_TRUE(regulation.Show(polygon(1, 2)));
  EXPECT_FALSE(regulation.Show(polygon(3, 2)));  // no contour: no window
  EXPECT_FALSE(regulation.Show(point(11, 15, 0)));
  EXPECT_EQ(regulation.EditorForm(polygon(1, 2), nullptr), nullptr);
  // The recorder returns the editor it was given, here null, so the call shows in the log and not
  // in the result.
  regulation.EditorForm(point(11, 15, 0), nullptr);
  std::int32_t first = 0;
  ASSERT_TRUE(conturi().FindConturByGrId(1, first));
  // The full log is compared, so an extra call fails too: polygon 31, the empty primitive and the
  // refused Show and EditorForm calls must leave no entry.
  EXPECT_EQ(windows.calls,
            (std::vector<std::string>{"contour 4 30", "point 4 32", "show " + std::to_string(first), "editor 4 11"}));
  // The recorder is a local and dies before the fixture closes the database, so its pointer is
  // taken back first.
  regulation.SetWindows(nullptr);
}

}  // namespace regulation_hooks_test
