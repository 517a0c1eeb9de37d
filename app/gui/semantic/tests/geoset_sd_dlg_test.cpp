// The geodetic-point dialog in the program: the new-point mode from the cadastre's hook for a new
// point, the edit mode as the editor the view's semantic-data tool shows for a picked point, the
// record round trip in each mode, a point without a record, a duplicate number and a layer
// without a database.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>

#include "app/gui/semantic/common/geoset_sd_dlg.h"
#include "app/gui/semantic/tests/encumbrance_window_fixture.h"
#include "app/gui/semantic/tests/named_controls.h"
#include "app/gui/views/semantic_data_tools.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/primitive_gs.h"
#include "utils/calendar.h"

namespace geoset_sd_dlg_test {

using semwin_test::EncumbranceWindowTest;

// A way of stabilisation the shipped classifier does not list, as an import may bring it.
constexpr std::int32_t kUnlistedWay = 9876;

// The day of 1 January of the year, as the register holds a year of construction.
double FirstOfYear(int year) { return static_cast<double>(calendar::DayOfDate({year, 1, 1})); }

constexpr int kWorkingPoint = 2;  // "Точка от работната геодезическа основа"
constexpr TUPoint kPointAt{550, 550};

class GeosetDlgTest : public EncumbranceWindowTest {
protected:
  void SetUp() override {
    EncumbranceWindowTest::SetUp();
    TLayer& layer = *Map().CurrentLayer;
    layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
    point_ = shell_test::PlacePoint(layer, kPointAt, kWorkingPoint, 612.345);
    far_ = shell_test::PlacePoint(layer, {8000000.5, 4600000.25}, kWorkingPoint, 0);
    layer.ApplyRedaction();
    Settle();
  }
  CadastrePrimitive Point(int info) const {
    CadastrePrimitive p;
    p.kind = prim_kind::GeoPoint;
    p.info = info;
    p.userIndex = kWorkingPoint;
    return p;
  }
  static void Fill(TGeosetSDDlg& d, const char* number, const char* year, const char* mx) {
    Type(semwin_test::Named<QLineEdit>(d, "edNomer"), number);
    Type(semwin_test::Named<QLineEdit>(d, "edPostr"), year);
    Type(semwin_test::Named<QLineEdit>(d, "ebTochnostX"), mx);
    Type(semwin_test::Named<QLineEdit>(d, "ebTochnostY"), "");
    Type(semwin_test::Named<QLineEdit>(d, "ebTochnostH"), "0.5");
    Type(semwin_test::Named<QLineEdit>(d, "ebOldNum"), "стар 1");
    Type(semwin_test::Named<QLineEdit>(d, "edDescr"), "на ъгъла");
    semwin_test::Named<QCheckBox>(d, "chIzravnena")->setChecked(true);
    Choose(semwin_test::Named<TClfSelector>(d, "csStabilizirane"), 2);
  }
  int point_ = 0, far_ = 0;
};

TEST_F(GeosetDlgTest, TheNewPointDialogOfTheHookAddsTheRecordAndADuplicateKeepsIt) {
  struct Case {
    const char* name;
    const char* number;
    const char* year;
    bool added;
    const char* said;
  } cases[] = {
      {"a year that is no number keeps the dialog", "T1", "19x5", false, nullptr},
      {"added", "T1", "1985", true, nullptr},
      {"the number of another point", "T1", "", false, TGeosetSDDlg::kDuplicate},
  };
  int info = point_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.said) info = far_;
    bool focusOnNumber = false, stayed = false;
    whenModal<TGeosetSDDlg>([&](TGeosetSDDlg* d) {
      EXPECT_TRUE(d->OKBtn->isVisible());
      EXPECT_FALSE(d->SaveBtn->isVisible());
      Fill(*d, c.number, c.year, "0.0125");
      QTest::mouseClick(d->OKBtn, Qt::LeftButton);
      stayed = d->isVisible();
      focusOnNumber = semwin_test::Named<QLineEdit>(*d, "edNomer")->hasFocus();
      if (stayed) d->reject();
    });
    messages_.clear();
    const bool made = Cadaster().CreateData(Point(info));
    EXPECT_EQ(made, c.added);
    EXPECT_EQ(stayed, !c.added);
    if (c.said) {
      EXPECT_TRUE(Said(c.said));
      EXPECT_TRUE(focusOnNumber);
    }
  }
  std::int32_t id = 0;
  ASSERT_TRUE(Cadaster().Geosets().FindGeosetByGrId(point_, id));
  TSDGeosetData stored;
  ASSERT_TRUE(Cadaster().Geosets().GetGeoset(id, stored));
  EXPECT_EQ(stored.nomer, "T1");
  EXPECT_EQ(stored.postr, FirstOfYear(1985));
  EXPECT_EQ(stored.mx.Value(), 0.0125);
  EXPECT_TRUE(stored.my.IsEmpty());
  EXPECT_EQ(stored.mh.Value(), 0.5);
  EXPECT_EQ(stored.mst.Value(), 2);
  EXPECT_TRUE(stored.msg.IsEmpty());
  EXPECT_TRUE(stored.izravnena);
  EXPECT_FALSE(stored.cen);
  EXPECT_EQ(stored.ono, "стар 1");
  EXPECT_EQ(stored.descr, "на ъгъла");
  EXPECT_FALSE(Cadaster().Geosets().FindGeosetByGrId(far_, id)) << "the duplicate left no record";
}

