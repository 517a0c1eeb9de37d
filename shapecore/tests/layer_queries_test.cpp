// Layer queries of the engine on a map layer with classes: the view index of labels and texts, the
// snapshot of a label, the memory functions, and the queries on a layer that no map holds.
#include <gtest/gtest.h>

#include "layerstore/tests/map_fixture.h"
#include "shapecore/layer_queries.h"
#include "shapecore/primitive_info.h"

namespace layer_queries_test {

constexpr int kClass = 7;

class LayerQueriesTest : public map_test::MapFixture {
protected:
  void SetUp() override {
    MapFixture::SetUp();
    const TUserObjectPrms classes[] = {
        {5, kClass, 33, "T7", 0, 0, 0, "текст"},
        {0, kClass, 44, "L7", 0, 0, 0, "етикет"},
        {1, kClass, 55, "C7", 0, 0, 0, "линия"},
    };
    map_->AddLayer(1, "Слой", MakeLayer(folder_ + "layer/", 3, classes));
    map_->Save(folder_);
    map_->Open(folder_, 0);
    layer_ = map_->GetLayer(1);
  }

  // A row of primitive type 0 (label of the given label type) or 5 (text) of the class.
  int Make(int type, int labelType) {
    int info = 0;
    map_test::Fill(*layer_, [&](map_test::Maker&) {
      auto* tx = static_cast<TPrimitiveTX*>(layer_->Get_Prim(type));
      tx->InsertRecord();
      const TUPoint at{100, 100};
      tx->Set_Pos(at);
      if (type == 0) {
        tx->Set_ConObjType(1);
        tx->Set_ConObjInfo(1);
        tx->Set_LabelType(labelType);
      }
      tx->Set_UserIndex(kClass);
      tx->Set_Text("надпис");
      tx->Set_Window(map_test::Square(at));
      info = tx->Get_Info();
      tx->PostRecord(true, true);
    });
    return info;
  }

  TLayer* layer_ = nullptr;
};

TEST_F(LayerQueriesTest, AFreeLabelTakesTheViewIndexOfATextOfItsClass) {
  struct Case {
    const char* name;
    int type, labelType, viewIndex;
  } cases[] = {
      {"free label", 0, 255, 33},
      {"generated label", 0, 1, 44},
      {"text", 5, 0, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int info = Make(c.type, c.labelType);
    TPrimitive* cursor = layer_->Get_Prim(c.type);
    ASSERT_TRUE(cursor->FindRecord(info));
    EXPECT_EQ(c.viewIndex, GetViewIndex(cursor));
    const PrimitiveInfo snapshot(cursor);
    EXPECT_EQ(c.type, snapshot.Kind);
    EXPECT_EQ(info, snapshot.Info);
    EXPECT_EQ(1, snapshot.LayerID);
    EXPECT_EQ(kClass, snapshot.UserIndex);
  }
}

TEST_F(LayerQueriesTest, ALayerOutsideAMapHasNoFilterAndNoCacheToClear) {
  const std::string path = MakeLayer(root_.string() + "/alone/");
  TLayer alone(path.c_str(), 0);
  EXPECT_EQ(nullptr, GetPrimitiveFilter(&alone, 1));
  EXPECT_EQ(0, ClearCache(&alone, 1));
  EXPECT_EQ(1000.0, GetLayerScale(alone.Get_CH()));
  EXPECT_EQ(&alone, GetLayer(alone.Get_CH()));
}

TEST(EngineMemory, FreeReleasesTheBlockAndClearsThePointer) {
  void* block = NX_malloc(64);
  ASSERT_NE(nullptr, block);
  static_cast<char*>(block)[63] = 1;
  NX_free(&block);
  EXPECT_EQ(nullptr, block);
  NX_free(&block);
  EXPECT_EQ(nullptr, NX_malloc(-1));
  PrimitiveFree(nullptr);
}

}  // namespace layer_queries_test
