// The administrative numbers of "Команди" on a real map: polygons placed in a redaction, the
// properties bound to them, the command run inside the user's redaction and then in one of its own.
#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <cstdio>

#include "app/core/document/map_document.h"
#include "app/gui/semantic/cadastre/admin_numbers.h"
#include "app/gui/semantic/tests/prava_sheets_fixture.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/texts.h"

namespace admin_numbers_test {

using Rows = std::vector<std::string>;

class AdminNumbersTest : public semwin_test::PravaSheetsTest {
protected:
  TLayer& Layer() { return *manager_->Document->GetLayer(kCadastreLid, true); }
  // The texts of the class, as "text@x,y", in order.
  Rows Texts() {
    auto& tx = static_cast<TPrimitiveTX&>(*Layer().Get_Prim(prim_kind::Text));
    Rows texts;
    TFind find;
    char buffer[64];
    for (bool hit = find.FindFirst(&tx, {-1e6, -1e6, 1e6, 1e6}, 0, nullptr); hit; hit = find.FindNext()) {
      int info = 0, userIndex = 0;
      TUPoint at{};
      double rotation = 0;
      std::uint8_t alignment = 0;
      if (TX_GetPrms2(&tx, &info, &userIndex, &at, &rotation, &alignment, buffer, sizeof buffer) != 0) continue;
      if (userIndex != sdcmd::kAdminNumberClass) continue;
      char place[64];
      std::snprintf(place, sizeof place, "@%.1f,%.1f a%d", at.x, at.y, alignment);
      texts.push_back(buffer + std::string(place));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  void Bind(std::int32_t imot, int grId, const char* addrnum) {
    semantic::execSql(*Cadaster().Database, "UPDATE IMOTI SET GR_ID = :g, ADDRNUM = :a WHERE ID = :i",
                      {{"g", grId}, {"a", addrnum ? db::Value(addrnum) : db::Value()}, {"i", imot}});
  }
  void Run() {
    messages_.clear();
    answers_ = {MessageBoxes::IDYES};
    window->findChild<QAction*>("acAdminNom")->trigger();
  }
};

TEST_F(AdminNumbersTest, LandWithANumberInsideTheRedactionGetsOneTextAndOnlyOne) {
  CMapDocument& map = *manager_->Document;
  ASSERT_TRUE(map.BeginRedaction({0, 0, 3000, 3000}));
  const int inside = shell_test::PlacePolygon(Layer(), {100, 100}, 20, 30, 0, CadastrePrimitive::kLand);
  const int noNumber = shell_test::PlacePolygon(Layer(), {300, 100}, 20, 30, 0, CadastrePrimitive::kLand);
  const int ofBuilding = shell_test::PlacePolygon(Layer(), {500, 100}, 10, 10, 0, CadastrePrimitive::kBuilding);
  const int far = shell_test::PlacePolygon(Layer(), {2000, 2000}, 20, 30, 0, CadastrePrimitive::kLand);
  ASSERT_TRUE(map.ApplyRedaction());
  Settle();
  const std::int32_t farLand = AddImot(12, 400, 0), bare = AddImot(12, 401, 0);
  Bind(land, inside, "5");
  Bind(bare, noNumber, nullptr);
  Bind(building, ofBuilding, "7");
  Bind(farLand, far, "9");
  window = Open();

  // In the user's redaction: the polygon outside its quad is left, and the redaction stays open.
  ASSERT_TRUE(map.BeginRedaction({0, 0, 1000, 1000}));
  Run();
  EXPECT_EQ(messages_, Rows{"Създаване на надписи за административни номера ?"});
  EXPECT_EQ(Texts(), Rows{"5@110.5,115.5 a12"});
  EXPECT_TRUE(Layer().Get_InRedaction());
  ASSERT_TRUE(map.ApplyRedaction());
  Settle();
  window = Open();

  // No redaction: the command's own over the layer, applied; the number made before stays single.
  Run();
  EXPECT_EQ(Texts(), (Rows{"5@110.5,115.5 a12", "9@2010.5,2015.5 a12"}));
  EXPECT_FALSE(Layer().Get_InRedaction());
  Run();
  EXPECT_EQ(Texts(), (Rows{"5@110.5,115.5 a12", "9@2010.5,2015.5 a12"})) << "a second run writes nothing twice";

  answers_ = {MessageBoxes::IDNO};
  window->findChild<QAction*>("acAdminNom")->trigger();
  EXPECT_EQ(Texts().size(), 2u);
}

TEST_F(AdminNumbersTest, ATextThatCannotBeMadeIsShownAndTheUsersRedactionStaysHis) {
  CMapDocument& map = *manager_->Document;
  ASSERT_TRUE(map.BeginRedaction({0, 0, 3000, 3000}));
  const int first = shell_test::PlacePolygon(Layer(), {100, 100}, 20, 30, 0, CadastrePrimitive::kLand);
  // The position point lies inside the quad, the text half a unit beyond it.
  const int edge = shell_test::PlacePolygon(Layer(), {999.6, 100}, 0.2, 30, 0, CadastrePrimitive::kLand);
  ASSERT_TRUE(map.ApplyRedaction());
  Settle();
  Bind(land, first, "5");
  Bind(AddImot(12, 400, 0), edge, "9");
  window = Open();

  // In the user's redaction the failure is shown and the redaction stays the user's.
  ASSERT_TRUE(map.BeginRedaction({0, 0, 1000, 1000}));
  Run();
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].rfind("Грешка при генериране на административни номера: ", 0), 0u) << messages_[1];
  EXPECT_TRUE(Layer().Get_InRedaction());
  ASSERT_TRUE(map.CancelRedaction());
  EXPECT_EQ(Texts(), Rows{});

  // In the command's own redaction a text the layer refuses to store: the failure is shown and the
  // redaction the command began is cancelled, nothing of it left.
  semantic::execSql(*Layer().Get_Database(), "CREATE TRIGGER refuse BEFORE INSERT ON " + db::tableNameOf("TX.db") +
                                                 " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
  Run();
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].rfind("Грешка при генериране на административни номера: ", 0), 0u) << messages_[1];
  EXPECT_FALSE(Layer().Get_InRedaction());
  EXPECT_EQ(Texts(), Rows{});
}

}  // namespace admin_numbers_test
