// The thematic filter of a map: the colours it gives drawing, its section of the attribute file
// byte for byte with the refusals that leave it as it was, the hatches it paints under a map and
// exports, and the rebuild of the hatches from the cadastre registers of a real map, also as the
// marks of the active map view.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/core/base/structured_text/si_text_parser.h"
#include "app/core/document/map_theme_filter.h"
#include "app/core/mapops/theme_filter.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/tests/shell/map_document_fixture.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "platform/db/table.h"
#include "shapecore/map_draw.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/selected_prims.h"
#include "utils/cp1251.h"
#include "viewkit/bundles.h"
#include "viewkit/primitives.h"

namespace theme_filter_test {

using namespace shell_test;

// Colours are COLORREF values with red in the lowest byte, so 0x0000FF is red and 0xFF0000 is
// blue. Printed by Hex, yellow reads FFFF and green FF00.
constexpr COLORREF kYellow = 0x00FFFF, kBlue = 0xFF0000, kRed = 0x0000FF, kGreen = 0x00FF00, kGrey = 0x808080;
// A hatch packs its fill into the top byte above the 24 colour bits, so a fill is or-ed with a
// colour: kHorizontal | kBlue is 0x04FF0000.
constexpr std::int32_t kSolid = 0, kHorizontal = 4 << 24, kBeyondTable = 9 << 24;

// A map view that offers its selection and counts its repaints.
class SelectingView : public CDocViewBase, public IMapViewSelection, public ISelectionOwner {
public:
  SelectingView(CDocManager& manager) : CDocViewBase(manager.Document.get(), kMapView), manager_(manager) {}
  CSelectedPrims& Selection() override { return selection; }
  void Redraw() override { ++redraws; }
  void ShowSelectedCount(int) override {}
  bool Close() override {
    manager_.RemoveView(this);
    return true;
  }
  bool IsActive() const override { return true; }

  // Built on the view itself, so repaints asked for by selection changes land in Redraw above and
  // can be counted.
  CSelectedPrims selection{this};
  int redraws = 0;

private:
  CDocManager& manager_;
};

// Upper case without padding: red gives "FF", not "0000FF", and zero gives "0". The expected
// strings below are written that way.
std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}

class ThemeFilterTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    // The maker reads manager_ when a document asks for its filter, not here. Only documents made
    // after this call get a CThemeFilter, which the casts in Display and Marking rely on.
    SetThemeFilterMaker([this](CMapDocument& document, bool marking) {
      return std::make_unique<CThemeFilter>(document, manager_.get(), marking);
    });
  }
  void TearDown() override {
    // The maker captured this fixture, so it is taken away before the base tears down; left in
    // place it would outlive the object it points to.
    SetThemeFilterMaker({});
    MapDocumentTest::TearDown();
  }
  // The cast is unchecked. It holds because the maker set in SetUp builds both filters of a
  // document as CThemeFilter.
  static CThemeFilter& Display(CMapDocument& document) {
    return static_cast<CThemeFilter&>(*document.DisplayThemeFilter);
  }
  static CThemeFilter& Marking(CMapDocument& document) {
    return static_cast<CThemeFilter&>(*document.MarkingThemeFilter);
  }
};

// --- colours --------------------------------------------------------------------------------------

class ThemeColorsTest : public ThemeFilterTest {
protected:
  void SetUp() override {
    ThemeFilterTest::SetUp();
    document_ = manager_->NewDocument();
    filter_ = &Display(*document_);
    view_ = std::make_unique<SelectingView>(*manager_);
    // Hands the filter the selection in which it looks up highlights. It stays in use until the
    // next Drawing call, and so serves every Probe of the case table.
    filter_->Drawing(&view_->Selection());
    for (const auto& [kind, info] : {std::pair{prim_kind::Chain, 7},
                                     {prim_kind::Polygon, 8},
                                     {prim_kind::Text, 9},
                                     {prim_kind::Label, 9},
                                     {prim_kind::Symbol, 9},
                                     {prim_kind::GeoPoint, 9}})
      view_->selection.Add({0, kind, info}, kYellow, true);
    // Layer 0 gets an enabled colour and layer 1 a disabled one, so a probe of layer 1 shows that
    // a stored colour alone changes nothing.
    filter_->SetLayerColor(0, true, kBlue);
    filter_->SetLayerColor(1, false, kGreen);
    // Each entry is colour, width, layer and the Infos it covers. Info 5 stands in both entries of
    // layer 0 to show which one wins, and Info 3 is used in layers 0 and 1 to show that the layer
    // is compared too.
    filter_->LineColors = {{kRed, 0.5, 0, {3, 5, 7}}, {kGreen, 0.8, 0, {5, 11}}, {kBlue, 0.9, 1, {3}}};
  }
  // What the call left of a grey bundle of the record's kind.
  std::string Probe(int kind, int layer, int info) {
    // Every bundle starts grey, so 808080 in the result means that the filter left that part
    // alone. The chain's width of 0.2 serves the same purpose and prints as 0.200000, since
    // std::to_string writes six decimals.
    switch (kind) {
      case prim_kind::Chain: {
        TLineBundle b{0, 0.2, {kGrey, kGrey, kGrey}};
        EXPECT_TRUE(filter_->ChainColor(layer, info, 0, 0, b));
        return Hex(b.Colors[0]) + "," + Hex(b.Colors[1]) + "," + Hex(b.Colors[2]) + " w" + std::to_string(b.Width);
      }
      case prim_kind::Polygon: {
        TPolygonBundle b{0, kGrey, 2, {0, 0}, {kGrey, kGrey}, {0, 0}, {0, 0}, {0, 0}};
        bool fill = false;
        // Zero stands for no outline here: an unselected polygon ends in "o0", a selected one in
        // "oFFFF".
        std::int32_t outline = 0;
        EXPECT_TRUE(filter_->PolygonColor(layer, info, 0, 0, b, fill, outline));
        EXPECT_FALSE(fill) << "the filter never fills";
        return Hex(b.Color) + "," + Hex(b.HatchColors[0]) + "," + Hex(b.HatchColors[1]) + " o" + Hex(outline);
      }
      case prim_kind::Text:
      case prim_kind::Label: {
        TTextBundle b{kGrey, 2.0, 0};
        EXPECT_TRUE(kind == prim_kind::Text ? filter_->TextColor(layer, info, 0, b)
                                            : filter_->LabelColor(layer, info, 0, b));
        return Hex(b.Color);
      }
      default: {
        // Three parts with a colour each. The expected results show the first two recoloured and
        // the third still grey, for highlight and layer colour alike.
        TSymbolBundle b{1.0, 3, {1, 2, 3}, {kGrey, kGrey, kGrey}};
        EXPECT_TRUE(kind == prim_kind::Symbol ? filter_->SymbolColor(layer, info, 0, b)
                                              : filter_->GeosetColor(layer, info, 0, b));
        return Hex(b.Colors[0]) + "," + Hex(b.Colors[1]) + "," + Hex(b.Colors[2]);
      }
    }
  }

