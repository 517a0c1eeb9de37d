// The geodetic-point dialog of the regulation plan: a point made on the regulation layer asks its
// record, and a point with a record gets its editor, both kept by the plan's own database.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "app/core/mapops/map_view_handlers.h"
#include "app/gui/semantic/common/geoset_sd_dlg.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/semantic/tests/regulation_window_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "formkit/tests/typing.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"

namespace regulation_geoset_test {

using semwin_test::RegulationWindowTest;

// Checks that points of the regulation layer get their records through the geodetic-point dialog.
// One test enters by the new-primitive hook, where the dialog is modal and its button decides
// whether a record is stored; the other asks EditorForm for a widget and saves from it. The Info
// of a point links the drawing to its record, so the helpers place a point, describe it or look up
// its number by that value.
constexpr int kPointClass = 2;

class RegulationGeosetTest : public RegulationWindowTest {
protected:
  // A point placed in the regulation layer's open redaction.
  int PlaceRegulationPoint(TUPoint at) {
    TLayer* layer = map->GetLayer(kRegulationLid, true);
    EXPECT_NE(layer, nullptr);
    // A missing layer gives 0 instead of a crash. The check above is an EXPECT because a gtest
    // ASSERT cannot be used in a function that returns a value.
    return layer ? shell_test::PlacePoint(*layer, at, kPointClass, 10.5) : 0;
  }
  TPrimitive* Points() { return map->GetLayer(kRegulationLid, true)->Get_Prim(prim_kind::GeoPoint); }
  static CadastrePrimitive Point(int info) {
    CadastrePrimitive p;
    p.kind = prim_kind::GeoPoint;
    p.info = info;
    p.userIndex = kPointClass;
    return p;
  }
  // No value means that the point has no record, which differs from a record with an empty number.
  std::optional<std::string> StoredNumber(int info) {
    std::int32_t id = 0;
    if (!Regulacia().Geosets().FindGeosetByGrId(info, id)) return std::nullopt;
    TSDGeosetData stored;
    EXPECT_TRUE(Regulacia().Geosets().GetGeoset(id, stored));
    return stored.nomer;
  }
};

TEST_F(RegulationGeosetTest, ANewPointOfTheRegulationLayerOpensTheDialogWhichSavesItsRecord) {
  struct Case {
    const char* name;
    const char* number;
    bool ok;
  } cases[] = {
      {"cancelled", "Р1", false},
      {"confirmed", "Р2", true},
  };
  ASSERT_TRUE(map->BeginRedaction({0, 0, 1000, 1000}));
  double x = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int info = PlaceRegulationPoint({x += 50, 100});
    // Stays false if the dialog never opens, so the check after the hook also proves that it did.
    bool newMode = false;
    whenModal<TGeosetSDDlg>([&](TGeosetSDDlg* d) {
      newMode = d->OKBtn->isVisible() && !d->SaveBtn->isVisible();
      // Cleared first, so a number already in the box cannot mix with the typed one.
      semwin_test::Named<QLineEdit>(*d, "edNomer")->clear();
      typeText(semwin_test::Named<QLineEdit>(*d, "edNomer"), c.number);
      QTest::mouseClick(c.ok ? d->OKBtn : d->CancelBtn, Qt::LeftButton);
    });
    // The map's new-primitive hook, as the new-point tool calls it on the point it made.
    EXPECT_EQ(OnNewPrimitiveData(*map, Points()), c.ok);
    EXPECT_TRUE(newMode) << "the dialog in its new-point mode";
    EXPECT_EQ(StoredNumber(info), c.ok ? std::optional<std::string>(c.number) : std::nullopt);
  }
  EXPECT_TRUE(map->ApplyRedaction());
}

TEST_F(RegulationGeosetTest, APointWithARecordGetsItsEditorWhichIsReusedForTheNextPoint) {
  ASSERT_TRUE(map->BeginRedaction({0, 0, 1000, 1000}));
  const int first = PlaceRegulationPoint({100, 100}), second = PlaceRegulationPoint({200, 100});
  ASSERT_TRUE(map->ApplyRedaction());
  for (const auto& [info, number] : {std::pair{first, "Р7"}, std::pair{second, "Р8"}}) {
    TSDGeosetData record;
    record.nomer = number;
    Regulacia().Geosets().AddGeoset(record, info);
  }
  // No earlier editor is passed, so a new one is made, and the test owns it.
  std::unique_ptr<QWidget> shown(Regulacia().EditorForm(Point(first), nullptr));
  auto* editor = dynamic_cast<TGeosetSDDlg*>(shown.get());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->HasDatabase());
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*editor, "edNomer")->text(), "Р7");
  // Point sets no coordinates, so this value has to come from the point placed at 100, 100.
  EXPECT_EQ(editor->ebX->text(), "100.000");

  EXPECT_EQ(Regulacia().EditorForm(Point(second), editor), editor) << "the editor is reused";
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*editor, "edNomer")->text(), "Р8");
  semwin_test::Named<QLineEdit>(*editor, "edDescr")->clear();
  typeText(semwin_test::Named<QLineEdit>(*editor, "edDescr"), "до оградата");
  QTest::mouseClick(editor->SaveBtn, Qt::LeftButton);
  std::int32_t id = 0;
  // Looked up by the second point: the reused editor must save to the record it shows now, not to
  // the one it opened with.
  ASSERT_TRUE(Regulacia().Geosets().FindGeosetByGrId(second, id));
  TSDGeosetData stored;
  ASSERT_TRUE(Regulacia().Geosets().GetGeoset(id, stored));
  EXPECT_EQ(stored.descr, "до оградата");
}

}  // namespace regulation_geoset_test
