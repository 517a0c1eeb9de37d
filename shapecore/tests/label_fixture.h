// A map with one layer of every kind table in national grid coordinates inside an open redaction,
// classes that ask for labels with the label classes they use, a label-text handler whose texts a
// test sets per label type, and an extent drawer whose text outlines grow with the text.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "layerstore/extent_drawer.h"
#include "layerstore/tests/map_fixture.h"
#include "platform/db/query.h"
#include "shapecore/labels.h"
#include "viewkit/bundles.h"

namespace label_test {

using engine_test::P;
using engine_test::X0;
using engine_test::Y0;

// Chain classes: labels 1 and 3; none; a class missing from the layer. Polygon class 1 and
// geodetic-point class 1: label 1.
inline constexpr int kLabelled = 1, kPlain = 2, kUnknown = 9;
// Label types and the fields of the label classes of chain labels 1 and 3.
inline constexpr int kType1 = 10, kType3 = 11;
inline constexpr int kStyle1 = 7, kStyle3 = 8, kGroup1 = 4, kCode1 = 3;
// Twice the layer's distance tolerance: the step of the placement around an anchor.
inline constexpr double kStep = 2 * engine_test::kEps;

// Text outlines one map unit high and one unit wide per byte of the text, times the factor.
class TTextLengthDrawer : public TExtentDrawer {
public:
  double Factor = 3;
  double Get_ScaleFactor() override { return Factor; }
  void CalculateSymbolExtentPoints(TBundles*, int, int, int, double, const TUPoint& p, double,
                                   TLocalArray<PlanePnt_st, 0>& points) override {
    drawer_extent::Square(p, points);
  }
  void CalculateTextExtentPoints(TBundles*, int, int, double factor, const TUPoint& p, double,
                                 const std::string& text,
                                 TLocalArray<PlanePnt_st, 0>& points) override {
    const double w = factor * static_cast<double>(text.size()), h = factor;
    points.SetCount(0);
    for (const PlanePnt_st q :
         {PlanePnt_st{p.x, p.y}, PlanePnt_st{p.x + w, p.y}, PlanePnt_st{p.x + w, p.y + h},
          PlanePnt_st{p.x, p.y + h}, PlanePnt_st{p.x, p.y}})
      points.Add(q);
  }
  void CalculateImageXExtentPoints(int, int, const TUPoint& p, double, int, double,
                                   TLocalArray<PlanePnt_st, 0>& points) override {
    drawer_extent::Square(p, points);
  }
};

// A label row as stored.
struct TLabelRow {
  int Info, OwnerKind, OwnerInfo, Type, Style, Class, Decoration, OwnerUser, Align;
  TUPoint Pos;
  double Rot;
  std::string Text;
  TQuadWindow Quad;
};

// What the handler was offered for one label.
struct TOffer {
  int Type;
  TUPoint Anchor;
  unsigned Style;
  int Align, Decoration;
  double Rot;
};

class LabelFixture : public map_test::MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    const TUserObjectPrms classes[] = {
        {1, kLabelled, 0, "1", 0, 0, 0b101, "линия с етикети"},
        {1, kPlain, 0, "2", 0, 0, 0, "линия"},
        {3, 1, 0, "1", 0, 0, 0b1, "парцел"},
        {0, LB_InternalInd(1, 1), kStyle1, "3", 0, kGroup1, kType1, "етикет 1"},
        {0, LB_InternalInd(1, 3), kStyle3, "3x", 0, 0, kType3, "етикет 3"},
        {0, LB_InternalInd(3, 1), kStyle1, "", 0, 0, kType1, "номер"},
        {6, 1, 0, "1", 0, 0, 0b1, "точка"},
        {0, LB_InternalInd(6, 1), kStyle1, "", 0, 0, kType1, "номер на точка"},
    };
    const std::string path =
        MakeLayer(folder_ + "layer/", static_cast<int>(std::size(classes)), classes);
    map_->AddLayer(1, "Слой", path);
    map_->Save(folder_);
    map_->Open(folder_, 0);
    layer_ = map_->GetLayer(1);
    layer_->BeginRedaction(kQuad, "");
    texts_ = {{kType1, "едно"}, {kType3, "три"}};
    map_->OnGenLBString = [this](TPrimitive* owner, unsigned char type, TUPoint& anchor,
                                 unsigned& style, unsigned char& align, double& rot,
                                 unsigned char& decoration, std::string& text) {
      offers_.push_back({type, anchor, style, align, decoration, rot});
      const std::string& t = texts_[type];
      text = t.empty() ? t : t + " " + std::to_string(owner->Get_Info());
      // Everything but the text and rotation is of no use to the engine's placement.
      anchor = {0, 0};
      align = 77;
      rot = 0.5;
    };
  }

  void UseDrawer() {
    map_->Drawer = &drawer_;
    map_->Bundles = &bundles_;
  }

  TPrimitiveCH* Ch() { return layer_->Get_CH(); }
  TPrimitiveTX* Lb() { return static_cast<TPrimitiveTX*>(layer_->Get_Prim(0)); }

  // Generates a line of the class; the Infos of its chains.
  std::vector<std::uint32_t> Gen(const std::vector<PlanePnt_st>& pts, int userIndex = kLabelled) {
    std::uint32_t* out = nullptr;
    std::int32_t n = 0;
    EXPECT_EQ(0,
              CH_Generate(Ch(), static_cast<std::int16_t>(userIndex), 1, pts.data(), nullptr,
                          static_cast<int>(pts.size()), true, false, engine_test::kEps, &out, &n));
    std::vector<std::uint32_t> made(out, out + n);
    delete[] out;
    return made;
  }

  // A polygon marker of class 1 (no labels yet), positioned.
  TPrimitivePG* Polygon(TUPoint at) {
    TPrimitivePG* pg = layer_->Get_PG();
    pg->InsertRecord();
    const int info = pg->Get_Info();
    pg->Set_Pos(at);
    pg->Set_UserIndex(1);
    pg->Set_Window({at.x, at.y, at.x, at.y});
    pg->PostRecord(true, true);
    EXPECT_TRUE(pg->FindRecord(info));
    return pg;
  }

  // The owner's eight words.
  std::vector<int> Words(TPrimitive* owner, int info) {
    TLocalArray<unsigned int, 0> list;
    EXPECT_EQ(0, GetLBs(owner, info, &list));
    return {list.begin(), list.end()};
  }

  bool HasLabel(int info) { return Lb()->FindRecord(info); }

  TLabelRow Label(int info) {
    TPrimitiveTX* lb = Lb();
    EXPECT_TRUE(lb->FindRecord(info));
    return {info,
            lb->Get_ConObjType(),
            lb->Get_ConObjInfo(),
            lb->Get_LabelType(),
            lb->Get_UserIndex(),
            lb->Get_LabelUsrIndex(),
            lb->Get_TextDecoration(),
            lb->Get_ConObjUsrIndex(),
            lb->Get_Align(),
            lb->Get_Pos(),
            lb->Get_Rot(),
            lb->Get_Text(),
            lb->Get_PrimKey()};
  }

  // Every live label row of the session.
  std::vector<TLabelRow> Labels() {
    std::vector<int> infos;
    TPrimitiveTX* lb = Lb();
    for (bool hit = lb->FindFirst(kWorld, 0, nullptr); hit; hit = lb->FindNext())
      infos.push_back(lb->Get_Info());
    std::vector<TLabelRow> rows;
    for (int info : infos) rows.push_back(Label(info));
    return rows;
  }

  // Every stored row of the tables that labels touch, for exact before/after comparisons.
  engine_test::TStored Stored() {
    return engine_test::StoredRows(*layer_, {"CH", "ND", "PG", "TX"});
  }

  // Rows stored for one Info of the text table (a rewritten row leaves its taken original).
  int TextRows(int info) {
    db::Query q(layer_->Get_Database(),
                "SELECT COUNT(*) FROM TX WHERE Info = " + std::to_string(info));
    q.open();
    return static_cast<int>(q.field(0).asInt());
  }

  static constexpr TQuadWindow kQuad{static_cast<int>(X0) - 1000, static_cast<int>(Y0) - 1000,
                                     static_cast<int>(X0) + 1000, static_cast<int>(Y0) + 1000};
  static constexpr TUWindow kWorld{X0 - 1000, Y0 - 1000, X0 + 1000, Y0 + 1000};

  TLayer* layer_ = nullptr;
  std::map<int, std::string> texts_;
  std::vector<TOffer> offers_;
  TTextLengthDrawer drawer_;
  TBundles bundles_;
};

}  // namespace label_test