  std::unique_ptr<SelectingView> view_;
  CMapDocument* document_ = nullptr;
  CThemeFilter* filter_ = nullptr;
};

// The sources are applied one over another, the later replacing the earlier. Chain 5 of layer 0
// with everything on passes layer blue, then red at 0.5, then green at 0.8, and ends as FF00 with
// width 0.8. The highlight comes first and shows even with the filter off, while layer and line
// colours need both FiltersEnabled and their flag.
TEST_F(ThemeColorsTest, HighlightThenLineColoursThenLayerColours) {
  constexpr std::uint8_t kAll = CThemeFilter::LayerColorsOn | CThemeFilter::LineColorsOn;
  const std::string grey3 = "808080,808080,808080";
  const struct Case {
    const char* what;
    bool enabled;
    std::uint8_t flags;
    int kind, layer, info;
    std::string expected;
  } cases[] = {
      {"off: a selected chain in its highlight", false, kAll, prim_kind::Chain, 0, 7, "FFFF,FFFF,FFFF w0.200000"},
      {"off: line colours do not apply", false, kAll, prim_kind::Chain, 0, 3, grey3 + " w0.200000"},
      {"off: a selected polygon outlined", false, kAll, prim_kind::Polygon, 0, 8, "808080,808080,808080 oFFFF"},
      {"off: a selected text", false, kAll, prim_kind::Text, 0, 9, "FFFF"},
      {"off: a selected symbol, first two parts", false, kAll, prim_kind::Symbol, 0, 9, "FFFF,FFFF,808080"},
      {"the layer colour replaces the highlight", true, CThemeFilter::LayerColorsOn, prim_kind::Chain, 0, 7,
       "FF0000,FF0000,FF0000 w0.200000"},
      {"a selected polygon keeps its outline under a layer colour", true, CThemeFilter::LayerColorsOn,
       prim_kind::Polygon, 0, 8, "FF0000,FF0000,FF0000 oFFFF"},
      {"the later of two line colours wins", true, kAll, prim_kind::Chain, 0, 5, "FF00,FF00,FF00 w0.800000"},
      {"a line colour wins over the layer colour", true, kAll, prim_kind::Chain, 0, 3, "FF,FF,FF w0.500000"},
      {"a line colour of another layer does not apply", true, CThemeFilter::LineColorsOn, prim_kind::Chain, 0, 4,
       grey3 + " w0.200000"},
      {"line colours of layer 1 by their own LID", true, CThemeFilter::LineColorsOn, prim_kind::Chain, 1, 3,
       "FF0000,FF0000,FF0000 w0.900000"},
      {"line colours off", true, CThemeFilter::LayerColorsOn, prim_kind::Chain, 0, 3, "FF0000,FF0000,FF0000 w0.200000"},
      {"a disabled layer entry", true, kAll, prim_kind::Chain, 1, 4, grey3 + " w0.200000"},
      {"an enabled entry with layer colours off", true, CThemeFilter::LineColorsOn, prim_kind::Text, 0, 4, "808080"},
      {"a label in the layer colour", true, CThemeFilter::LayerColorsOn, prim_kind::Label, 0, 4, "FF0000"},
      {"a geodetic point in the layer colour", true, CThemeFilter::LayerColorsOn, prim_kind::GeoPoint, 0, 9,
       "FF0000,FF0000,808080"},
      {"a layer without an entry", true, kAll, prim_kind::Polygon, 25, 8, "808080,808080,808080 o0"},
  };
  // The switches are set anew for each case, so the cases do not depend on their order. The
  // selection and the colours stay as SetUp left them.
  for (const Case& c : cases) {
    filter_->FiltersEnabled = c.enabled;
    filter_->Flags = c.flags;
    EXPECT_EQ(Probe(c.kind, c.layer, c.info), c.expected) << c.what;
  }
  // The highlight is looked up by kind: a text of the Info of the selected chain is not selected.
  filter_->FiltersEnabled = false;
  EXPECT_EQ(Probe(prim_kind::Text, 0, 7), "808080");
  // A drawing without a selection highlights nothing.
  filter_->Drawing(nullptr);
  EXPECT_EQ(Probe(prim_kind::Chain, 0, 7), grey3 + " w0.200000");
}

TEST_F(ThemeColorsTest, LayerColoursHaveTwentyEntries) {
  // A filter built directly, because the document's own one already had its colours changed in
  // SetUp.
  CThemeFilter fresh(*document_, nullptr, false);
  // The default colours repeat every four layers: layer 5 takes entry 5 % 4 = 1, which is 008000.
  const COLORREF cycle[] = {kRed, 0x008000, kBlue, kYellow};
  for (int lid = 0; lid < CThemeFilter::kLayerCount; ++lid) {
    EXPECT_FALSE(fresh.GetLayerColor(lid).enabled) << lid;
    EXPECT_EQ(fresh.GetLayerColor(lid).colour, cycle[lid % 4]) << lid;
  }
  EXPECT_FALSE(fresh.FiltersEnabled);
  EXPECT_EQ(fresh.Flags, 0);
  // The nearest values outside the valid range 0 to 19. Reading and writing both refuse them
  // rather than clamp.
  for (const int lid : {-1, 20}) {
    EXPECT_EQ(ThrownText([&] { fresh.GetLayerColor(lid); }), "Out of range.");
    EXPECT_EQ(ThrownText([&] { fresh.SetLayerColor(lid, true, 0); }), "Out of range.");
  }
}

// --- the attribute file -------------------------------------------------------------------------