TEST_F(GeosetDlgTest, TheEditorOfThePickedPointShowsItsRecordFromItsLayerAndSavesIt) {
  TSDGeosetData record;
  record.nomer = "R7";
  record.postr = FirstOfYear(1990) + 73;  // 15 March 1990
  record.mx.Set(0.0125);
  record.msg.Set(1);
  record.mst.Set(kUnlistedWay);
  const std::int32_t id = Cadaster().Geosets().AddGeoset(record, point_);
  TSDGeosetData other;
  other.nomer = "R8";
  Cadaster().Geosets().AddGeoset(other, far_);

  CPrimSemanticDataTool& tool = view_->SemanticDataTool();
  view_->Action("acSemanticData")->trigger();
  const QPoint at = Device(kPointAt);
  QTest::mouseMove(&Panel(), at + QPoint(1, 1));
  QTest::mouseMove(&Panel(), at);
  QTest::mouseClick(&Panel(), Qt::LeftButton, Qt::NoModifier, at);
  Settle();
  auto* editor = dynamic_cast<TGeosetSDDlg*>(tool.EditorForm());
  ASSERT_NE(editor, nullptr) << "the point's editor beside the map";
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(editor->SaveBtn->isVisible());
  EXPECT_FALSE(editor->OKBtn->isVisible());
  EXPECT_EQ(editor->RecordId(), id);
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*editor, "edNomer")->text(), "R7");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*editor, "edPostr")->text(), "1990");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*editor, "ebTochnostX")->text(), "0.013");
  EXPECT_EQ(semwin_test::Named<QLineEdit>(*editor, "ebTochnostY")->text(), "");
  // The rows of the coordinates and of the precisions are each titled at their left.
  for (const auto& [title, box] : {std::pair{"Координати:", editor->ebX},
                                   std::pair{"Точност:", semwin_test::Named<QLineEdit>(*editor, "ebTochnostX")}}) {
    QLabel* label = nullptr;
    for (QLabel* l : editor->findChildren<QLabel*>())
      if (l->text() == title) label = l;
    ASSERT_NE(label, nullptr) << title;
    EXPECT_TRUE(label->isVisible()) << title;
    const QRect labelRect(label->mapTo(editor, QPoint(0, 0)), label->size());
    const QRect boxRect(box->mapTo(editor, QPoint(0, 0)), box->size());
    EXPECT_LT(labelRect.right(), boxRect.left()) << title;
    EXPECT_TRUE(labelRect.top() < boxRect.bottom() && boxRect.top() < labelRect.bottom()) << title << " on its row";
  }
  EXPECT_EQ(encumbrance::SelectedNumber(semwin_test::Named<TClfSelector>(*editor, "csSignalizirane")), 1);
  EXPECT_EQ(semwin_test::Named<TClfSelector>(*editor, "csStabilizirane")->GetSelectedClfData(), nullptr);
  EXPECT_EQ(editor->ebX->text(), "550.000");
  EXPECT_EQ(editor->ebH->text(), "612.345");
  EXPECT_EQ(editor->ebType->text(), "Точка от работната геодезическа основа");

  // Saved with the description changed alone: what the fields cannot show (the day in the year, a
  // precision below the millimetre, a way the classifier does not list) stays as stored.
  Type(semwin_test::Named<QLineEdit>(*editor, "edDescr"), "ново описание");
  QTest::mouseClick(editor->SaveBtn, Qt::LeftButton);
  TSDGeosetData stored;
  ASSERT_TRUE(Cadaster().Geosets().GetGeoset(id, stored));
  EXPECT_EQ(stored.descr, "ново описание");
  EXPECT_EQ(stored.postr, record.postr);
  EXPECT_EQ(stored.mx.Value(), 0.0125);
  EXPECT_EQ(stored.mst.Value(), kUnlistedWay);
  EXPECT_EQ(stored.msg.Value(), 1);
  // Typed over, the year becomes 1 January of it and the precision what was typed.
  Type(semwin_test::Named<QLineEdit>(*editor, "edPostr"), "1991");
  Type(semwin_test::Named<QLineEdit>(*editor, "ebTochnostX"), "0.014");
  QTest::mouseClick(editor->SaveBtn, Qt::LeftButton);
  ASSERT_TRUE(Cadaster().Geosets().GetGeoset(id, stored));
  EXPECT_EQ(stored.postr, FirstOfYear(1991));
  EXPECT_EQ(stored.mx.Value(), 0.014);
  EXPECT_EQ(stored.mst.Value(), kUnlistedWay);
  // A duplicate number is refused with the focus on it.
  Type(semwin_test::Named<QLineEdit>(*editor, "edNomer"), "R8");
  messages_.clear();
  QTest::mouseClick(editor->SaveBtn, Qt::LeftButton);
  EXPECT_TRUE(Said(TGeosetSDDlg::kDuplicate));
  EXPECT_TRUE(editor->isVisible());
  ASSERT_TRUE(Cadaster().Geosets().GetGeoset(id, stored));
  EXPECT_EQ(stored.nomer, "R7");

  // The far point in the same editor: X is the northing.
  QWidget* same = forms_.GeosetEditor(Cadaster(), Point(far_), kCadastreLid, editor);
  EXPECT_EQ(same, editor) << "the editor is reused";
  EXPECT_EQ(editor->ebX->text(), "4600000.250");
  EXPECT_EQ(editor->ebY->text(), "8000000.500");
  QTest::keyClick(&Panel(), Qt::Key_Escape);
  Settle();
}

