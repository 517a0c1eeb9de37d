// A map with a formed building of the actual cadastre, its property and one unit, its floor schemes
// and what their layers hold, for the tests of the floor schemes on a real map.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/floors/bulk_generation.h"
#include "app/core/semantic/floors/floors_prompts.h"
#include "app/core/semantic/floors/layer_streamer.h"
#include "app/core/semantic/floors/primitive_stream.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "layerstore/find.h"
#include "layerstore/primitive_sb.h"
#include "map_document_fixture.h"
#include "platform/db/blob_stream.h"
#include "shapecore/polygon_edit.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/texts.h"
#include "utils/memory_stream.h"
#include "utils/tests/scripted_prompts.h"

namespace floors_test {

using namespace shell_test;

inline constexpr TUWindow kArea{-100, -100, 1000, 1000};
inline constexpr int kEkatte = 68134;
inline constexpr int kBuildingClass = 1;
// Classes of the scheme template: an apartment polygon, a text.
inline constexpr int kApartmentClass = 2, kTextClass = 1;

inline TSDImotCommonData Number(int m, int i, int n = 0, int a = 0) {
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
  int chains = 0, polygons = 0, formed = 0, symbols = 0, texts = 0;
  bool operator==(const Contents&) const = default;
};

inline Contents ContentsOf(TLayer& layer) {
  Contents c;
  TFind find;
  const TUWindow plane = BulkGeneration::WholePlaneWindow();
  for (bool hit = find.FindFirst(layer.Get_CH(), plane, 0, nullptr); hit; hit = find.FindNext()) ++c.chains;
  TPrimitivePG* pg = layer.Get_PG();
  for (bool hit = find.FindFirst(pg, plane, 0, nullptr); hit; hit = find.FindNext()) {
    ++c.polygons;
    if (pg->Get_IsFormed()) ++c.formed;
  }
  for (bool hit = find.FindFirst(layer.Get_Prim(prim_kind::Symbol), plane, 0, nullptr); hit; hit = find.FindNext())
    ++c.symbols;
  auto* tx = static_cast<TPrimitiveTX*>(layer.Get_Prim(prim_kind::Text));
  for (bool hit = find.FindFirst(tx, plane, 0, nullptr); hit; hit = find.FindNext()) ++c.texts;
  return c;
}

// The polygons of a layer by Info.
inline std::vector<int> PolygonInfos(TLayer& layer) {
  std::vector<int> infos;
  TFind find;
  for (bool hit = find.FindFirst(layer.Get_PG(), BulkGeneration::WholePlaneWindow(), 0, nullptr); hit;
       hit = find.FindNext())
    infos.push_back(layer.Get_PG()->Get_Info());
  return infos;
}

// A map with a formed building of the actual cadastre, its property and one self-contained unit.
// The user at the floor scheme's questions: the cadastral-number dialog's result and the answers
// to the questions, with what was asked.
class ScriptedFloorsPrompts : public ScriptedUserPrompts<FloorsPrompts> {
public:
  ApartmentEntry EnterApartment(int) override {
    ++dialogs;
    return entry;
  }
  std::optional<FloorSkicaParams> AskSkicaParams(const std::vector<std::string>& names) override {
    floorNames.push_back(names);
    if (params.empty()) return std::nullopt;
    const std::optional<FloorSkicaParams> next = params.front();
    params.pop_front();
    return next;
  }
  ApartmentEntry entry;
  int dialogs = 0;
  std::deque<std::optional<FloorSkicaParams>> params;
  std::vector<std::vector<std::string>> floorNames;
};

class FloorsLayerTest : public MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    map_ = &NewMap();
    ASSERT_TRUE(map_->BeginRedaction(kArea));
    TLayer& cadastreLayer = *map_->CurrentLayer;
    const int polygon = PlacePolygon(cadastreLayer, {0, 0}, 20, 10, kBuildingClass, CadastrePrimitive::kBuilding);
    ASSERT_EQ(0, PG_Forming(cadastreLayer.Get_PG(), polygon));
    building_ = Cadastre().Imoti().AddImot(Number(1, 2, 3), polygon);
    unit_ = Cadastre().Imoti().AddImot(Number(1, 2, 3, 4), 0);
    ASSERT_TRUE(map_->ApplyRedaction());
  }

  CSDCadaster& Cadastre() { return *map_->RegisterOf<CSDCadaster>(0); }
  CSDFloorsObject& SchemeOf(const TLayer& layer) { return *map_->RegisterOf<CSDFloorsObject>(layer.LID); }
  std::int32_t NewFloor(int etaj, bool contour) {
    TSDFloorData floor;
    floor.ImotID = building_;
    floor.Etaj = etaj;
    floor.Name = "Етаж " + std::to_string(etaj);
    return Cadastre().Floors().AddFloor(floor, true, contour);
  }
  std::string Graph(std::int32_t floorId) {
    const auto blob = Cadastre().Floors().GetFloorGraph(floorId);
    std::string bytes(blob->size(), '\0');
    blob->read(bytes.data(), bytes.size());
    return bytes;
  }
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
  // The scheme with the building's outline, an apartment polygon of the unit inside it and a text,
  // saved through an applied redaction of its layer.
  std::int32_t SavedScheme(int& apartment, const std::string& text = "Тераса") {
    const std::int32_t floorId = NewFloor(1, true);
    TLayer* scheme = map_->GetFloorsLayer(floorId);
    EXPECT_TRUE(scheme);
    EXPECT_TRUE(map_->BeginRedaction(kArea));
    const TUPoint inside{5, 5};
    EXPECT_EQ(0, PG_Generate(scheme->Get_PG(), &apartment, kApartmentClass, &inside, CSDFloorsObject::kApartmentType));
    SchemeOf(*scheme).SetApartment(apartment, unit_);
    const TUPoint at{15, 5};
    int info = 0;
    EXPECT_EQ(0, TX_Generate(static_cast<TPrimitiveTX*>(scheme->Get_Prim(prim_kind::Text)), &info, kTextClass, &at,
                             text.c_str(), 0.5, 0, 0));
    EXPECT_TRUE(map_->ApplyRedaction());
    return floorId;
  }

  CMapDocument* map_ = nullptr;
  std::int32_t building_ = 0, unit_ = 0;
};

}  // namespace floors_test