// The section of a filter that is on, with the colours of layers 0 and 3 set and two hatches.
std::string GoldenSection() {
  // The default colours as the file spells them: six hex digits of the COLORREF, so "0000FF" is
  // red.
  const char* cycle[] = {"0000FF", "008000", "FF0000", "00FFFF"};
  std::string layers;
  for (int lid = 0; lid < 20; ++lid) {
    // The key of the record is the on/off state and its value the colour. Layer 0 is on in red,
    // layer 3 is off but keeps 123456, and layer 5 falls to the cycle as "( 0=008000;".
    const std::string record = lid == 0   ? "( 1=0000FF;"
                               : lid == 3 ? "( 0=123456;"
                                          : std::string("( 0=") + cycle[lid % 4] + ";";
    layers += "{ " + std::to_string(lid) + ";\r\n" + record + "\r\n\r\n}\r\n";
  }
  // Enabled inside LayerColor carries the LayerColorsOn flag. No key stands for HatchesOn; it
  // comes back on loading because hatches are listed. A hatch colour has no leading zero, so fill
  // 3 over green is written 300FF00. An item writes either its predicates or its Filter, depending
  // on the criterion.
  return "{ ThemeFilters;\r\n{ LayerColor;\r\n( Enabled=1;\r\n" + layers +
         "\r\n}\r\n{ ThemeHatch;\r\n"
         "{ 0;\r\n( LID=-1;\r\n( Criteria=2;\r\n( PredicateMin=10;\r\n( PredicateMax=19;\r\n( "
         "Color=300FF00;\r\n\r\n}\r\n"
         "{ 1;\r\n( LID=0;\r\n( Criteria=1000;\r\n( Filter=12.34,12.30-12.40;\r\n( Color=FF0000;\r\n\r\n}\r\n"
         "\r\n}\r\n( FiltersEnabled=1;\r\n\r\n}\r\n";
}

CSISection Parsed(const std::string& text) {
  CSISection root;
  // Not fatal: a text that fails to parse is reported, and the test goes on with whatever was
  // read.
  EXPECT_TRUE(CSITextParser().Parse(text, root)) << text;
  return root;
}

// The saved text serves as a snapshot of the filter's whole stored state, so one comparison covers
// colours, hatches and switches together.
std::string Written(const CThemeFilter& filter) {
  CSISection root;
  filter.Save(root);
  return CSITextParser().Write(root);
}

TEST_F(ThemeFilterTest, TheSectionRoundTripsByteForByte) {
  CMapDocument& document = *manager_->NewDocument();
  CThemeFilter& filter = Display(document);
  filter.FiltersEnabled = true;
  filter.Flags = CThemeFilter::LayerColorsOn | CThemeFilter::HatchesOn;
  filter.SetLayerColor(0, true, kRed);
  filter.SetLayerColor(3, false, 0x123456);
  CThemeFilter::TThemeHatch ntp;
  ntp.LID = -1;
  ntp.Criteria = CThemeFilter::kCriterionNtp;
  ntp.PredicateMin = 10;
  ntp.PredicateMax = 19;
  // Fill 3 in the top byte over green, 0x0300FF00, which the file shows as 300FF00.
  ntp.Color = (3 << 24) | static_cast<std::int32_t>(kGreen);
  CThemeFilter::TThemeHatch numbers;
  numbers.LID = 0;
  numbers.Criteria = CThemeFilter::kCriterionNumbers;
  numbers.Filter = "12.34,12.30-12.40";
  numbers.Color = static_cast<std::int32_t>(kBlue);
  filter.Hatches = {ntp, numbers};
  EXPECT_EQ(Written(filter), GoldenSection());

  // Loaded into a second filter so that nothing set by hand above can hide a value that the
  // loading missed.
  CThemeFilter back(document, nullptr, false);
  back.Load(Parsed(GoldenSection()));
  EXPECT_EQ(Written(back), GoldenSection());
  EXPECT_TRUE(back.FiltersEnabled);
  EXPECT_EQ(back.Flags, CThemeFilter::LayerColorsOn | CThemeFilter::HatchesOn);
  EXPECT_EQ(back.Hatches.at(0).Color, ntp.Color);
  EXPECT_EQ(back.Hatches.at(1).Filter, numbers.Filter);
}

TEST_F(ThemeFilterTest, TheMapFileCarriesTheDisplayFilterOnly) {
  CMapDocument& made = NewMap();
  Display(made).Load(Parsed(GoldenSection()));
  // The marking filter gets a hatch of its own. If saving wrote it, the file would differ from the
  // golden section, or the reopened map would show the hatch.
  CThemeFilter::TThemeHatch mark;
  mark.Criteria = CThemeFilter::kCriterionVidt;
  Marking(made).Hatches = {mark};
  made.SaveAttributes();
  const std::string folder = made.Path;
  // The file is stored in code page 1251 and is decoded before being compared with the strings of
  // this source.
  const std::string file = cp1251::decode(ReadBytes(folder + "Map.tvm"));
  const std::size_t at = file.find("( ViewScale=1000;\r\n");
  ASSERT_NE(at, std::string::npos);
  // Taken from just past the line break after the view scale up to the end of the file, so the
  // comparison also proves that nothing follows the section.
  EXPECT_EQ(file.substr(file.find("\r\n", at) + 2), GoldenSection()) << "after the view scale, the last section";

  CMapDocument& opened = OpenMap(folder);
  EXPECT_EQ(Written(Display(opened)), GoldenSection());
  EXPECT_TRUE(Marking(opened).Hatches.empty()) << "the marking filter is never saved";
  opened.SaveAttributes();
  // Saving what was just opened must give the same file again, so opening and saving a map does
  // not alter it.
  EXPECT_EQ(cp1251::decode(ReadBytes(folder + "Map.tvm")), file);
}

