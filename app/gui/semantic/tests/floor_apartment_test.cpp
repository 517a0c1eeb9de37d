// An apartment marker drawn into an opened floor scheme gets its unit through the cadastral-number
// dialog of the program: a new number makes the unit, a number that exists links the marker to it
// after the question, a cancel links nothing; the links stand after the redaction is applied.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/gui/semantic/cadastre/imot_sd_dlg.h"
#include "app/gui/semantic/tests/floors_window_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "shapecore/polygon_forming.h"

namespace floor_apartment_test {

using semwin_test::FloorsWindowTest;

TEST_F(FloorsWindowTest, AnApartmentMarkerIsNumberedThroughTheCadastralNumberDialog) {
  const std::int32_t floorId = AddFloor(building, 1, "Партер", 40000, true);
  TLayer* scheme = map->GetFloorsLayer(floorId);
  ASSERT_NE(scheme, nullptr);
  auto& object = map->CurrentRegister<CSDFloorsObject>();
  struct Case {
    const char* what;
    const char* unit;  // the number typed into the object's box; null cancels
    std::deque<int> answers;
    bool linked;
  };
  const Case cases[] = {
      {"a new unit", "4", {}, true},
      {"the same unit again, linked after the question", "4", {MessageBoxes::IDYES}, true},
      {"the same unit, the question refused", "4", {MessageBoxes::IDNO}, false},
      {"cancelled", nullptr, {}, false},
  };
  ASSERT_TRUE(map->BeginRedaction(floors_test::kArea));
  std::vector<std::pair<int, bool>> markers;
  std::int32_t unit = 0;
  double x = 2;
  for (const Case& c : cases) {
    answers_ = c.answers;
    int info = 0;
    const TUPoint inside{x, 5};
    x += 4;
    ASSERT_EQ(0, PG_Generate(scheme->Get_PG(), &info, floors_test::kApartmentClass, &inside,
                             CSDFloorsObject::kApartmentType));
    whenModal<TImotSDDlg>([&](TImotSDDlg* d) {
      if (!c.unit) return d->CancelBtn->click();
      const char* parts[] = {"1", "2", "3", c.unit};
      QLineEdit* boxes[] = {d->edRaion, d->edImot, d->edSgrada, d->edAp};
      for (int b = 0; b < 4; ++b)
        if (boxes[b]->isEnabled()) boxes[b]->setText(parts[b]);
      d->OKBtn->click();
    });
    EXPECT_EQ(object.CreateDataForPrimitive(scheme->Get_PG()), c.linked) << c.what;
    if (c.linked && !unit) unit = object.GetApartment(info);
    EXPECT_EQ(object.GetApartment(info), c.linked ? unit : 0) << c.what;
    markers.push_back({info, c.linked});
  }
  EXPECT_NE(unit, 0);
  std::int32_t found = 0;
  EXPECT_TRUE(Cadaster().Imoti().FindImotByNumber(floors_test::Number(1, 2, 3, 4), found));
  EXPECT_EQ(found, unit);
  ASSERT_TRUE(map->ApplyRedaction());
  for (const auto& [info, linked] : markers) EXPECT_EQ(object.GetApartment(info) == unit, linked) << info;
}

}  // namespace floor_apartment_test
