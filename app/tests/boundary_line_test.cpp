// Boundary lines drawn by hand with the program's real windows, on a map made from the shipped class
// tables at the national grid's coordinates: each chain class the line tool's window offers in the
// cadastre, regulation and forestry layers gives a drawn line the chain type the CAD4 import gives a
// line of that class, and a boundary line drawn across a parcel splits it by forming, by the marker
// and in a window, into parts whose areas are GEOS's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/gui/views/map_view_wnd.h"
#include "edkit/tool_windows/primitive_props_dlg.h"
#include "formkit/tests/events_quiet.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_pg.h"
#include "line_tool_strokes.h"
#include "parcels_map_fixture.h"
#include "shapecore/polygon_queries.h"
#include "view_clicks.h"

namespace boundary_line_test {

namespace map = cad4_contour_map;
using program_test::ChooseClass;
using program_test::Clicks;
using program_test::DrawAcross;
using program_test::GeosArea;
using program_test::OpenNewObjectWindow;
using program_test::PutMarker;

using map::kNationalGrid;
constexpr int kParcels = 4;
// The northing of the row of class lines, clear of the parcels.
const double kLinesRow = map::Bottom(0, kNationalGrid) + 2 * map::kPitch;

// The shipped boundary and free-line classes of a cadastre layer, each with the line class a CAD4
// file gives such a line; the import turns that into the chain type the window must give as well.
struct FileClass {
  int userIndex, lineClass;
  const char* name;
};
constexpr FileClass kFileClasses[] = {{1, 2, "Граница на поземлен имот"},
                                      {2, 1, "Граница на сграда"},
                                      {3, 3, "Граница на квартал"},
                                      {4, 4, "Граница на землище"},
                                      {8, 1, "Граница на самостоятелен обект"},
                                      {0, 0, "Без клас"},
                                      {5, 0, "Ограда"},
                                      {6, 0, "Бордюр"},
                                      {7, 0, "Бряг на воден обект"},
                                      {9, 0, "Помощна линия"}};

// The chain classes of the regulation and forestry layers, with the file's layer of such lines.
struct LayerClasses {
  int lid;
  const char* fileLayer;
  std::vector<FileClass> classes;
};
const LayerClasses kOtherLayers[] = {
    {kRegulationLid,
     "REGPLAN",
     {{1, 2, "Регулационна линия"},
      {2, 0, "Строителна линия"},
      {3, 3, "Граница на квартал"},
      {4, 0, "Помощна линия"},
      {0, 0, "Без клас"}}},
    {kForestryLid,
     "LESO",
     {{1, 2, "Граница на подотдел"}, {2, 3, "Граница на отдел"}, {3, 0, "Помощна линия"}, {0, 0, "Без клас"}}},
};

class BoundaryLines : public program_test::ParcelsMapTest {
protected:
  void SetUp() override {
    ParcelsMapTest::SetUp();
    ShowMainWindow();
  }

  // One line of each class, in a row above the parcels.
  static std::vector<map::ClassLine> ClassLines(const std::vector<FileClass>& classes) {
    std::vector<map::ClassLine> lines;
    double x = map::Left(0, kNationalGrid);
    for (const FileClass& c : classes) {
      lines.push_back({c.userIndex, c.lineClass, {1, x, kLinesRow, 0, 0, 0}, {2, x + 3, kLinesRow + 3, 0, 0, 0}});
      x += 5;
    }
    return lines;
  }

  // The chain type the import gave each class of the layer, by its line above the parcels.
  static std::map<int, int> ImportedTypes(TLayer& layer) {
    std::map<int, int> imported;
    TPrimitiveCH& ch = *layer.Get_CH();
    TFind find;
    for (bool hit = find.FindFirst(&ch, {-1e8, kLinesRow - 1, 1e8, kLinesRow + 10}, 0, nullptr); hit;
         hit = find.FindNext())
      imported[ch.Get_UserIndex()] = ch.Get_ChainType();
    return imported;
  }

  // The map of the parcels with one imported line of each class above them, in the cadastre and
  // the other layers, in a redaction of the whole cadastre; the chain type the import gave each
  // class of the cadastre.
  std::map<int, int> OpenMapWithClassLines() {
    std::vector<map::LineLayer> others;
    for (const LayerClasses& layer : kOtherLayers) others.push_back({layer.fileLayer, ClassLines(layer.classes)});
    OpenParcelsMap(kParcels, kNationalGrid, ClassLines({std::begin(kFileClasses), std::end(kFileClasses)}), others);
    widget_test::RunUntilQuiet();
    view_ = dynamic_cast<TMapViewWnd*>(manager_->GetActiveMapView());
    EXPECT_NE(view_, nullptr);
    const std::map<int, int> imported = ImportedTypes(Layer());
    Act("acWorldRedaction")->trigger();
    EXPECT_TRUE(Layer().Get_InRedaction());
    return imported;
  }