TEST_F(ThemeFilterTest, ARefusedSectionLeavesTheFilterAsItWas) {
  const std::string golden = GoldenSection();
  // Damages a fresh copy of the golden text at the first match only. The search text must be
  // present: replace throws when given npos.
  const auto without = [&](const std::string& from, const std::string& to) {
    std::string text = golden;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Cut from the section's opening up to whatever follows it, so that removing the piece leaves
  // the braces balanced and the text still parses.
  const std::string hatchSection =
      golden.substr(golden.find("{ ThemeHatch;"), golden.find("( FiltersEnabled") - golden.find("{ ThemeHatch;"));
  const std::string layerSection =
      golden.substr(golden.find("{ LayerColor;"), golden.find("{ ThemeHatch;") - golden.find("{ LayerColor;"));
  // The first match decides what is damaged. "( Color=FF0000;" hits the second hatch, as the first
  // one reads 300FF00, and "{ 1;\r\n( LID" passes over layer 1, whose section starts with a colour
  // record. Renaming hatch 1 to 2 leaves a gap in the numbering, which is refused with the colour
  // message. A record with key 7 is neither on nor off, so that layer counts as having no colour.
  const struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {without(layerSection, ""), "В атрибутите липсва информация за цветовете на слоевете"},
      {without(hatchSection, ""), "В атрибутите липсва информация за тематични щриховки"},
      {without("( 1=0000FF;", "( 1=zz;"), "Невалиден цвят на слой, атрибут '1'"},
      {without("( 0=123456;", "( 0=;"), "Невалиден цвят на слой, атрибут '0'"},
      {without("( 0=123456;", "( 7=123456;"), "Липсва цвят на слой, атрибут '0'"},
      {without("( Color=FF0000;", "( Color=x;"), "Невалиден цвят на тематичната щриховка, атрибут 'Color'"},
      {without("{ 1;\r\n( LID", "{ 2;\r\n( LID"), "Невалиден цвят на тематичната щриховка, атрибут 'Color'"},
  };
  CMapDocument& document = *manager_->NewDocument();
  CThemeFilter filter(document, nullptr, false);
  // The state differs from the golden section in colours, hatches and flags, so a load that failed
  // halfway would show in the snapshot.
  filter.SetLayerColor(5, true, kGreen);
  CThemeFilter::TThemeHatch kept;
  kept.Criteria = CThemeFilter::kCriterionFunc;
  filter.Hatches = {kept};
  filter.Flags = CThemeFilter::HatchesOn;
  const std::string before = Written(filter);
  for (const Case& c : cases) {
    EXPECT_EQ(ThrownText([&] { filter.Load(Parsed(c.text)); }), c.message) << c.text;
    // Several cases fail only at the hatches, after valid layer colours. The unchanged snapshot
    // shows that nothing is taken over until the whole section has been read.
    EXPECT_EQ(Written(filter), before) << c.message;
  }
}

TEST_F(ThemeFilterTest, MissingPartsAndOddValuesRead) {
  CMapDocument& document = *manager_->NewDocument();
  CThemeFilter filter(document, nullptr, false);
  filter.SetLayerColor(2, true, kGreen);
  filter.Load(Parsed("( Name=x;\r\n"));
  EXPECT_TRUE(filter.GetLayerColor(2).enabled) << "no section: nothing changes";

  // Everything is switched on beforehand, so the expected zeros below must come from the load and
  // not from the defaults.
  filter.FiltersEnabled = true;
  filter.Flags = CThemeFilter::LayerColorsOn | CThemeFilter::HatchesOn;
  filter.Load(
      Parsed("{ ThemeFilters;\r\n( FiltersEnabled=2;\r\n{ LayerColor;\r\n( Enabled=0;\r\n"
             "{ 4;\r\n( 0=FF;\r\n\r\n}\r\n{ 6;\r\n( 1=0x12;\r\n( 0=34;\r\n\r\n}\r\n\r\n}\r\n"
             "{ ThemeHatch;\r\n\r\n}\r\n\r\n}\r\n"));
  EXPECT_FALSE(filter.FiltersEnabled) << "only 1 switches it on";
  EXPECT_EQ(filter.Flags, 0) << "layer colours off, no hatches";
  EXPECT_FALSE(filter.GetLayerColor(4).enabled);
  EXPECT_EQ(filter.GetLayerColor(4).colour, kRed) << "FF is red";
  // Section 6 holds both records, on with 0x12 and off with 34. The on record is preferred, and a
  // 0x prefix is accepted in its value.
  EXPECT_TRUE(filter.GetLayerColor(6).enabled) << "the enabled record first";
  EXPECT_EQ(filter.GetLayerColor(6).colour, 0x12u);
  EXPECT_FALSE(filter.GetLayerColor(2).enabled) << "a layer without its section";
  // A layer absent from the file turns red, not its default of the cycle: layer 2 of a new filter
  // is blue, since 2 % 4 = 2.
  EXPECT_EQ(filter.GetLayerColor(2).colour, kRed);
}

TEST_F(ThemeFilterTest, ABrokenSectionRefusesTheMap) {
  CMapDocument& made = NewMap();
  const std::string folder = made.Path;
  // Closed before its file is edited, so that the next opening reads the edited text.
  ASSERT_TRUE(manager_->CloseDocument(true));
  std::string file = cp1251::decode(ReadBytes(folder + "Map.tvm"));
  // The section is renamed, not cut, so the text still parses and the refusal comes from the theme
  // filter. Its exception passes out of the opening of the map unchanged.
  file.replace(file.find("{ LayerColor;"), std::string("{ LayerColor;").size(), "{ Other;");
  std::ofstream(folder + "Map.tvm", std::ios::binary) << cp1251::encode(file);
  EXPECT_EQ(ThrownText([&] { OpenMap(folder); }), "В атрибутите липсва информация за цветовете на слоевете");
}

// --- hatches over a real map -------------------------------------------------------------------

using Columns = std::vector<std::pair<std::string, db::Value>>;

// The meaning of low and high depends on the criterion: a closed range for the field tests, two
// separate values for an address, and a person in low alone for an owner. Without a layer the item
// applies to any.
CThemeFilter::TThemeHatch Item(std::int32_t criterion, std::int32_t low, std::int32_t high, std::int32_t color,
                               std::int32_t lid = CThemeFilter::kAnyLayer) {
  CThemeFilter::TThemeHatch item;
  item.LID = lid;
  item.Criteria = criterion;
  item.PredicateMin = low;
  item.PredicateMax = high;
  item.Color = color;
  return item;
}

// A number item leaves the predicates at zero and carries its search in Filter.
CThemeFilter::TThemeHatch Numbers(const std::string& filter, std::int32_t color, std::int32_t lid = kCadastreLid) {
  CThemeFilter::TThemeHatch item = Item(CThemeFilter::kCriterionNumbers, 0, 0, color, lid);
  item.Filter = filter;
  return item;
}

