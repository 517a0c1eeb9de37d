// A new map with two cadastre layers, the actual cadastre (the target of copies) and the project
// cadastre (current), parcels built in them from crossing lines and formed, each with its
// property where asked, the selection of a view that records its repaints, and the prompts of the
// operations answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/core/semantic/tests/semantic_fixture.h"
#include "app/tests/shell/map_document_fixture.h"
#include "platform/db/query.h"
#include "shapecore/polygon_forming.h"
#include "shapecore/selected_prims.h"
#include "utils/tests/scripted_prompts.h"

namespace edit_test {

inline constexpr TUWindow kArea{-1000, -1000, 1000, 1000};
inline constexpr int kEkatte = 68134;
inline constexpr int kLandClass = 1;

class CountingOwner : public ISelectionOwner {
public:
  void Redraw() override { ++redraws; }
  void ShowSelectedCount(int) override {}
  int redraws = 0;
};

// A question is answered as the test scripts it.
using ScriptedPrompts = ScriptedUserPrompts<>;

inline TSDImotCommonData Land(int district, int property) {
  TSDImotCommonData number;
  number.eknm = kEkatte;
  number.identm = district;
  number.identi = property;
  return number;
}

// Lines of two points each, crossing what they meet, in a redaction of the layer of their own;
// then a polygon formed at each point, with its property where given.
inline void BuildParcels(CMapDocument& doc, TLayer& layer,
                         const std::vector<std::pair<PlanePnt_st, PlanePnt_st>>& lines,
                         const std::vector<std::pair<TUPoint, std::optional<TSDImotCommonData>>>& parcels) {
  layer.BeginRedaction(TLayer::WindToQuad(kArea), "");
  for (const auto& [a, b] : lines) {
    const PlanePnt_st points[] = {a, b};
    ASSERT_EQ(0, CH_Generate(layer.Get_CH(), 1, CadastrePrimitive::kLand, points, nullptr, 2, true, false, 0.001,
                             nullptr, nullptr));
  }
  for (const auto& [at, number] : parcels) {
    TPrimitivePG* pg = layer.Get_PG();
    pg->InsertRecord();
    pg->Set_Pos(at);
    pg->Set_PGType(CadastrePrimitive::kLand);
    pg->Set_UserIndex(kLandClass);
    pg->Set_Window({at.x, at.y, at.x, at.y});
    const int info = pg->Get_Info();
    pg->PostRecord(true, true);
    ASSERT_EQ(0, PG_Forming(layer.Get_PG(), info)) << at.x << " " << at.y;
    if (number) doc.RegisterOf<CSDCadaster>(layer.LID)->Imoti().AddImot(*number, info);
  }
  layer.ApplyRedaction();
  const int current = doc.CurrentLID();
  ASSERT_TRUE(doc.SetCurrentLayer(layer.LID, true));
  doc.SyncCurrentSD();
  ASSERT_TRUE(doc.SetCurrentLayer(current, true));
}

// A rectangle's four sides.
inline std::vector<std::pair<PlanePnt_st, PlanePnt_st>> Frame(double x0, double y0, double x1, double y1) {
  return {{{x0, y0}, {x1, y0}}, {{x1, y0}, {x1, y1}}, {{x1, y1}, {x0, y1}}, {{x0, y1}, {x0, y0}}};
}

class EditTest : public shell_test::MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    doc_ = &NewMap("Карта", kEkatte);
    target_ = doc_->GetLayer(kCadastreLid, true);
    project_ = doc_->GetLayer(kProjectCadastreLid, true);
    ASSERT_TRUE(target_ && project_);
    ASSERT_TRUE(doc_->SetCurrentLayer(kProjectCadastreLid, true));
  }

  CSDCadaster& Cadastre(int lid) { return *doc_->RegisterOf<CSDCadaster>(lid); }

  void Build(TLayer& layer, const std::vector<std::pair<PlanePnt_st, PlanePnt_st>>& lines,
             const std::vector<std::pair<TUPoint, std::optional<TSDImotCommonData>>>& parcels) {
    BuildParcels(*doc_, layer, lines, parcels);
  }

  // The formed polygon whose area contains the point; 0 when none.
  int PolygonAt(TLayer& layer, TUPoint at) {
    TPrimitivePG* pg = layer.Get_PG();
    for (bool row = pg->FindFirst(kArea, 1, nullptr); row; row = pg->FindNext()) {
      const TUWindow w = pg->Get_Window();
      if (pg->Get_IsFormed() && w.XMin < at.x && at.x < w.XMax && w.YMin < at.y && at.y < w.YMax) return pg->Get_Info();
    }
    return 0;
  }
  // "district.property area" of every formed polygon of the layer with its property, and "- area"
  // for one without, in a set.
  std::multiset<std::string> Topology(TLayer& layer) {
    std::multiset<std::string> shapes;
    TPrimitivePG* pg = layer.Get_PG();
    for (bool row = pg->FindFirst(kArea, 1, nullptr); row; row = pg->FindNext()) {
      std::int32_t id = 0;
      std::string number = "-";
      if (Cadastre(layer.LID).Imoti().FindImotByGrId(pg->Get_Info(), id)) {
        TSDImotBaseData base;
        Cadastre(layer.LID).Imoti().GetImotBase(id, base);
        number = ImotNumber::ImotNumberToStr(base);
      }
      shapes.insert(number + (pg->Get_IsFormed() ? " " : " unformed ") +
                    std::to_string(static_cast<long>(pg->Get_Area())));
    }
    return shapes;
  }
  // The numbers of the layer's register, each once.
  std::multiset<std::string> Register(int lid) {
    std::multiset<std::string> numbers;
    db::Query q(Cadastre(lid).Database, "SELECT EKNM, IDENTM, IDENTI, IDENTN, IDENTA FROM IMOTI");
    q.open();
    for (bool row = q.first(); row; row = q.next()) {
      TSDImotBaseData n;
      n.eknm = static_cast<int>(q.field(0).asInt());
      n.identm = static_cast<int>(q.field(1).asInt());
      n.identi = static_cast<int>(q.field(2).asInt());
      n.identn = static_cast<int>(q.field(3).asInt());
      n.identa = static_cast<int>(q.field(4).asInt());
      numbers.insert(ImotNumber::ImotNumberToStr(n));
    }
    return numbers;
  }
  // "old -> new type" of every HISTORY row of the layer, by the numbers of the two properties.
  std::multiset<std::string> History(int lid) {
    std::multiset<std::string> rows;
    db::Query q(Cadastre(lid).Database, "SELECT IMOT_ID2, IMOT_ID1, HISTYPE FROM HISTORY");
    q.open();
    for (bool row = q.first(); row; row = q.next()) {
      const auto text = [&](int column) {
        TSDImotBaseData n;
        try {
          Cadastre(lid).Imoti().GetImotBase(static_cast<std::int32_t>(q.field(column).asInt()), n);
        } catch (const std::exception&) {
          return "#" + q.field(column).asString();
        }
        return ImotNumber::ImotNumberToStr(n);
      };
      rows.insert(text(0) + " -> " + text(1) + " " + q.field(2).asString());
    }
    return rows;
  }
  std::int32_t ImotId(int lid, int district, int property) {
    std::int32_t id = 0;
    Cadastre(lid).Imoti().FindImotByNumber(Land(district, property), id);
    return id;
  }
  // Everything the user was told, through the prompts and in boxes, one text a line.
  std::string Told() const {
    std::string all;
    for (const ScriptedPrompts::Told& t : prompts_.told) all += t.text + "\n";
    for (const std::string& m : messages_) all += m + "\n";
    return all;
  }
  void Select(TLayer& layer, int kind, int info) {
    selection_.Add(THilightPrimInfo(layer.LID, kind, info), selection_color::kHighlight, true);
  }

  CMapDocument* doc_ = nullptr;
  TLayer* target_ = nullptr;
  TLayer* project_ = nullptr;
  ScriptedPrompts prompts_;
  CountingOwner owner_;
  CSelectedPrims selection_{&owner_};
};

}  // namespace edit_test
