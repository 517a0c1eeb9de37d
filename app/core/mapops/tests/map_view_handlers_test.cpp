// The map view's handlers keep the registers in step with graphic edits: the area of a changed
// polygon reaches its property or contour, a deleted primitive takes its record with it at the end
// of the redaction, and a primitive's name comes from the database of its own layer.
#include "app/core/mapops/map_view_handlers.h"

#include <gtest/gtest.h>

#include <functional>

#include "app/core/semantic/regulation/sd_regulacia.h"
#include "edit_fixture.h"
#include "shapecore/kind_operations.h"

namespace map_view_handlers_test {

using namespace edit_test;

// Runs the handlers directly against the fixture's document, with polygons and points on its
// project, regulation and drawings layers. A test builds the graphics, ties a register record to
// them, calls a handler inside a redaction and then reads the record back from the semantic
// database. The document and the scripted prompts are shared by the fixture and passed to the
// handlers, so register errors can be looked up in the prompts afterwards. For deletions the order
// matters: the handler runs before the primitive is deleted, and the record is counted only after
// the redaction is applied and the database synchronised.
constexpr int kNetworkPoint = 2;

// A database that claims a kind without being of its class.
class Impostor : public CSDBase {
public:
  // Any kind can be claimed, so the object reports the regulation kind without being a
  // CSDRegulacia.
  explicit Impostor(int kind) : CSDBase(kind, nullptr) {}
  void CreateNew() override {}
  void CheckStructure(const std::string&) override {}
};

class HandlersTest : public EditTest {
protected:
  // Looked up afresh on each call, because a test may swap the register or rebuild the whole
  // fixture.
  CSDRegulacia& Regulation() { return *doc_->RegisterOf<CSDRegulacia>(kRegulationLid); }
  TLayer& RegulationLayer() {
    TLayer* layer = doc_->GetLayer(kRegulationLid, true);
    EXPECT_TRUE(layer);
    return *layer;
  }
  // Runs the step inside a redaction of the layer, with the layer's polygon positioned on `info`.
  void WithPolygon(TLayer& layer, int info, const std::function<void(TPrimitivePG&)>& step) {
    // The graphic changes are dropped at the end, but what the handler wrote to the register
    // stays, and the tests read it after this returns. It also lets the next case start from the
    // unchanged polygon.
    layer.BeginRedaction(TLayer::WindToQuad(kArea), "");
    ASSERT_TRUE(layer.Get_PG()->FindRecord(info));
    step(*layer.Get_PG());
    layer.CancelRedaction();
  }
  double ImotArea(int property) {
    // Reads the stored area back from the project cadastre, in the district 1 used by the polygon
    // tests.
    TSDImotBaseData number;
    Cadastre(kProjectCadastreLid).Imoti().GetImotBase(ImotId(kProjectCadastreLid, 1, property), number);
    return number.grarea;
  }
};

TEST_F(HandlersTest, APolygonsAreaReachesItsPropertyUnlessOfTheAreaFreeType) {
  Build(*project_, Frame(0, 0, 100, 50), {{{50, 25}, Land(1, 7)}});
  const int polygon = PolygonAt(*project_, {50, 25});
  struct Case {
    int pgType;
    double area;
  };
  for (const Case& c : {Case{CadastrePrimitive::kLand, 5000}, Case{kAreaFreePolygonType, 1}}) {
    SCOPED_TRACE(c.pgType);
    // The area is set to 1 before each case, so 1 afterwards means the handler left it alone,
    // while 5000 is the 100 by 50 frame.
    Cadastre(kProjectCadastreLid).Imoti().SetImotArea(ImotId(kProjectCadastreLid, 1, 7), 1);
    WithPolygon(*project_, polygon, [&](TPrimitivePG& pg) {
      pg.ModifyRecord();
      pg.Set_PGType(c.pgType);
      pg.PostRecord(true, true);
      // The cursor is put back on the polygon after posting, since the handler works on the
      // current record.
      ASSERT_TRUE(pg.FindRecord(polygon));
      UpdatePolygonArea(*doc_, prompts_, &pg);
    });
    EXPECT_EQ(ImotArea(7), c.area);
  }
}

TEST_F(HandlersTest, APolygonsAreaReachesItsRegulationContour) {
  TLayer& layer = RegulationLayer();
  Build(layer, Frame(0, 0, 40, 50), {{{20, 25}, std::nullopt}});
  const int polygon = PolygonAt(layer, {20, 25});
  TSDRegConturiData contur;
  contur.eknm = kEkatte;
  contur.regnum = 3;
  contur.grarea = 1;
  // Ties the contour to the polygon by its number; the returned id is what the record is read back
  // with.
  const std::int32_t id = Regulation().Conturi().AddContur(contur, polygon);
  ASSERT_TRUE(doc_->SetCurrentLayer(kRegulationLid, true));
  WithPolygon(layer, polygon, [&](TPrimitivePG& pg) { UpdatePolygonArea(*doc_, prompts_, &pg); });
  Regulation().Conturi().GetContur(id, contur);
  // The 40 by 50 frame gives 2000 in place of the 1 stored at first.
  EXPECT_EQ(contur.grarea, 2000);

  // A database of the regulation kind that is not the regulation plan's is refused.
  std::unique_ptr<CSDBase> impostor = std::make_unique<Impostor>(CSDBase::kRegulation);
  // SetRegister hands back the database it replaces, so from here the variable named impostor
  // holds the real one until it is put back below.
  impostor = doc_->SetRegister(kRegulationLid, std::move(impostor));
  WithPolygon(layer, polygon, [&](TPrimitivePG& pg) {
    EXPECT_EQ(shell_test::ThrownText([&] { UpdatePolygonArea(*doc_, prompts_, &pg); }),
              "Невалиден обект за семантични данни.");
  });
  doc_->SetRegister(kRegulationLid, std::move(impostor));
}

TEST_F(HandlersTest, ARegisterFailureIsShownAndTheEditGoesOn) {
  Build(*project_, Frame(0, 0, 100, 50), {{{50, 25}, Land(1, 7)}});
  // Has to come before the trigger is created, because the trigger would refuse this update as
  // well.
  Cadastre(kProjectCadastreLid).Imoti().SetImotArea(ImotId(kProjectCadastreLid, 1, 7), 1);
  runOwnConnection(Cadastre(kProjectCadastreLid).Folder,
                   "CREATE TRIGGER refuse BEFORE UPDATE ON IMOTI BEGIN SELECT RAISE(ABORT, 'injected'); END;");
  WithPolygon(*project_, PolygonAt(*project_, {50, 25}), [&](TPrimitivePG& pg) {
    // A failed write to the database does not leave the handler as an exception, unlike the wrong
    // class of database in the test above; it goes to the prompts.
    EXPECT_EQ(shell_test::ThrownText([&] { UpdatePolygonArea(*doc_, prompts_, &pg); }), "(nothing thrown)");
  });
  EXPECT_TRUE(prompts_.Said(ScriptedPrompts::kError, "injected"));
  EXPECT_EQ(ImotArea(7), 1);
}

// The record of a deleted primitive goes when its redaction ends; without the handler it stays.
TEST_F(HandlersTest, ADeletedPrimitiveTakesItsRecordAlong) {
  struct Case {
    const char* name;
    int lid;
    int kind;
    bool handler;
    const char* table;
  };
  const Case cases[] = {
      {"имот", kProjectCadastreLid, prim_kind::Polygon, true, "IMOTI"},
      {"имот без обработчик", kProjectCadastreLid, prim_kind::Polygon, false, "IMOTI"},
      {"геодезична точка", kProjectCadastreLid, prim_kind::GeoPoint, true, "GEOSETS"},
      {"геодезична точка без обработчик", kProjectCadastreLid, prim_kind::GeoPoint, false, "GEOSETS"},
      {"регулационен контур", kRegulationLid, prim_kind::Polygon, true, "RegConturi"},
      {"регулационен контур без обработчик", kRegulationLid, prim_kind::Polygon, false, "RegConturi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh fixture, so the table counted at the end holds only that case's
    // record. The layer and database references are taken after SetUp because those of the
    // previous case are gone.
    TearDown();
    SetUp();
    TLayer& layer = c.lid == kRegulationLid ? RegulationLayer() : *project_;
    CSDBase& sd = *doc_->RegisterOf(c.lid);
    Build(layer, Frame(0, 0, 40, 50), {{{20, 25}, std::nullopt}});
    int info = PolygonAt(layer, {20, 25});
    if (c.kind == prim_kind::GeoPoint) {
      // The point is placed in a redaction of its own and applied, so that it is a stored
      // primitive before the deletion begins. Its number replaces that of the polygon.
      layer.BeginRedaction(TLayer::WindToQuad(kArea), "");
      info = shell_test::PlacePoint(layer, {200, 200}, kNetworkPoint, 1);
      layer.ApplyRedaction();
      TSDGeosetData point;
      point.nomer = "12";
      Cadastre(c.lid).Geosets().AddGeoset(point, info);
    } else if (c.lid == kRegulationLid) {
      TSDRegConturiData contur;
      contur.eknm = kEkatte;
      contur.regnum = 3;
      Regulation().Conturi().AddContur(contur, info);
    } else {
      Cadastre(c.lid).Imoti().AddImot(Land(1, 9), info);
    }
    ASSERT_TRUE(doc_->SetCurrentLayer(c.lid, true));
    doc_->SyncCurrentSD();  // the record's addition is settled before the deletion
    layer.BeginRedaction(TLayer::WindToQuad(kArea), "");
    TPrimitive* primitive = layer.Get_Prim(c.kind);
    ASSERT_TRUE(primitive->FindRecord(info));
    if (c.handler) OnBeforeDelete(*doc_, prompts_, primitive);
    // Finding the record again shows that the handler has not removed the primitive itself, and
    // leaves the cursor on it for the deletion.
    ASSERT_TRUE(primitive->FindRecord(info));
    ASSERT_EQ(0, DeletePrimitive(primitive, nullptr));
    layer.ApplyRedaction();
    doc_->SyncCurrentSD();
    db::Query rows(sd.Database, std::string("SELECT COUNT(*) FROM ") + c.table);
    rows.open();
    EXPECT_EQ(rows.field(0).asInt(), c.handler ? 0 : 1);
  }
}

TEST_F(HandlersTest, APrimitivesNameComesFromTheDatabaseOfItsLayer) {
  Build(*project_, Frame(0, 0, 40, 50), {{{20, 25}, Land(4, 17)}});
  TLayer* drawings = doc_->GetLayer(kDrawingsLid, true);
  ASSERT_TRUE(drawings);
  Build(*drawings, Frame(0, 0, 40, 50), {{{20, 25}, std::nullopt}});
  // The current layer is neither of the two asked about, so a name taken from the current layer's
  // database would not give "4.17".
  ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true));

  TPrimitivePG& pg = *project_->Get_PG();
  ASSERT_TRUE(pg.FindRecord(PolygonAt(*project_, {20, 25})));
  EXPECT_EQ(OnPrimitiveName(*doc_, &pg), "4.17");
  TPrimitivePG& plain = *drawings->Get_PG();
  ASSERT_TRUE(plain.FindRecord(PolygonAt(*drawings, {20, 25})));
  EXPECT_EQ(OnPrimitiveName(*doc_, &plain), "");
}

}  // namespace map_view_handlers_test
