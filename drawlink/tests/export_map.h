// A map folder for the export's tests: two layers with chains, texts, labels, symbols and geodetic
// points, a class of chains hidden by the view filter and the symbols' bundles; every DXF written
// is read back by ezdxf.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <numbers>
#include <string>
#include <vector>

#include "layerstore/tests/map_fixture.h"
#include "platform/docx/tests/independent_reader.h"
#include "viewkit/bundle_records.h"
#include "viewkit/bundles.h"

namespace drawlink {

inline constexpr int kCadastreLid = 5, kBordersLid = 3;
// Chains of this class are hidden by the view filter.
inline constexpr int kHiddenClass = 9;

class ExportMapFixture : public map_test::MapFixture {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "drawlink_export_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }

  void SetUp() override {
    MapFixture::SetUp();
    static const TUserObjectPrms classes[] = {
        {1, 1, 0, "", 0, 0, 0, "Ограда"},  {1, kHiddenClass, 0, "Скрита", 0, 0, 0, "Скрита"},
        {5, 2, 0, "", 0, 0, 0, "Улица"},   {6, 3, 0, "", 0, 0, 0, "Репер"},
        {4, 4, 2, "", 0, 0, 0, "Знак"},    {1, 7, 0, "", 0, 0, 0, "Граница"},
        {1, 3, 0, "", 0, 0, 0, "Вътрешна"}};
    MakeLayer(folder_ + "000/", int(std::size(classes)), classes);
    MakeLayer(folder_ + "001/", int(std::size(classes)), classes);
    ASSERT_TRUE(map_->AddLayer(kCadastreLid, "Кадастър", folder_ + "000"));
    ASSERT_TRUE(map_->AddLayer(kBordersLid, "Граници", folder_ + "001"));
    // Symbol view index 2: code 500 is font 2's 'W', code 32 font 0's 'A'.
    int index = 0;
    const TSymbolBundle symbol{2.0, 2, {500, 32, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i) bundles_.AddBundleRepr(BundleKind::kSymbols, symbol, index);
    map_->Bundles = &bundles_;
    FillCadastre(*map_->GetLayer(kCadastreLid));
    map_test::Fill(*map_->GetLayer(kBordersLid), [](map_test::Maker& m) {
      m.Chain({{100, 100}, {100, 110}}, 7);
      m.Chain({{110, 100}, {110, 110}}, 3);
      m.Chain({{120, 100}, {120, 110}}, 7);
    });
    TPrimitiveItem* chains = map_->GetPrim(map_->GetLayer(kCadastreLid), 1);
    chains->UOMask = std::make_unique<TBits>(kHiddenClass + 1, false);
    (*chains->UOMask)[kHiddenClass] = true;
  }

  static void FillCadastre(TLayer& layer) {
    map_test::Fill(layer, [&layer](map_test::Maker& m) {
      m.Chain({{10, 10}, {20, 10}, {20, 20}}, 1);
      m.Chain({{30, 30}, {40, 30}, {40, 40}, {30, 30}}, 1);
      m.Chain({{50, 50}, {60, 60}}, kHiddenClass);
      auto* tx = static_cast<TPrimitiveTX*>(layer.Get_Prim(5));
      tx->InsertRecord();
      tx->Set_Pos({15, 25});
      tx->Set_UserIndex(2);
      tx->Set_Text("Улица Витоша");
      tx->Set_Rot(std::numbers::pi / 2);
      tx->Set_Align(0x66);
      tx->Set_Window(map_test::Square({15, 25}));
      tx->PostRecord(true, true);
      auto* lb = static_cast<TPrimitiveTX*>(layer.Get_Prim(0));
      lb->InsertRecord();
      lb->Set_Pos({25, 15});
      lb->Set_ConObjType(1);
      lb->Set_ConObjInfo(1);
      lb->Set_LabelUsrIndex(3);
      lb->Set_Text("12;abc");
      lb->Set_Window(map_test::Square({25, 15}));
      lb->PostRecord(true, true);
      auto* gs = static_cast<TPrimitiveGS*>(layer.Get_Prim(6));
      gs->InsertRecord();
      gs->Set_Pos({35, 35});
      gs->Set_Height(512.25);
      gs->Set_UserIndex(3);
      gs->Set_Window({35, 35, 35, 35});
      gs->PostRecord(true, true);
      auto* sb = static_cast<TPrimitiveSB*>(layer.Get_Prim(4));
      sb->InsertRecord();
      sb->Set_Pos({45, 45});
      sb->Set_UserIndex(4);
      sb->Set_Align(0xCC);
      sb->Set_Window(map_test::Square({45, 45}));
      sb->PostRecord(true, true);
    });
  }

  // ezdxf's lines of a file: its entities, or with head its layers and styles too; the audit must
  // find nothing.
  static std::vector<std::string> Read(const std::filesystem::path& file, bool head = false) {
    std::vector<std::string> out;
    for (const std::string& line : runReader(EZDXF_DUMP_SCRIPT, file)) {
      EXPECT_NE(line.rfind("AUDIT", 0), 0u) << line;
      const bool header = line.rfind("CODEPAGE|", 0) == 0 || line.rfind("EXT", 0) == 0 ||
                          line.rfind("LAYER|", 0) == 0 || line.rfind("STYLE|", 0) == 0;
      if (head || !header) out.push_back(line);
    }
    return out;
  }

  TBundles bundles_;
};

}  // namespace drawlink