class ThemeMapTest : public ThemeFilterTest {
protected:
  void SetUp() override {
    ThemeFilterTest::SetUp();
    map_ = &NewMap();
  }
  // Dereferenced without a check, so lid must be a layer for which the map has a cadastre
  // register.
  CSDCadaster& Cadastre(int lid = kCadastreLid) { return *map_->RegisterOf<CSDCadaster>(lid); }
  // A property row of the number district.property.building.object bound to polygon grId.
  std::int32_t Row(int lid, std::int32_t district, std::int32_t property, std::int32_t building, std::int32_t object,
                   std::int32_t grId, const Columns& columns = {}) {
    // Writes straight into the register's table. A column that is not named keeps its default, and
    // tests rely on a missing NTP being matched by the range 0 to 0.
    db::Table t(Cadastre(lid).Database, "IMOTI");
    t.open();
    t.append();
    t.fieldByName("EKNM").setInt(map_->EKNM);
    t.fieldByName("IDENTM").setInt(district);
    t.fieldByName("IDENTI").setInt(property);
    t.fieldByName("IDENTN").setInt(building);
    t.fieldByName("IDENTA").setInt(object);
    t.fieldByName("GR_ID").setInt(grId);
    // Set after the number and GR_ID, so a column given here overrides them.
    for (const auto& [name, value] : columns) t.fieldByName(name).set(value);
    t.post();
    // Read after the post. The row's ID is what a right refers to through IMOT_ID, while hatches
    // are looked up by GR_ID.
    return static_cast<std::int32_t>(t.fieldByName("ID").asInt());
  }
  // Replaces all items and sets HatchesOn, without which Rebuild does nothing. FiltersEnabled is
  // left alone, so a drawing test has to switch it on itself.
  CThemeFilter& Rebuilt(std::vector<CThemeFilter::TThemeHatch> items) {
    CThemeFilter& filter = Display(*map_);
    filter.Hatches = std::move(items);
    filter.Flags |= CThemeFilter::HatchesOn;
    filter.Rebuild();
    return filter;
  }
  // The packed colour of the polygon's hatch in the layer, or -1.
  std::int32_t Hatch(std::int32_t grId, int lid = kCadastreLid) {
    const std::int32_t* packed = Display(*map_).HatchOf(lid, grId);
    return packed ? *packed : -1;
  }

  CMapDocument* map_ = nullptr;
};

TEST_F(ThemeMapTest, ClassifierAndAddressItemsShareOneWalkAndTheFirstMatchWins) {
  // Each item below has its position as its colour, so the colour found tells which item matched.
  // Row 101 satisfies both the NTP item and two address items and must come out as 1.
  Row(0, 1, 10, 0, 0, 101, {{"NTP", 10}, {"MESTNOST", 3}, {"ULIC", 7}});
  Row(0, 1, 11, 0, 0, 102, {{"NTP", 19}, {"MESTNOST", 4}, {"ULIC", 8}});
  Row(0, 1, 12, 0, 0, 103, {{"NTP", 20}, {"ULIC", 7}});
  Row(0, 1, 13, 0, 0, 104, {{"NTP", 9}});
  Row(0, 1, 14, 2, 0, 105, {{"NTP", 15}, {"CONSTR", 4}});  // a building
  Row(0, 1, 14, 2, 1, 106, {{"NTP", 15}, {"ULIC", 7}});    // its self-contained object
  Row(0, 1, 0, 0, 0, 107, {{"NTP", 15}});                  // a district alone
  Row(0, 1, 15, 0, 0, 108, {{"KAT", 3}, {"MESTNOST", 3}, {"ULIC", 9}});
  // An address item compares MESTNOST with its low value and ULIC with its high one, and -1 leaves
  // that column untested. Row 103 misses the first item with NTP 20 but has ULIC 7 and gets 2. Row
  // 108 has KAT 3 and gets 4, ahead of the MESTNOST match of item 5.
  Rebuilt({Item(CThemeFilter::kCriterionNtp, 10, 19, 1), Item(CThemeFilter::kCriterionAddress, -1, 7, 2, kCadastreLid),
           Item(CThemeFilter::kCriterionConstr, 4, 4, 3), Item(CThemeFilter::kCriterionCategory, 1, 3, 4),
           Item(CThemeFilter::kCriterionAddress, 3, -1, 5, kCadastreLid), Item(77, 0, 100, 6)});
  // Ranges include both ends: NTP 10 and 19 match, 9 and 20 do not. Rows 106 and 107 stay empty
  // though their NTP is 15, because the field tests pass over self-contained objects and bare
  // districts.
  const struct {
    std::int32_t grId, colour;
  } expected[] = {{101, 1}, {102, 1}, {103, 2}, {104, -1}, {105, 1}, {106, -1}, {107, -1}, {108, 4}};
  for (const auto& e : expected) EXPECT_EQ(Hatch(e.grId), e.colour) << e.grId;
  // Five polygons got a hatch: 101, 102, 103, 105 and 108. Item 77 adds none, though its range of
  // 0 to 100 would cover every NTP here.
  EXPECT_EQ(Display(*map_).HatchCount(), 5) << "an unknown criterion matches nothing";
}

TEST_F(ThemeMapTest, NumbersAndRangesLookUpTheNumberIndex) {
  Row(0, 12, 34, 0, 0, 1);
  Row(0, 12, 30, 0, 0, 2);
  Row(0, 12, 30, 1, 0, 3);
  Row(0, 12, 30, 1, 1, 4);  // a self-contained object inside the range
  Row(0, 12, 35, 0, 0, 5);
  Row(0, 12, 40, 0, 0, 6);
  Row(0, 12, 40, 1, 0, 7);  // past the last whole key
  Row(0, 12, 41, 0, 0, 8);
  Row(0, 13, 5, 0, 0, 9);
  Row(0, 12, 50, 1, 2, 10);  // only an object
  CThemeFilter& filter = Display(*map_);
  // Emptied before a successful search, so that each expectation sees the result of that search
  // alone.
  std::vector<std::int32_t> found;
  // One known number is enough for success; 99.99 is simply passed over, while alone it is refused
  // further down.
  EXPECT_TRUE(filter.FindByNumbers("12.34,99.99", found, 0));
  EXPECT_EQ(found, std::vector<std::int32_t>{1});
  found.clear();
  EXPECT_TRUE(filter.FindByNumberRange("12.30-12.40", found, 0));
  EXPECT_EQ(found, (std::vector<std::int32_t>{2, 3, 4, 1, 5, 6})) << "in key order, 12.34 among them";
  found.clear();
  // A single number naming an object counts as found but yields no polygon, although its row
  // carries GR_ID 10. The range search above does yield polygon 4 of such an object.
  EXPECT_TRUE(filter.FindByNumber("12.50.1.2", found, 0)) << "found, though it has no polygon";
  EXPECT_TRUE(found.empty());
  // In turn: a range open at either end, an unknown number, text, an empty part and a part of ten
  // digits. Each returns false instead of raising an error.
  for (const char* refused : {"12.30-", "-12.40", "99.99", "abc", "12..3", "1234567890.1"})
    EXPECT_FALSE(filter.FindByNumbers(refused, found, 0)) << refused;
  // Layer 3 has no registers and 25 is no valid layer; both end in a plain false.
  EXPECT_FALSE(filter.FindByNumbers("12.34", found, 3)) << "a layer without registers";
  EXPECT_FALSE(filter.FindByNumbers("12.34", found, 25));

  // Number items win over field tests whatever their order; the number item keeps what it found.
  Rebuilt({Item(CThemeFilter::kCriterionNtp, 0, 0, 1), Numbers("12.34, 13.5", 2), Numbers("12.34", 3)});
  EXPECT_EQ(Hatch(1), 2);
  EXPECT_EQ(Hatch(9), 2) << "a piece may start with a blank";
  EXPECT_EQ(Hatch(2), 1);
  EXPECT_EQ(filter.Hatches[1].Found, (std::vector<std::int32_t>{1, 9}));
}

