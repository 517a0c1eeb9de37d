// Floor schemes on a real map: a scheme opens as one temporary layer however often it is asked
// for, its building's outline comes with it, an applied redaction saves it, and a load regenerates
// it whole (polygons formed again with new Infos, labels, links to units) or, for a damaged stream
// or a failure on the way, leaves the layer as it was; the layer a killed program left goes when
// the map opens.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "floors_fixture.h"

using namespace floors_test;

TEST_F(FloorsLayerTest, ASchemeOpensAsOneTemporaryLayerWithTheBuildingsOutline) {
  const std::int32_t floorId = NewFloor(2, true);
  TLayer* scheme = map_->GetFloorsLayer(floorId);
  ASSERT_TRUE(scheme);
  EXPECT_EQ(scheme->LID, map_->CurrentLID());
  EXPECT_EQ(CSDBase::kFloorScheme, map_->GetCurrentSD()->Kind);
  EXPECT_EQ(floorId, SchemeOf(*scheme).FloorId());
  EXPECT_EQ(&Cadastre(), &SchemeOf(*scheme).Cadaster());
  EXPECT_NE(std::find(map_->TempLayers.begin(), map_->TempLayers.end(), scheme->LID), map_->TempLayers.end());
  EXPECT_EQ((Contents{1, 0, 0, 0, 0}), ContentsOf(*scheme));
  EXPECT_FALSE(scheme->Get_InRedaction());
  EXPECT_EQ(0, scheme->DirectWrite);

  // From the open scheme another floor of the building opens in a layer of its own.
  TLayer* second = map_->GetFloorsLayer(NewFloor(3, false));
  ASSERT_TRUE(second);
  EXPECT_NE(scheme, second);
  EXPECT_EQ(second->LID, map_->CurrentLID());

  // Asked again, from the cadastre: the same layer, nothing loaded twice.
  const std::size_t temporary = map_->TempLayers.size();
  ASSERT_TRUE(map_->SetCurrentLayer(0, true));
  EXPECT_EQ(scheme, map_->GetFloorsLayer(floorId));
  EXPECT_EQ(temporary, map_->TempLayers.size());
  EXPECT_EQ((Contents{1, 0, 0, 0, 0}), ContentsOf(*scheme));
  EXPECT_EQ(scheme->LID, map_->CurrentLID());
}

// A scheme's layer stands inside the folder of the cadastre's kind; the program killed while it is
// open leaves it behind, and the next open removes it.
TEST_F(FloorsLayerTest, ASchemeLayerAKilledProgramLeftIsGoneWhenTheMapOpens) {
  const std::int32_t floorId = NewFloor(2, true);
  const std::string folder = map_->Path;
  ASSERT_TRUE(manager_->CloseDocument(true));
  const auto schemeFolders = [&] {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "000"))
      if (std::filesystem::exists(entry.path() / CMapDocument::kLayerIncompleteMarker)) found.push_back(entry.path());
    return found;
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (OpenMap(folder).GetFloorsLayer(floorId)) kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the scheme did not open";
  const std::vector<std::filesystem::path> left = schemeFolders();
  ASSERT_EQ(1u, left.size());

  EXPECT_TRUE(OpenMap(folder).Opened());
  EXPECT_FALSE(std::filesystem::exists(left[0]));
  EXPECT_TRUE(schemeFolders().empty());
  ASSERT_TRUE(manager_->CloseDocument(true));
}

TEST_F(FloorsLayerTest, AnAppliedRedactionSavesTheSchemeWithItsLinks) {
  int apartment = 0;
  const std::int32_t floorId = SavedScheme(apartment);
  TMemoryStream memory;
  const std::string bytes = Graph(floorId);
  memory.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  MemoryPrimitiveStream stream(memory);
  CLayerStreamer cursor({}, {});
  std::vector<int> kinds;
  int linked = -1;
  for (bool ok = cursor.ReadFirst(&stream); ok; ok = cursor.ReadNext()) {
    kinds.push_back(cursor.Header().Kind);
    if (cursor.Header().Kind == stream_kind::Polygon) {
      linked = cursor.Polygon().ApartmentID;
      EXPECT_EQ(apartment, cursor.Header().Info);
    }
  }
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
    const TUPoint far{900, 900};
    ASSERT_EQ(0, PG_Generate(copy.Get_PG(), &taken, 0, &far, 0));
    fill.Apply();
  }

  TMemoryStream memory;
  memory.LoadFromBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  MemoryPrimitiveStream stream(memory);
  std::vector<std::pair<int, std::int32_t>> links;
  CLayerStreamer streamer({}, [&](int info, std::int32_t unit) { links.emplace_back(info, unit); });
  ASSERT_TRUE(streamer.ReadLayer(&stream, &copy));

  // The far marker has no chains around it; the apartment is formed on the building's outline.
  EXPECT_EQ((Contents{1, 2, 1, 0, 1}), ContentsOf(copy));
  ASSERT_EQ(1u, links.size());
  EXPECT_EQ(unit_, links[0].second);
  EXPECT_NE(taken, links[0].first);
  EXPECT_NE(apartment, links[0].first);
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
  CSDFloorsObject loaded(copy.LID, building_, floorId, map_->Map, Cadastre(), nullptr, nullptr);
  ASSERT_TRUE(loaded.LoadScheme());
  const std::vector<int> polygons = PolygonInfos(copy);
  ASSERT_EQ(1u, polygons.size());
  std::int32_t linked = 0;
  ASSERT_TRUE(loaded.FindApartment(polygons[0], linked));
  EXPECT_EQ(unit_, linked);
  EXPECT_EQ(ImotNumber::ImotNumberToStr(Number(1, 2, 3, 4)), loaded.GetPrimitiveName(prim_kind::Polygon, polygons[0]));

  // A second load into the filled layer is refused and doubles nothing.
  EXPECT_FALSE(loaded.LoadScheme());
  EXPECT_EQ((Contents{1, 1, 1, 0, 1}), ContentsOf(copy));
}

