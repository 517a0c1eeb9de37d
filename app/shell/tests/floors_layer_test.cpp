// Floor schemes on a real map: a scheme opens as one temporary layer however often it is asked
// for, its building's outline comes with it, an applied redaction saves it, and a load regenerates
// it whole (polygons formed again with new Infos, labels, links to units) or, for a damaged stream
// or a failure on the way, leaves the layer as it was.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/semantic/bulk_generation.h"
#include "app/semantic/floors_prompts.h"
#include "app/semantic/imot_number.h"
#include "app/semantic/layer_streamer.h"
#include "app/semantic/primitive_stream.h"
#include "app/semantic/sd_cadaster.h"
#include "app/semantic/sd_floors_object.h"
#include "app/shell/application/app_polygon_forming.h"
#include "layerstore/find.h"
#include "layerstore/primitive_sb.h"
#include "map_document_fixture.h"
#include "platform/db/blob_stream.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/texts.h"
#include "utils/memory_stream.h"

using namespace shell_test;

namespace {

// Checks floor schemes from creation to reload on a map with one building and one unit. The
// fixture prepares the cadastre; SavedScheme then draws an apartment and a text in a scheme and
// applies the redaction, and Graph hands out the stored bytes. Tests feed those bytes, whole or
// damaged, to a streamer or to a scheme object over an empty temporary layer and compare what the
// layer holds by counting its primitives. The last tests leave the stream aside and check how
// markers get their units and what the labels say.
constexpr TUWindow kArea{-100, -100, 1000, 1000};
constexpr int kEkatte = 68134;
// The class of the building's polygon in the cadastre layer; the scheme's classes below are
// numbered apart from it.
constexpr int kBuildingClass = 2;
// Classes of the scheme template: an apartment polygon, a wall line, a text.
constexpr int kApartmentClass = 1, kWallClass = 1, kTextClass = 1;

// Parts left out stay zero, which gives the shorter numbers: Number(1, 2, 3) is the building and
// Number(1, 2, 3, 4) the unit inside it.
TSDImotCommonData Number(int m, int i, int n = 0, int a = 0) {
  TSDImotCommonData number;
  number.eknm = kEkatte;
  number.identm = m;
  number.identi = i;
  number.identn = n;
  number.identa = a;
  return number;
}

// What a layer holds: primitives by kind (labels apart), for "the layer as it was".
struct Contents {
  // The order matters for the braced values in the tests: {1, 2, 1, 0, 1} means one chain, two
  // polygons of which one is formed, no symbol and one text. The formed polygons are counted among
  // the polygons too.
  int chains = 0, polygons = 0, formed = 0, symbols = 0, texts = 0;
  bool operator==(const Contents&) const = default;
};

// Searches the whole plane once for each kind, so an object outside kArea would be counted as
// well.
Contents ContentsOf(TLayer& layer) {
  Contents c;
  TFind find;
  const TUWindow plane = BulkGeneration::WholePlaneWindow();
  for (bool hit = find.FindFirst(layer.Get_CH(), plane, 0, nullptr); hit; hit = find.FindNext()) ++c.chains;
  TPrimitivePG* pg = layer.Get_PG();
  for (bool hit = find.FindFirst(pg, plane, 0, nullptr); hit; hit = find.FindNext()) {
    ++c.polygons;
    // The search leaves the primitive on the record it found, so this asks about the polygon just
    // counted.
    if (pg->Get_IsFormed()) ++c.formed;
  }
  for (bool hit = find.FindFirst(layer.Get_Prim(prim_kind::Symbol), plane, 0, nullptr); hit; hit = find.FindNext())
    ++c.symbols;
  auto* tx = static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text));
  for (bool hit = find.FindFirst(tx, plane, 0, nullptr); hit; hit = find.FindNext()) ++c.texts;
  return c;
}

// The polygons of a layer by Info.
std::vector<int> PolygonInfos(TLayer& layer) {
  // The infos come in the order of the search; the tests that use them first make sure there is
  // exactly one.
  std::vector<int> infos;
  TFind find;
  for (bool hit = find.FindFirst(layer.Get_PG(), BulkGeneration::WholePlaneWindow(), 0, nullptr); hit;
       hit = find.FindNext())
    infos.push_back(layer.Get_PG()->Get_Info());
  return infos;
}