TEST_F(ThemeMapTest, OwnersHatchThePropertiesOfTheirRights) {
  // The row's ID is kept because the right below refers to the property by it, not by the polygon.
  const std::int32_t held = Row(0, 2, 1, 0, 0, 21);
  Row(0, 2, 2, 0, 0, 22);
  db::Table rights(Cadastre().Database, "PRAVA");
  rights.open();
  rights.append();
  for (const auto& [name, value] :
       Columns{{"IMOT_ID", held}, {"PERSON_ID", 5}, {"REGDOC", 1}, {"REGDATE", 45000.0}, {"PROJ", false}})
    rights.fieldByName(name).set(value);
  rights.post();
  // The low predicate is the PERSON_ID looked for and the high one plays no part. Only the first
  // item can succeed: person 6 holds no right, and the third asks the regulation layer.
  Rebuilt({Item(CThemeFilter::kCriterionOwner, 5, 0, 7, kCadastreLid),
           Item(CThemeFilter::kCriterionOwner, 6, 0, 8, kCadastreLid),
           Item(CThemeFilter::kCriterionOwner, 5, 0, 9, kRegulationLid)});
  EXPECT_EQ(Hatch(21), 7);
  EXPECT_EQ(Hatch(22), -1);
  EXPECT_EQ(Display(*map_).HatchCount(), 1) << "no rights, no registers of that kind: nothing";
}

TEST_F(ThemeMapTest, ARebuildEmptiesEveryTableAndNothingHappensWithoutHatches) {
  map_->CreateKindLayer(kOldCadastreLid, nullptr);
  Row(0, 1, 1, 0, 0, 31, {{"VIDT", 1}});
  Row(kOldCadastreLid, 1, 1, 0, 0, 41, {{"VIDT", 1}});
  // Row 41 also has VIDT 1 and the first item applies to any layer, yet it gets 6 from the number
  // item.
  Rebuilt({Item(CThemeFilter::kCriterionVidt, 1, 1, 5), Numbers("1.1", 6, kOldCadastreLid)});
  EXPECT_EQ(Hatch(31), 5);
  EXPECT_EQ(Hatch(41, kOldCadastreLid), 6);

  // A layer that is not open: its numbers are still entered, no field test walks it.
  map_->Map.GetLayerItem(kOldCadastreLid)->LayerObject.reset();
  Row(kOldCadastreLid, 1, 2, 0, 0, 42, {{"VIDT", 1}});
  Rebuilt({Numbers("1.1", 6, kOldCadastreLid), Item(CThemeFilter::kCriterionVidt, 1, 1, 5)});
  EXPECT_EQ(Hatch(41, kOldCadastreLid), 6);
  EXPECT_EQ(Hatch(42, kOldCadastreLid), -1);
  // Every table starts empty, that of the closed layer too.
  Rebuilt({Numbers("1.2", 4, kOldCadastreLid)});
  EXPECT_EQ(Hatch(41, kOldCadastreLid), -1);
  EXPECT_EQ(Hatch(31), -1);
  EXPECT_EQ(Hatch(42, kOldCadastreLid), 4);

  CThemeFilter& filter = Display(*map_);
  // Rebuild has two early exits, one for the flag and one for an empty list, and both come before
  // the emptying. Hatch 42 from the last full rebuild therefore survives each of them.
  filter.Flags = 0;
  filter.Hatches = {Item(CThemeFilter::kCriterionVidt, 1, 1, 5)};
  filter.Rebuild();
  EXPECT_EQ(Hatch(42, kOldCadastreLid), 4) << "hatches off: the tables stay";
  filter.Flags = CThemeFilter::HatchesOn;
  filter.Hatches.clear();
  filter.Rebuild();
  EXPECT_EQ(Hatch(42, kOldCadastreLid), 4) << "no hatches: the tables stay";
}

TEST_F(ThemeMapTest, ASearchOfRegistersThatCannotAnswerFindsNothing) {
  // The old cadastre is not made in a new map: its database is there, its tables are not.
  ASSERT_NE(Cadastre(kOldCadastreLid).Database, nullptr);
  // Both searches have to read tables that do not exist. Neither may raise an error out of the
  // rebuild; the items just find nothing.
  CThemeFilter& filter =
      Rebuilt({Numbers("1.1", 6, kOldCadastreLid), Item(CThemeFilter::kCriterionOwner, 5, 0, 7, kOldCadastreLid)});
  EXPECT_EQ(filter.HatchCount(), 0);
  EXPECT_TRUE(filter.Hatches[0].Found.empty());
}