TEST_F(FloorsLayerTest, TheLoadedApartmentShowsItsUnitsNumberInItsLabel) {
  int apartment = 0;
  const std::int32_t floorId = SavedScheme(apartment);
  // Opened afresh: the map's temporary layer goes and the scheme is loaded from its graphics.
  TLayer& fresh = EmptyLayer("fresh");
  auto object =
      std::make_unique<CSDFloorsObject>(fresh.LID, building_, floorId, map_->Map, Cadastre(), nullptr, nullptr);
  CSDFloorsObject& scheme = *object;
  map_->SetRegister(fresh.LID, std::move(object));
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
  unknownKind[0] = 2;
  const Case cases[] = {
      {"cut inside the last record", whole.substr(0, whole.size() - 3)},
      {"cut inside a header", whole + std::string(10, '\0')},
      {"an unknown kind first", unknownKind},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetGraph(floorId, c.bytes);
    TLayer& layer = EmptyLayer("damaged" + std::to_string(n++));
    CSDFloorsObject scheme(layer.LID, building_, floorId, map_->Map, Cadastre(), nullptr, nullptr);
    messages_.clear();
    EXPECT_FALSE(scheme.LoadScheme());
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
  CLayerStreamer streamer({}, [](int, std::int32_t) { throw std::runtime_error("диск"); });
  EXPECT_THROW(streamer.ReadLayer(&stream, &layer), std::runtime_error);
  EXPECT_EQ(Contents{}, ContentsOf(layer));
  EXPECT_FALSE(layer.Get_InRedaction());
  EXPECT_EQ(0, layer.DirectWrite);
  // The layer takes a load afterwards.
  CLayerStreamer again({}, {});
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
  Cadastre().Floors().DeleteFloor(floorId);
  messages_.clear();
  EXPECT_FALSE(SchemeOf(*layer).SaveScheme());
  EXPECT_TRUE(Said("Не е намерена етажна схема с ID = " + std::to_string(floorId)));
  TLayer& other = EmptyLayer("gone");
  CSDFloorsObject scheme(other.LID, building_, floorId, map_->Map, Cadastre(), nullptr, nullptr);
  EXPECT_FALSE(scheme.LoadScheme());
}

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
    prompts.entry.createdId = unit_;
    prompts.entry.number = c.number;
    // Only a number that exists asks whether to link to it.
    if (c.result == Result::Exists) prompts.answers = {c.yes};
    CSDFloorsObject scheme(layer.LID, building_, floorId, map_->Map, Cadastre(), &prompts, nullptr);
    BulkGeneration fill(layer, "marker");
    int info = 0;
    const TUPoint at{x += 10, 0};
    ASSERT_EQ(0, PG_Generate(layer.Get_PG(), &info, kApartmentClass, &at, static_cast<char>(c.polygonType)));
    ASSERT_TRUE(layer.Get_PG()->FindRecord(info));
    EXPECT_EQ(c.kept, scheme.CreateDataForPrimitive(layer.Get_PG()));
    EXPECT_EQ(c.linked ? unit_ : 0, scheme.GetApartment(info));
    EXPECT_EQ(c.dialog ? 1 : 0, prompts.dialogs);
    if (c.result == Result::Exists) {
      EXPECT_EQ((std::vector<std::string>{"Въвеждане на апартамент: Вече съсществува самостоятелен обект с номер " +
                                          ImotNumber::ImotNumberToStr(c.number) +
                                          ". Желаете ли да свържете въведения маркер с този самостоятелен обект?"}),
                prompts.Asked());
    }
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
  const Case cases[] = {
      {1, false, 69, 0, "x.x.x.x", ""}, {2, false, 8, 0, "x.x.x.x", ""},  {2, true, 8, 0, unitNumber, ""},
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
    TUPoint position{1, 2};
    unsigned viewIndex = 999;
    unsigned char alignment = 5, decoration = 0;
    double rotation = 0.25;
    std::string text;
    scheme.GetLabelText(layer.Get_PG(), CSDCadaster::kNumberLabel, position, viewIndex, alignment, rotation, decoration,
                        text);
    EXPECT_EQ(c.number, text);
    EXPECT_EQ(c.viewIndex, viewIndex);
    EXPECT_EQ(c.decoration, decoration);
    EXPECT_EQ(1.0, position.x);
    EXPECT_EQ(5, alignment);
    text = "?";
    scheme.GetLabelText(layer.Get_PG(), CSDCadaster::kOwnerLabel, position, viewIndex, alignment, rotation, decoration,
                        text);
    EXPECT_EQ(c.owner, text);
    // While an import fills the scheme its labels stay empty.
    scheme.ImportMode = true;
    scheme.GetLabelText(layer.Get_PG(), CSDCadaster::kNumberLabel, position, viewIndex, alignment, rotation, decoration,
                        text);
    EXPECT_EQ("", text);
    scheme.ImportMode = false;
  }
  // A link to no unit is no link, and the first link of a polygon stays.
  scheme.SetApartment(4242, 0);
  std::int32_t none = 0;
  EXPECT_FALSE(scheme.FindApartment(4242, none));
  scheme.SetApartment(4242, unit_);
  scheme.SetApartment(4242, building_);
  EXPECT_EQ(unit_, scheme.GetApartment(4242));
  fill.Apply();
}