std::string Bytes(const TMemoryStream& memory) {
  return {static_cast<const char*>(memory.Memory()), static_cast<std::size_t>(memory.Size())};
}

}  // namespace

// A map with a formed building of the actual cadastre, its property and one self-contained unit.
class FloorsLayerTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    // Needed before PG_Forming below and before any scheme is loaded, as both form polygons.
    InstallPolygonForming();
    map_ = &NewMap();
    ASSERT_TRUE(map_->BeginRedaction(kArea));
    TLayer& cadastreLayer = *map_->CurrentLayer;
    // The building covers 20 by 10 units from the origin. The points the schemes use, (5, 5) and
    // (15, 5), lie inside it, the marker at (900, 900) far outside.
    const int polygon = PlacePolygon(cadastreLayer, {0, 0}, 20, 10, kBuildingClass, CadastrePrimitive::kBuilding);
    ASSERT_EQ(0, PG_Forming(cadastreLayer.Get_PG(), polygon));
    building_ = Cadastre().Imoti().AddImot(Number(1, 2, 3), polygon);
    // The unit gets polygon 0, as it has none in the cadastre layer; its shape exists only in a
    // scheme.
    unit_ = Cadastre().Imoti().AddImot(Number(1, 2, 3, 4), 0);
    // Applied here so that each test starts with no redaction open and can begin its own.
    ASSERT_TRUE(map_->ApplyRedaction());
  }

  // The cast holds because layer 0 of the new map is the cadastre.
  CSDCadaster& Cadastre() { return static_cast<CSDCadaster&>(*map_->SDObjects[0]); }
  // Valid only for a layer whose semantic object is a floor scheme; the cast does not check it.
  CSDFloorsObject& SchemeOf(const TLayer& layer) { return static_cast<CSDFloorsObject&>(*map_->SDObjects[layer.LID]); }
  // Adds a floor to the fixture's building and returns its ID. With contour set the scheme opens
  // with the building's outline as one chain; without it the scheme starts empty.
  std::int32_t NewFloor(int etaj, bool contour) {
    TSDFloorData floor;
    floor.ImotID = building_;
    floor.Etaj = etaj;
    floor.Name = "Етаж " + std::to_string(etaj);
    return Cadastre().Floors().AddFloor(floor, true, contour);
  }
  // The stored graphics of a floor as raw bytes, read in one piece by the size the blob reports.
  std::string Graph(std::int32_t floorId) {
    const auto blob = Cadastre().Floors().GetFloorGraph(floorId);
    std::string bytes(blob->size(), '\0');
    blob->read(bytes.data(), bytes.size());
    return bytes;
  }
  // Replaces the stored graphics. The blob is finished before Post stores the row, so a later load
  // reads exactly these bytes.
  void SetGraph(std::int32_t floorId, const std::string& bytes) {
    auto blob = Cadastre().Floors().GetFloorGraphForWrite(floorId);
    ASSERT_TRUE(blob);
    blob->write(bytes.data(), bytes.size());
    blob->finish();
    ASSERT_TRUE(Cadastre().Floors().Post());
  }
  // A temporary layer of its own for loading into, outside GetFloorsLayer.
  TLayer& EmptyLayer(const std::string& name) {
    TLayer* layer = map_->CreateLayer(name, "000/" + name, -1, 20, nullptr, nullptr, true, true);
    EXPECT_TRUE(layer);
    return *layer;
  }
  // The scheme with the building's outline and an apartment polygon of the unit inside it, saved
  // through an applied redaction of its layer.
  std::int32_t SavedScheme(int& apartment) {
    const std::int32_t floorId = NewFloor(1, true);
    TLayer* scheme = map_->GetFloorsLayer(floorId);
    EXPECT_TRUE(scheme);
    // Opening the scheme made its layer current, so the document's redaction runs in the scheme
    // and not in the cadastre.
    EXPECT_TRUE(map_->BeginRedaction(kArea));
    const TUPoint inside{5, 5};
    EXPECT_EQ(0, PG_Generate(scheme->Get_PG(), &apartment, kApartmentClass, &inside, CSDFloorsObject::kApartmentType));
    // The link must be set before the redaction is applied, because applying is what writes the
    // scheme with its links.
    SchemeOf(*scheme).SetApartment(apartment, unit_);
    const TUPoint at{15, 5};
    int text = 0;
    EXPECT_EQ(0, TX_Generate(static_cast<TPrimitiveTX*>(scheme->Get_Prim(prim_kind::Text)), &text, kTextClass, &at,
                             "Тераса", 0.5, 0, 0));
    EXPECT_TRUE(map_->ApplyRedaction());
    return floorId;
  }

  CMapDocument* map_ = nullptr;
  std::int32_t building_ = 0, unit_ = 0;
};