TEST_F(ThemeMapTest, MarkingSelectsInTheActiveMapViewWithOneRepaint) {
  Row(0, 1, 1, 0, 0, 51, {{"NTP", 3}});
  Row(0, 1, 2, 0, 0, 52, {{"NTP", 3}});
  Row(0, 1, 3, 0, 0, 53, {{"NTP", 4}});
  CThemeFilter& marking = Marking(*map_);
  marking.Flags = CThemeFilter::HatchesOn;
  // The two items reach different polygons, 51 and 52 by NTP and 53 by number, so marks must come
  // from both kinds of search.
  marking.Hatches = {Item(CThemeFilter::kCriterionNtp, 3, 3, 1), Numbers("1.3", 2)};
  marking.Rebuild();  // no map view: nothing to mark, nothing raised

  SelectingView view(*manager_);
  // The view has to be known to the manager, since the marking filter finds its target through the
  // active map view.
  manager_->AddView(&view);
  marking.Rebuild();
  EXPECT_EQ(view.selection.Count(), 3);
  for (const std::int32_t grId : {51, 52, 53}) {
    // Items 1 and 2 have different colours, but every mark is entered in kMarkColor.
    const THilightPrimInfo* entry = view.selection.Find({kCadastreLid, prim_kind::Polygon, grId});
    ASSERT_NE(entry, nullptr) << grId;
    EXPECT_EQ(entry->Color, CThemeFilter::kMarkColor);
  }
  // Three polygons are added with a single repaint, and automatic redrawing must be back on
  // afterwards for later changes of the selection.
  EXPECT_EQ(view.redraws, 1);
  EXPECT_TRUE(view.selection.bAutoRedraw);
  EXPECT_EQ(marking.HatchCount(), 0) << "marks build no hatches";
  // The view lives on this function's stack, so the manager must let go of it before the test
  // returns.
  manager_->RemoveView(&view);
}

// The classes of polygons in the layer's table.
std::vector<int> PolygonClasses(TLayer& layer) {
  std::vector<int> classes;
  TUserObjects* uo = layer.Get_UO();
  // The position of the walk is kept in the table itself, so this loop moves it for anyone else
  // using the same table.
  for (bool more = uo->First(); more; more = uo->Next())
    if (uo->Get_PrimitiveType() == prim_kind::Polygon) classes.push_back(uo->Get_UserIndex());
  return classes;
}

class ThemeDrawTest : public ThemeMapTest {
protected:
  static constexpr int kWidth = 400, kHeight = 200;
  // Squares of 20 with a gap of 10: they start at 5, 35, 65 and 95. The fourth ends at 115, well
  // inside the shown 200.
  static constexpr double kSide = 20, kStep = 30;
  static constexpr TUWindow kShown{0, 0, 200, 100};  // two pixels to the metre

  // Squares in a row from x 5, each a formed polygon bound to a property of the column's values.
  void Squares(const std::vector<Columns>& rows) {
    TLayer& layer = *map_->CurrentLayer;
    // The polygons are placed and formed within an open redaction, which ApplyRedaction closes at
    // the end. A failing ASSERT leaves only this helper, before that point.
    layer.BeginRedaction(TLayer::WindToQuad({-10, -10, 400, 400}), "");
    const int userIndex = PolygonClasses(layer).at(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int info = PlacePolygon(layer, {Left(i), 5}, kSide, kSide, userIndex, 1);
      ASSERT_NE(0, info);
      // Forming returns zero on success. It comes before the property row, so a polygon that could
      // not be formed is never bound.
      ASSERT_EQ(0, PG_Forming(layer.Get_PG(), info));
      infos_.push_back(info);
      Row(0, 1, static_cast<int>(i) + 1, 0, 0, info, rows[i]);
    }
    layer.ApplyRedaction();
  }
  static double Left(std::size_t i) { return 5 + kStep * static_cast<double>(i); }
  QImage Draw(const TDrawPulse& pulse = {}) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    // A copy, because the drawer is given the window by a pointer it may write through.
    TUWindow shown = kShown;
    // Stays set after the drawing. Count converts its corners with it, so Draw must have run
    // before Count.
    drawer_.SetTransformation(&shown, {0, 0, kWidth, kHeight});
    drawer_.Set_ViewScale(1000);
    QPainter painter(&image);
    drawer_.Activate(&painter);
    // Drawing(nullptr) gives the filter no selection, so no highlight mixes with the colours being
    // counted.
    DrawMap(map_->Map, drawer_, pulse, *map_->DisplayBundles, nullptr, nullptr,
            &map_->DisplayThemeFilter->Drawing(nullptr), nullptr);
    drawer_.Deactivate();
    return image;
  }
  // Pixels of the colour in the lower-left quarter of square i, clear of its outline and marker.
  int Count(const QImage& image, std::size_t i, COLORREF colour) {
    // COLORREF has red in the lowest byte and QRgb has blue there, so the channels are taken out
    // one by one.
    const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    const TUPoint corners[2] = {{Left(i) + 2, 7}, {Left(i) + 8, 13}};
    TDPoint d[2];
    drawer_.WorldToDevicePnts(corners, 2, d);
    int n = 0;
    // The device's y runs against the world's, so the two corners are ordered here; x keeps its
    // order.
    for (int y = std::min(d[0].Y, d[1].Y); y <= std::max(d[0].Y, d[1].Y); ++y)
      for (int x = d[0].X; x <= d[1].X; ++x) n += image.pixel(x, y) == wanted;
    return n;
  }
  // The corners lie 6 metres apart, which at two pixels to the metre is 12 pixels, or 13 counting
  // both ends, and 169 for the whole area.
  static constexpr int kRow = 13, kQuarter = kRow * kRow;  // pixels Count looks at

  TPrimitives drawer_;
  std::vector<int> infos_;
};

TEST_F(ThemeDrawTest, HatchesArePaintedUnderTheMapInTheirFill) {
  Squares({{{"NTP", 12}}, {{"NTP", 30}}, {{"NTP", 40}}, {{"NTP", 50}}});
  CThemeFilter& filter =
      Rebuilt({Item(CThemeFilter::kCriterionNtp, 10, 19, kSolid | static_cast<std::int32_t>(kBlue)),
               Item(CThemeFilter::kCriterionNtp, 40, 40, kHorizontal | static_cast<std::int32_t>(kGreen)),
               Item(CThemeFilter::kCriterionNtp, 50, 50, kBeyondTable | static_cast<std::int32_t>(kRed))});
  ASSERT_EQ(filter.HatchCount(), 3);
  // The hatches are already built at this point. They stay unpainted because building depends on
  // HatchesOn and painting on FiltersEnabled.
  EXPECT_EQ(Count(Draw(), 0, kBlue), 0) << "the filter is off";
  filter.FiltersEnabled = true;
  const QImage image = Draw();
  EXPECT_EQ(Count(image, 0, kBlue), kQuarter) << "solid";
  EXPECT_EQ(Count(image, 1, kBlue) + Count(image, 1, kGreen) + Count(image, 1, kRed), 0) << "no hatch";
  const int lines = Count(image, 2, kGreen);
  // At least one full line across the 13 pixels, but fewer than 84 of the 169, which tells lines
  // from a solid fill.
  EXPECT_GE(lines, kRow) << "horizontal hatch: a line every few pixels";
  EXPECT_LT(lines, kQuarter / 2);
  EXPECT_EQ(Count(image, 3, kRed), kQuarter) << "a fill index beyond the table fills solid";
}