TEST_F(GeosetDlgTest, APointWithoutARecordShowsLockedFieldsAndALayerWithoutADatabaseMakesNothing) {
  TSDGeosetData record;
  record.nomer = "R1";
  Cadaster().Geosets().AddGeoset(record, far_);
  TGeosetSDDlg editor(nullptr, true, kCadastreLid, Map());
  editor.SetPrimitive(Point(far_));
  EXPECT_EQ(semwin_test::Named<QLineEdit>(editor, "edNomer")->text(), "R1");
  editor.SetPrimitive(Point(point_));
  for (QLineEdit* edit :
       {semwin_test::Named<QLineEdit>(editor, "edNomer"), semwin_test::Named<QLineEdit>(editor, "edPostr"),
        semwin_test::Named<QLineEdit>(editor, "ebTochnostX"), editor.ebX, editor.ebType})
    EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  EXPECT_FALSE(semwin_test::Named<QLineEdit>(editor, "edNomer")->isEnabled());
  EXPECT_FALSE(editor.SaveBtn->isEnabled());
  EXPECT_EQ(semwin_test::Named<TClfSelector>(editor, "csSignalizirane")->GetSelectedClfData(), nullptr);

  TGeosetSDDlg drawings(nullptr, false, kDrawingsLid, Map());
  EXPECT_FALSE(drawings.HasDatabase());
  drawings.SetPrimitive(Point(point_));
  QTest::mouseClick(drawings.OKBtn, Qt::LeftButton);
  EXPECT_EQ(drawings.result(), QDialog::Accepted);
  EXPECT_FALSE(drawings.Added()) << "no record made is not reported as made";
  // The hook's dialog for such a layer: "OK" closes it and no data are reported made.
  bool shown = false;
  whenModal<TGeosetSDDlg>([&](TGeosetSDDlg* d) {
    shown = true;
    QTest::mouseClick(d->OKBtn, Qt::LeftButton);
  });
  EXPECT_FALSE(forms_.EnterGeoset(Cadaster(), Point(point_), kDrawingsLid));
  EXPECT_TRUE(shown);
  // The regulation plan's points are kept by its own database.
  ASSERT_NE(Map().GetLayer(kRegulationLid, true), nullptr);
  EXPECT_TRUE(TGeosetSDDlg(nullptr, false, kRegulationLid, Map()).HasDatabase());
  // A cadastre layer whose database is missing or not a cadastre's cannot have the dialog.
  std::unique_ptr<CSDBase> kept = Map().SetRegister(kProjectCadastreLid, nullptr);
  EXPECT_EQ(shell_test::ThrownText([&] { TGeosetSDDlg(nullptr, false, kProjectCadastreLid, Map()); }),
            "Невалиден обект за семантични данни.");
  Map().SetRegister(kProjectCadastreLid, std::move(kept));
}

}  // namespace geoset_sd_dlg_test