TEST_F(FloorsLayerTest, ASchemeOpensAsOneTemporaryLayerWithTheBuildingsOutline) {
  const std::int32_t floorId = NewFloor(2, true);
  TLayer* scheme = map_->GetFloorsLayer(floorId);
  ASSERT_TRUE(scheme);
  EXPECT_EQ(scheme->LID, map_->CurrentLID());
  EXPECT_EQ(CSDBase::kFloorScheme, map_->GetCurrentSD()->Kind);
  EXPECT_EQ(floorId, SchemeOf(*scheme).FloorId());
  EXPECT_EQ(&Cadastre(), &SchemeOf(*scheme).Cadaster());
  EXPECT_NE(std::find(map_->TempLayers.begin(), map_->TempLayers.end(), scheme->LID), map_->TempLayers.end());
  // The outline comes as one closed chain and nothing else: no polygon is there until someone
  // places one.
  EXPECT_EQ((Contents{1, 0, 0, 0, 0}), ContentsOf(*scheme));
  EXPECT_FALSE(scheme->Get_InRedaction());
  EXPECT_EQ(0, scheme->DirectWrite);

  // Asked again, from the cadastre: the same layer, nothing loaded twice.
  const std::size_t temporary = map_->TempLayers.size();
  // Moves away from the scheme first, so the last check proves that asking again makes its layer
  // current.
  ASSERT_TRUE(map_->SetCurrentLayer(0, true));
  EXPECT_EQ(scheme, map_->GetFloorsLayer(floorId));
  EXPECT_EQ(temporary, map_->TempLayers.size());
  EXPECT_EQ((Contents{1, 0, 0, 0, 0}), ContentsOf(*scheme));
  EXPECT_EQ(scheme->LID, map_->CurrentLID());
}

TEST_F(FloorsLayerTest, AnAppliedRedactionSavesTheSchemeWithItsLinks) {
  int apartment = 0;
  const std::int32_t floorId = SavedScheme(apartment);
  TMemoryStream memory;
  const std::string bytes = Graph(floorId);
  memory.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  MemoryPrimitiveStream stream(memory);
  // Without a layer and with empty callbacks the streamer only walks the records, so the test sees
  // what was stored and inserts nothing.
  CLayerStreamer cursor({}, {});
  std::vector<int> kinds;
  // Starts at -1 so that a stream without a polygon differs from a polygon stored with no unit,
  // which would give 0.
  int linked = -1;
  for (bool ok = cursor.ReadFirst(&stream); ok; ok = cursor.ReadNext()) {
    kinds.push_back(cursor.Header().Kind);
    if (cursor.Header().Kind == stream_kind::Polygon) {
      linked = cursor.Polygon().ApartmentID;
      // The stream keeps the Info the polygon had in the layer it was saved from; a load gives it
      // a new one.
      EXPECT_EQ(apartment, cursor.Header().Info);
    }
  }
  // Sorted because the test asks which records were written, not in which order.
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ((std::vector<int>{stream_kind::Chain, stream_kind::Polygon, stream_kind::Text}), kinds);
  EXPECT_EQ(unit_, linked);
}