  // The parcel's polygon, formed round the middle of its square: its Info.
  int ParcelAt(int i) {
    TPrimitivePG& pg = *Layer().Get_PG();
    const TUPoint marker{map::Left(i, kNationalGrid) + map::kSide / 2, map::Bottom(i, kNationalGrid) + map::kSide / 2};
    int info = 0;
    return PG_Find(&pg, &marker, 0.01, nullptr, &info, nullptr) == 0 && pg.Get_IsFormed() ? info : 0;
  }

  // The stored area of the formed polygon, and GEOS's area of its outline.
  struct Areas {
    double stored, geos;
  };
  Areas AreasOf(int polygon) {
    TPrimitivePG& pg = *Layer().Get_PG();
    if (!pg.FindRecord(polygon) || !pg.Get_IsFormed()) return {-1, -2};
    return {pg.Get_Area(), GeosArea(PolygonOutline(pg))};
  }

  // The strip the line cuts off parcel i, above it.
  static TUPoint Strip(int i) {
    return {map::Left(i, kNationalGrid) + map::kSide / 2, map::Bottom(i, kNationalGrid) + 17};
  }
  // The current layer, looked up at each use: an edit may open its tables anew.
  TLayer& Layer() const { return *manager_->Document->CurrentLayer; }

  TMapViewWnd* view_ = nullptr;
};

TEST_F(BoundaryLines, EachClassOfTheLineToolGivesTheImportsChainTypeAndABoundarySplitsTheParcelByForming) {
  const std::map<int, int> imported = OpenMapWithClassLines();
  ASSERT_NE(view_, nullptr);
  ASSERT_TRUE(Layer().Get_InRedaction());
  int parcel = 0;
  bool byMarker = true;
  for (const FileClass& c : kFileClasses) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(imported.count(c.userIndex), 1u) << "the class's imported line";
    const int importedType = imported.at(c.userIndex);
    TPrimitivePropsDlg* props = OpenNewObjectWindow(*view_, "acNewChain");
    ASSERT_NE(props, nullptr);
    ASSERT_TRUE(ChooseClass(*props, c.userIndex));
    EXPECT_EQ(props->ChainType(), importedType);
    TPrimitivePG& pg = *Layer().Get_PG();
    const int split = ParcelAt(parcel);
    ASSERT_NE(split, 0);
    ASSERT_TRUE(pg.FindRecord(split));
    const int parcelType = pg.Get_PGType();
    // Only a line of a type up to the highest bounding one and not below the parcel's bounds it.
    if (importedType < parcelType || importedType > 5) {
      view_->NewPrimitiveTool().Locator().Stop();
      continue;
    }
    ASSERT_LT(parcel, kParcels);
    const Areas whole = AreasOf(split);
    ASSERT_GT(whole.geos, 0);
    const double x = map::Left(parcel, kNationalGrid), y = map::Bottom(parcel, kNationalGrid);
    ++parcel;

    DrawAcross(*view_, x, y);
    TPrimitiveCH& ch = *Layer().Get_CH();
    TFind find;
    int drawn = 0;
    for (bool hit = find.FindFirst(&ch, {x + 1, y + 11, x + map::kSide - 1, y + 15}, 0, nullptr); hit;
         hit = find.FindNext())
      if (ch.Get_UserIndex() == c.userIndex) {
        EXPECT_EQ(ch.Get_ChainType(), importedType);
        ++drawn;
      }
    ASSERT_EQ(drawn, 1) << "the drawn line, inside the parcel";

    // A marker in the strip the line cuts off, of the parcel's type.
    const TUPoint strip = Strip(parcel - 1);
    PutMarker(*view_, strip);
    // The new polygon takes the strip at once; the parcel waits to be formed again, by its marker
    // or in a window round it, in turn.
    int cutOff = 0;
    TPrimitivePG& polygons = *Layer().Get_PG();
    ASSERT_EQ(PG_Find(&polygons, &strip, 0.01, nullptr, &cutOff, nullptr), 0);
    ASSERT_NE(cutOff, split);
    ASSERT_EQ(polygons.Get_PGType(), parcelType);
    ASSERT_TRUE(polygons.FindRecord(split));
    ASSERT_FALSE(polygons.Get_IsFormed()) << "the line cut the parcel's ring";
    const TUPoint marker = polygons.Get_Pos();
    program_test::FormAgain(*view_, byMarker, marker, x, y);
    byMarker = !byMarker;
    const Areas below = AreasOf(split), above = AreasOf(cutOff);
    EXPECT_GT(below.geos, 0);
    EXPECT_GT(above.geos, 0);
    EXPECT_NEAR(below.stored, below.geos, 1e-6);
    EXPECT_NEAR(above.stored, above.geos, 1e-6);
    EXPECT_NEAR(below.geos + above.geos, whole.geos, 1e-6) << "the parts make the parcel";
    EXPECT_LT(below.geos, whole.geos) << "the parcel is split";
  }
  EXPECT_GT(parcel, 0) << "a boundary class splits a parcel";
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(BoundaryLines, EachChainClassOfTheRegulationAndForestryLayersGivesTheImportsChainType) {
  OpenMapWithClassLines();
  ASSERT_NE(view_, nullptr);
  Act("acEndRedaction")->trigger();
  CMapDocument& map = *manager_->Document;
  for (const LayerClasses& layer : kOtherLayers) {
    SCOPED_TRACE(layer.fileLayer);
    TLayer* target = map.GetLayer(layer.lid, true);
    ASSERT_NE(target, nullptr);
    const std::map<int, int> imported = ImportedTypes(*target);
    ASSERT_TRUE(map.SetCurrentLayer(layer.lid, true));
    widget_test::RunUntilQuiet();
    Act("acWorldRedaction")->trigger();
    ASSERT_TRUE(Layer().Get_InRedaction());
    for (const FileClass& c : layer.classes) {
      SCOPED_TRACE(c.name);
      ASSERT_EQ(imported.count(c.userIndex), 1u) << "the class's imported line";
      TPrimitivePropsDlg* props = OpenNewObjectWindow(*view_, "acNewChain");
      ASSERT_NE(props, nullptr);
      ASSERT_TRUE(ChooseClass(*props, c.userIndex));
      EXPECT_EQ(props->ChainType(), imported.at(c.userIndex));
      manager_->StopLocators();
      QApplication::processEvents();
    }
    Act("acEndRedaction")->trigger();
  }
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// A building's boundary bounds no land parcel: a marker in the strip it cuts off a formed parcel
// is refused, and the refusal names the marker's place, the parcel that holds it and what to do.
TEST_F(BoundaryLines, AMarkerAcrossABuildingLineIsRefusedWithItsPlaceTheParcelAndWhatToDo) {
  OpenMapWithClassLines();
  ASSERT_NE(view_, nullptr);
  const FileClass& building = kFileClasses[1];
  ASSERT_STREQ(building.name, "Граница на сграда");
  TPrimitivePropsDlg* props = OpenNewObjectWindow(*view_, "acNewChain");
  ASSERT_NE(props, nullptr);
  ASSERT_TRUE(ChooseClass(*props, building.userIndex));
  const double x = map::Left(0, kNationalGrid), y = map::Bottom(0, kNationalGrid);
  DrawAcross(*view_, x, y);
  TPrimitivePG& pg = *Layer().Get_PG();
  const TUPoint middle{x + map::kSide / 2, y + map::kSide / 2};
  int parcel = 0;
  if (PG_Find(&pg, &middle, 0.01, nullptr, &parcel, nullptr) == 0 && !pg.Get_IsFormed())
    program_test::FormAgain(*view_, true, pg.Get_Pos(), x, y);
  ASSERT_NE(ParcelAt(0), 0) << "the parcel formed whole round the building line";
  const TUPoint parcelMarker = Layer().Get_PG()->Get_Pos();
  boxes_.clear();

  const TUPoint strip = Strip(0);
  PutMarker(*view_, strip);
  // The point the text names after the words, as the user reads it.
  const auto named = [](const std::string& text, const std::string& words) {
    TUPoint at{};
    const std::size_t from = text.find(words + " (");
    if (from == std::string::npos || std::sscanf(text.c_str() + from + words.size() + 2, "%lf, %lf", &at.x, &at.y) != 2)
      return TUPoint{0, 0};
    return at;
  };
  ASSERT_EQ(boxes_.size(), 1u);
  const std::string& told = boxes_[0].text;
  EXPECT_EQ(told.find("Операцията не може да се изпълни"), std::string::npos) << told;
  // The marker where the user clicked, a pixel from the aimed point; the parcel's to the millimetre.
  const TUPoint marker = named(told, "Контурът с маркер в точка");
  EXPECT_NEAR(marker.x, strip.x, 0.1) << told;
  EXPECT_NEAR(marker.y, strip.y, 0.1) << told;
  const TUPoint holder = named(told, "вече е в контура с маркер в точка");
  EXPECT_NEAR(holder.x, parcelMarker.x, 0.001) << told;
  EXPECT_NEAR(holder.y, parcelMarker.y, 0.001) << told;
  EXPECT_NE(told.find("линии с клас 2 или по-висок"), std::string::npos) << told;
  EXPECT_NE(told.find("Маркерът не е поставен."), std::string::npos) << told;
  int kept = 0;
  EXPECT_NE(PG_MKFind(Layer().Get_PG(), &strip, 0.5, nullptr, &kept, nullptr), 0) << "no marker stays";
  EXPECT_EQ(ParcelAt(0), parcel) << "the parcel stays formed whole";
}

}  // namespace boundary_line_test