TEST_F(ThemeDrawTest, PaintingEndsOnceEveryHatchIsDrawn) {
  Squares({{{"NTP", 12}}, {{"NTP", 30}}, {{"NTP", 30}}, {{"NTP", 30}}});
  CThemeFilter& filter = Rebuilt({Item(CThemeFilter::kCriterionNtp, 10, 19, static_cast<std::int32_t>(kBlue))});
  filter.FiltersEnabled = true;
  int everything = 0;
  // Besides counting the pulses of a whole drawing, this leaves the drawer with the transformation
  // that the direct call below depends on.
  Draw([&](std::int32_t) { ++everything; });
  int hatching = 0;
  TUWindow shown = kShown;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter painter(&image);
  drawer_.Activate(&painter);
  // Called without the rest of the map, so the pulses counted are those of the hatching alone.
  // Only the first of the four squares has a hatch, so the walk can end early.
  filter.PaintHatches(shown, drawer_, [&](std::int32_t) { ++hatching; });
  drawer_.Deactivate();
  EXPECT_GT(hatching, 0);
  EXPECT_LT(hatching, everything) << "the walk stops after the last hatch";
  EXPECT_EQ(Count(image, 0, kBlue), kQuarter);

  // A stop raised by the drawing's pulse ends the hatching and passes on.
  struct Stop {};
  drawer_.Activate(&painter);
  EXPECT_THROW(filter.PaintHatches(shown, drawer_, [](std::int32_t) { throw Stop{}; }), Stop);
  drawer_.Deactivate();
}

// A progress that records its ranges and may be stopped.
class RecordingProgress : public TProgressMngrBase {
public:
  explicit RecordingProgress(std::vector<std::string>& journal) : journal_(journal) {}
  void Show() override {}
  void Hide() override {}
  void SetInterval(int low, int high) override {
    // Goes into the journal shared with the frame, which keeps status texts and intervals in the
    // order they happened.
    journal_.push_back("interval " + std::to_string(low) + ".." + std::to_string(high));
  }
  void SetMessage(const std::string&) override {}
  int SetProgress(int position) override {
    // Only the latest position is kept; the journal would otherwise depend on how often progress
    // is reported.
    last = position;
    return 0;
  }
  int IncProgress(int) override { return 0; }
  void SetCaption(const std::string&) override {}
  bool IsStopped() override { return stopped; }
  void Pulse() override {}
  int last = -1;
  bool stopped = false;

private:
  std::vector<std::string>& journal_;
};

// A frame that records its status texts beside its progress.
class StatusFrame : public CDocFrameBase {
public:
  void ShowStatusText(const std::string& text) override { journal.push_back("status '" + text + "'"); }
  TProgressMngrBase* GetProgress() override { return &progress; }
  // Declared ahead of progress, which is built with a reference to it.
  std::vector<std::string> journal;
  RecordingProgress progress{journal};
};

TEST_F(ThemeDrawTest, PaintingAndRebuildingTellTheFrame) {
  Squares({{{"NTP", 12}}, {{"NTP", 12}}, {{"NTP", 30}}});
  StatusFrame frame;
  // Set after the squares are made, so that the journal holds only what the rebuild and the
  // painting report.
  manager_->SetFrame(&frame);
  CThemeFilter& filter = Rebuilt({Item(CThemeFilter::kCriterionNtp, 10, 19, static_cast<std::int32_t>(kBlue))});
  EXPECT_EQ(frame.journal, (std::vector<std::string>{"status 'Инициализация на тематични щриховки'", "status ''"}));
  frame.journal.clear();
  filter.FiltersEnabled = true;
  const QImage painted = Draw();
  // The interval is 0..2 because two of the three squares have a hatch. Afterwards the status is
  // cleared, the interval goes back to 0..100 and the position to 0, ready for the next user of
  // the progress.
  EXPECT_EQ(frame.journal, (std::vector<std::string>{"status 'Рисуване на тематични щриховки'", "interval 0..2",
                                                     "status ''", "interval 0..100"}));
  EXPECT_EQ(frame.progress.last, 0);
  EXPECT_EQ(Count(painted, 0, kBlue), kQuarter);
  // Unlike an exception from the pulse, a stopped progress raises nothing: the drawing returns
  // normally, without the hatches.
  frame.progress.stopped = true;
  EXPECT_EQ(Count(Draw(), 0, kBlue), 0) << "a stop of the progress ends the hatching quietly";
  // The frame is local to this test, so the fixture's own is put back before it goes out of scope.
  manager_->SetFrame(frame_.get());
}

TEST_F(ThemeDrawTest, ExportWritesTheBuiltHatchesWithTheirOutlines) {
  Squares({{{"NTP", 12}}, {{"NTP", 30}}});
  const std::string file = (dir_ / "hatches.txt").string();
  CThemeFilter& filter = Display(*map_);
  // No rebuild has run yet, so there are no hatches to write.
  EXPECT_FALSE(filter.ExportHatches(file));
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing built, nothing written";
  Rebuilt({Item(CThemeFilter::kCriterionNtp, 10, 19, kHorizontal | static_cast<std::int32_t>(kBlue))});
  EXPECT_TRUE(filter.ExportHatches(file));
  // The packed colour is written in decimal: 4 * 16777216 for the fill plus 16711680 for blue
  // gives 83820544. The outline of the first square follows, with its first point repeated to
  // close it. The second square has no hatch and does not appear.
  EXPECT_EQ(ReadBytes(file),
            "0 83820544\r\n5.0000,5.0000\r\n25.0000,5.0000\r\n25.0000,25.0000\r\n"
            "5.0000,25.0000\r\n5.0000,5.0000\r\n\r\n");
  // A file that cannot be created raises an error, whereas having nothing to export only returns
  // false.
  EXPECT_NE(ThrownText([&] { filter.ExportHatches((dir_ / "missing" / "h.txt").string()); }).find("Грешка при запис"),
            std::string::npos);
}

}  // namespace theme_filter_test