TEST_F(FloorsLayerTest, ALoadFormsThePolygonsAgainWithNewInfosLabelsAndLinks) {
  int apartment = 0;
  const std::int32_t floorId = SavedScheme(apartment);
  const std::string bytes = Graph(floorId);
  TLayer& copy = EmptyLayer("copy");
  // A marker first, far from the scheme, so that the loaded polygon cannot get the old Info by chance.
  int taken = 0;
  {
    BulkGeneration fill(copy, "marker");
    // No chain encloses this point, so the marker stays unformed and the loaded apartment can be
    // told apart from it.
    const TUPoint far{900, 900};
    ASSERT_EQ(0, PG_Generate(copy.Get_PG(), &taken, 0, &far, 0));
    fill.Apply();
  }

  TMemoryStream memory;
  memory.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  MemoryPrimitiveStream stream(memory);
  std::vector<std::pair<int, std::int32_t>> links;
  // Collects what the streamer reports for a linked polygon: its Info in the new layer and the
  // unit stored with it.
  CLayerStreamer streamer({}, [&](int info, std::int32_t unit) { links.emplace_back(info, unit); });
  ASSERT_TRUE(streamer.ReadLayer(&stream, &copy));

  // The far marker has no chains around it; the apartment is formed on the building's outline.
  EXPECT_EQ((Contents{1, 2, 1, 0, 1}), ContentsOf(copy));
  ASSERT_EQ(1u, links.size());
  EXPECT_EQ(unit_, links[0].second);
  // The new Info is neither the marker's nor the one the apartment had in the saved scheme.
  EXPECT_NE(taken, links[0].first);
  EXPECT_NE(apartment, links[0].first);
  // Finding the record also selects it, which the two checks after it rely on.
  ASSERT_TRUE(copy.Get_PG()->FindRecord(links[0].first));
  EXPECT_TRUE(copy.Get_PG()->Get_IsFormed());
  EXPECT_EQ(CSDFloorsObject::kApartmentType, copy.Get_PG()->Get_PGType());
  EXPECT_FALSE(copy.Get_InRedaction());
  EXPECT_EQ(0, copy.DirectWrite);
}

TEST_F(FloorsLayerTest, TheSchemeObjectLinksTheLoadedPolygonsAndRefusesASecondLoad) {
  int apartment = 0;
  const std::int32_t floorId = SavedScheme(apartment);
  TLayer& copy = EmptyLayer("copy");
  // A second scheme object for the same floor, tied to the copy's layer and held by the test
  // alone, so its links can come only from its own load.
  CSDFloorsObject loaded(copy.LID, building_, floorId, map_->Map, Cadastre(), nullptr, nullptr);
  ASSERT_TRUE(loaded.LoadScheme());
  const std::vector<int> polygons = PolygonInfos(copy);
  ASSERT_EQ(1u, polygons.size());
  std::int32_t linked = 0;
  ASSERT_TRUE(loaded.FindApartment(polygons[0], linked));
  EXPECT_EQ(unit_, linked);
  // A linked polygon goes by the full number of its unit, not by its own Info.
  EXPECT_EQ(ImotNumber::ImotNumberToStr(Number(1, 2, 3, 4)), loaded.GetPrimitiveName(prim_kind::Polygon, polygons[0]));

  // A second load into the filled layer is refused and doubles nothing.
  EXPECT_FALSE(loaded.LoadScheme());
  // The counts are those of a single load: outline, one formed apartment, text.
  EXPECT_EQ((Contents{1, 1, 1, 0, 1}), ContentsOf(copy));
}

TEST_F(FloorsLayerTest, TheLoadedApartmentShowsItsUnitsNumberInItsLabel) {
  int apartment = 0;
  const std::int32_t floorId = SavedScheme(apartment);
  // Opened afresh: the map's temporary layer goes and the scheme is loaded from its graphics.
  TLayer& fresh = EmptyLayer("fresh");
  auto object = std::make_unique<CSDFloorsObject>(fresh.LID, building_, floorId, map_->Map, Cadastre(), nullptr, nullptr);
  // The reference is taken before the object moves into the map's list; the map owns it from then
  // on, and the reference stays good.
  CSDFloorsObject& scheme = *object;
  // The object takes its place under its layer's number before the load, as the map finds the
  // semantic object of a layer by that index.
  map_->SDObjects[fresh.LID] = std::move(object);
  ASSERT_TRUE(scheme.LoadScheme());
  const std::vector<int> polygons = PolygonInfos(fresh);
  ASSERT_EQ(1u, polygons.size());
  EXPECT_EQ((std::vector<std::string>{ImotNumber::ImotNumberToStr(Number(1, 2, 3, 4))}),
            Labels(fresh, prim_kind::Polygon, polygons[0]));
}

TEST_F(FloorsLayerTest, ADamagedSchemeLeavesTheLayerAsItWas) {
  int apartment = 0;
  const std::int32_t floorId = SavedScheme(apartment);
  const std::string whole = Graph(floorId);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string unknownKind = whole;
  // The first byte belongs to the kind of the first record, so here the load fails before anything
  // valid is read.
  unknownKind[0] = 2;
  // The first two cases begin with valid records and break only at the end: one loses the last 3
  // bytes of its last record, the other gets 10 more bytes that do not fill a header. They show
  // that good records before the damage are not kept either.
  const Case cases[] = {
      {"cut inside the last record", whole.substr(0, whole.size() - 3)},
      {"cut inside a header", whole + std::string(10, '\0')},
      {"an unknown kind first", unknownKind},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetGraph(floorId, c.bytes);
    // Each case loads into a layer of its own, damaged0 to damaged2, so nothing left by one case
    // can hide in the next.
    TLayer& layer = EmptyLayer("damaged" + std::to_string(n++));
    CSDFloorsObject scheme(layer.LID, building_, floorId, map_->Map, Cadastre(), nullptr, nullptr);
    messages_.clear();
    EXPECT_FALSE(scheme.LoadScheme());
    // All counts zero: a partly read scheme must leave no trace in the layer.
    EXPECT_EQ(Contents{}, ContentsOf(layer));
    EXPECT_FALSE(layer.Get_InRedaction());
    EXPECT_EQ(0, layer.DirectWrite);
  }
}

TEST_F(FloorsLayerTest, AFailureWhileInsertingLeavesTheLayerAsItWas) {
  int apartment = 0;
  const std::int32_t floorId = SavedScheme(apartment);
  const std::string bytes = Graph(floorId);
  TMemoryStream memory;
  memory.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  MemoryPrimitiveStream stream(memory);
  TLayer& layer = EmptyLayer("failing");
  // The callback runs when the apartment's link is reported, so the failure strikes in the middle
  // of the load and not while the stream is being checked.
  CLayerStreamer streamer({}, [](int, std::int32_t) { throw std::runtime_error("диск"); });
  // The streamer undoes its work and lets the exception through with its own type.
  EXPECT_THROW(streamer.ReadLayer(&stream, &layer), std::runtime_error);
  EXPECT_EQ(Contents{}, ContentsOf(layer));
  EXPECT_FALSE(layer.Get_InRedaction());
  EXPECT_EQ(0, layer.DirectWrite);
  // The layer takes a load afterwards.
  CLayerStreamer again({}, {});
  // The failed load has moved the stream, so it goes back to the start before the second attempt.
  stream.Seek(0);
  EXPECT_TRUE(again.ReadLayer(&stream, &layer));
  EXPECT_EQ((Contents{1, 1, 1, 0, 1}), ContentsOf(layer));
}

TEST_F(FloorsLayerTest, AnEmptyStreamTouchesNothingAndASchemeWithoutGraphicsLoadsEmpty) {
  const std::int32_t floorId = NewFloor(3, false);
  TLayer& layer = EmptyLayer("empty");
  TMemoryStream memory;
  MemoryPrimitiveStream stream(memory);
  CLayerStreamer streamer({}, {});
  // The streamer answers false for a stream with no records, whereas the scheme object below
  // treats a floor without graphics as a good, empty load.
  EXPECT_FALSE(streamer.ReadLayer(&stream, &layer));
  CSDFloorsObject scheme(layer.LID, building_, floorId, map_->Map, Cadastre(), nullptr, nullptr);
  EXPECT_TRUE(scheme.LoadScheme());
  EXPECT_EQ(Contents{}, ContentsOf(layer));
  EXPECT_FALSE(layer.Get_InRedaction());
}

TEST_F(FloorsLayerTest, ASchemeWhoseRowIsGoneIsNeitherLoadedNorSaved) {
  const std::int32_t floorId = NewFloor(4, true);
  TLayer* layer = map_->GetFloorsLayer(floorId);
  ASSERT_TRUE(layer);
  // Only the floor's row goes; its layer and scheme object stay open, which is the state the save
  // has to cope with.
  Cadastre().Floors().DeleteFloor(floorId);
  // Cleared so that the message checked below can come only from the save.
  messages_.clear();
  EXPECT_FALSE(SchemeOf(*layer).SaveScheme());
  EXPECT_TRUE(Said("Не е намерена етажна схема с ID = " + std::to_string(floorId)));
  TLayer& other = EmptyLayer("gone");
  CSDFloorsObject scheme(other.LID, building_, floorId, map_->Map, Cadastre(), nullptr, nullptr);
  EXPECT_FALSE(scheme.LoadScheme());
}

namespace {

// The user at the floor scheme's questions: the cadastral-number dialog's result and the answers
// to the questions, with what was asked.
class ScriptedFloorsPrompts : public FloorsPrompts {
public:
  // Keeps the caption and the text as one string, so a test can compare the whole question at
  // once.
  bool AskYesNo(const std::string& text, const std::string& caption) override {
    asked.push_back(caption + ": " + text);
    return yes;
  }
  // Counts its calls, which lets a test prove that the dialog was not opened at all.
  ApartmentEntry EnterApartment(int) override {
    ++dialogs;
    return entry;
  }
  std::optional<FloorSkicaParams> AskSkicaParams(const std::vector<std::string>&) override { return std::nullopt; }
  // Messages, warnings and errors go into the same list.
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  void ShowWarning(const std::string& text) override { shown.push_back(text); }
  void ShowError(const std::string& text) override { shown.push_back(text); }

  ApartmentEntry entry;
  bool yes = true;
  int dialogs = 0;
  std::vector<std::string> asked, shown;
};

}  // namespace

TEST_F(FloorsLayerTest, AnApartmentMarkerIsKeptOnlyWithAUnitTheUserNames) {
  using Result = FloorsPrompts::ApartmentEntry::Result;
  const std::int32_t floorId = NewFloor(5, false);
  TLayer& layer = EmptyLayer("markers");
  const TSDImotBaseData existing = Number(1, 2, 3, 4), unknown = Number(1, 2, 3, 99);
  struct Case {
    const char* what;
    int polygonType;
    Result result;
    TSDImotBaseData number;
    bool yes;
    bool kept;
    bool linked;
    bool dialog;
  };
  // The columns after the number are the user's answer to the question, then what is expected:
  // marker kept, unit linked, dialog opened. In the fifth case the user agrees to the link, but no
  // unit has the number 1, 2, 3, 99, so the marker is dropped.
  const Case cases[] = {
      {"a courtyard needs no unit", 3, Result::Cancelled, {}, true, true, false, false},
      {"a unit created in the dialog", 2, Result::Created, {}, true, true, true, true},
      {"an existing unit, linked", 2, Result::Exists, existing, true, true, true, true},
      {"an existing unit, declined", 2, Result::Exists, existing, false, false, false, true},
      {"an existing number without a unit", 2, Result::Exists, unknown, true, false, false, true},
      {"the dialog cancelled", 2, Result::Cancelled, {}, true, false, false, true},
  };
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedFloorsPrompts prompts;
    prompts.entry.result = c.result;
    // Set in all cases, but it counts only when the dialog says a unit was created; the cancelled
    // cases must not link it.
    prompts.entry.createdId = unit_;
    prompts.entry.number = c.number;
    prompts.yes = c.yes;
    // A new scheme object for each case, so the links of one case cannot answer for another.
    CSDFloorsObject scheme(layer.LID, building_, floorId, map_->Map, Cadastre(), &prompts, nullptr);
    BulkGeneration fill(layer, "marker");
    int info = 0;
    // Moves each marker 10 further along x, so the first stands at 10 and the last at 60.
    const TUPoint at{x += 10, 0};
    ASSERT_EQ(0, PG_Generate(layer.Get_PG(), &info, kApartmentClass, &at, static_cast<char>(c.polygonType)));
    // CreateDataForPrimitive gets only the primitive, so the marker must be its current record.
    ASSERT_TRUE(layer.Get_PG()->FindRecord(info));
    EXPECT_EQ(c.kept, scheme.CreateDataForPrimitive(layer.Get_PG()));
    // A polygon without a link gives unit 0.
    EXPECT_EQ(c.linked ? unit_ : 0, scheme.GetApartment(info));
    EXPECT_EQ(c.dialog ? 1 : 0, prompts.dialogs);
    // The question comes for each number reported as existing, even when it turns out to have no
    // unit.
    if (c.result == Result::Exists)
      EXPECT_EQ((std::vector<std::string>{"Въвеждане на апартамент: Вече съсществува самостоятелен обект с номер " +
                                          ImotNumber::ImotNumberToStr(c.number) +
                                          ". Желаете ли да свържете въведения маркер с този самостоятелен обект?"}),
                prompts.asked);
    fill.Apply();
  }
}

TEST_F(FloorsLayerTest, SchemePolygonsAreLabelledByTypeAndUnit) {
  const std::int32_t floorId = NewFloor(6, false);
  TLayer& layer = EmptyLayer("labels");
  CSDFloorsObject scheme(layer.LID, building_, floorId, map_->Map, Cadastre(), nullptr, nullptr);
  struct Case {
    int polygonType;
    bool linked;
    unsigned viewIndex;
    unsigned char decoration;
    std::string number, owner;
  };
  const std::string unitNumber = ImotNumber::ImotNumberToStr(Number(1, 2, 3, 4));
  // Type 3 is the one with a decoration, and type 5 keeps the 999 set before the call, so its view
  // index is left alone. Type 2 appears twice: without a link it shows the placeholder, with one
  // the unit's number.
  const Case cases[] = {
      {1, false, 69, 0, "x.x.x.x", ""}, {2, false, 8, 0, "x.x.x.x", ""}, {2, true, 8, 0, unitNumber, ""},
      {3, false, 60, 1, "x.x.x.x", ""}, {4, false, 13, 0, "x.x.x.x", ""}, {5, false, 999, 0, "x.x.x.x", ""},
  };
  BulkGeneration fill(layer, "labels");
  double x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.polygonType);
    int info = 0;
    const TUPoint at{x += 10, 0};
    ASSERT_EQ(0, PG_Generate(layer.Get_PG(), &info, 0, &at, static_cast<char>(c.polygonType)));
    if (c.linked) scheme.SetApartment(info, unit_);
    ASSERT_TRUE(layer.Get_PG()->FindRecord(info));
    // The outputs start with values of their own, so the checks tell what the call writes from
    // what it leaves: position and alignment must come back as they went in.
    TUPoint position{1, 2};
    unsigned viewIndex = 999;
    unsigned char alignment = 5, decoration = 0;
    double rotation = 0.25;
    std::string text;
    scheme.GetLabelText(layer.Get_PG(), CSDCadaster::kNumberLabel, position, viewIndex, alignment, rotation,
                        decoration, text);
    EXPECT_EQ(c.number, text);
    EXPECT_EQ(c.viewIndex, viewIndex);
    EXPECT_EQ(c.decoration, decoration);
    EXPECT_EQ(1.0, position.x);
    EXPECT_EQ(5, alignment);
    // Set to a mark first, so an empty owner label proves that the call wrote the text.
    text = "?";
    scheme.GetLabelText(layer.Get_PG(), CSDCadaster::kOwnerLabel, position, viewIndex, alignment, rotation, decoration,
                        text);
    EXPECT_EQ(c.owner, text);
    // While an import fills the scheme its labels stay empty.
    scheme.ImportMode = true;
    scheme.GetLabelText(layer.Get_PG(), CSDCadaster::kNumberLabel, position, viewIndex, alignment, rotation,
                        decoration, text);
    EXPECT_EQ("", text);
    // Switched back because one scheme object serves all cases; left on, it would empty the next
    // case's labels.
    scheme.ImportMode = false;
  }
  // A link to no unit is no link, and the first link of a polygon stays.
  scheme.SetApartment(4242, 0);
  std::int32_t none = 0;
  EXPECT_FALSE(scheme.FindApartment(4242, none));
  scheme.SetApartment(4242, unit_);
  // The polygon already has a unit, so this second link is ignored and the next check still finds
  // the first.
  scheme.SetApartment(4242, building_);
  EXPECT_EQ(unit_, scheme.GetApartment(4242));
  fill.Apply();
}
