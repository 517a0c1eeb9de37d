// The sketch of a self-contained object over a real map with a floor scheme of a building whose
// apartment polygon is linked to a unit of the cadastre, the template built beside the program and
// the document read back with python-docx: the object's and its building's numbers, the free
// fields, the owners with the ownership option; the dialog's search through the scheme, its
// refusals and a pick of a polygon linked to no unit.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "app/core/semantic/floors/sd_floors.h"
#include "app/core/semantic/floors/sd_floors_object.h"
#include "app/gui/reports/word/apart_dialog.h"
#include "app/gui/reports/word/apart_document.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "formkit/word_report.h"
#include "shapecore/polygon_edit.h"

namespace apart_test {

using calendar::DayOfDate;
using reports_test::Has;
using reports_test::kNow;
using reports_test::Lines;

class ApartTest : public reports_test::SketchTest {
protected:
  void SetUp() override {
    SketchTest::SetUp();
    UseTemplates({"apart"});
  }
  std::unique_ptr<TRepWordApartDlg> Dialog() {
    auto dialog = std::make_unique<TRepWordApartDlg>(nullptr, 0, Services());
    dialog->Now = [] { return kNow; };
    return dialog;
  }
};

TEST_F(ApartTest, TheDocumentHoldsTheObjectItsBuildingAndItsOwners) {
  Scheme();
  auto dialog = Dialog();
  EXPECT_EQ(dialog->windowTitle().toStdString(), "Скица на самостоятелен обект");
  dialog->UserFields().item(0, 1)->setText("15.06.2026");
  dialog->UserFields().item(1, 1)->setText("0012");  // an "a" field: the integer, no offset
  dialog->UserFields().item(2, 1)->setText("не се пише");
  const Lines lines = Printed(*dialog, "502.123.1.7");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(lines[0], "P:СКИЦА № 12 на самостоятелен обект 502.123.1.7");
  EXPECT_EQ(lines[1], "P:Издадена на 15.06.2026");
  EXPECT_EQ(lines[2], "P:Село, община Община Тест, област Област Тест, ЕКАТТЕ 01234");
  EXPECT_EQ(lines[3], "P:В сграда 502.123.1, в поземлен имот 502.123");
  EXPECT_EQ(lines[4], "P:Район 502, имот 123, сграда 1, обект 7");
  EXPECT_EQ(lines[6], "P:Стар идентификатор: стар 7");
  EXPECT_EQ(lines[7], "P:Площ по документ: 64.5 кв.м, предназначение: Жилище, апартамент");
  // Ownership rights only by default.
  const Lines rows = linesOf(lines, "ROW:");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1],
            "Елена Собственик Физическо лице   | 7501016666 |    | (1) Собственост | 1/3 | "
            "Нотариален акт № 51 т. III д.   рег.   кн.   от 01.01.2025 | Служба по вписванията");
  EXPECT_EQ(linesOf(lines, "PICTURE:"), Lines{"5760000:4320000"});
  // Every right with the option off.
  std::filesystem::remove_all(reports_);
  dialog->chkOnlySobstvenost->setChecked(false);
  dialog->UserFields().item(1, 1)->setText("12a");
  const Lines all = Printed(*dialog, "502.123.1.7");
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0], "P:СКИЦА № 12a на самостоятелен обект 502.123.1.7");
  const Lines allRows = linesOf(all, "ROW:");
  ASSERT_EQ(allRows.size(), 3u);
  EXPECT_EQ(allRows[2].rfind("Петко Наемател Физическо лице   | 8501017777 |    | (3) Право на ползване", 0), 0u);
  // A purpose the classifier lacks is written as its code; an empty "a" field blanks its bookmark.
  TSDImotApData unit;
  Cad().Imoti().GetImotAp(unit_, unit);
  unit.prednaz = 999;
  Cad().Imoti().EditImotAp(unit_, unit, false);
  std::filesystem::remove_all(reports_);
  dialog->UserFields().item(1, 1)->setText("");
  const Lines invalid = Printed(*dialog, "502.123.1.7");
  ASSERT_GT(invalid.size(), 7u);
  EXPECT_EQ(invalid[0], "P:СКИЦА №   на самостоятелен обект 502.123.1.7");
  EXPECT_EQ(invalid[7], "P:Площ по документ: 64.5 кв.м, предназначение: 999");
}

TEST_F(ApartTest, APolygonLinkedToNoObjectEndsTheFillingNamingIt) {
  Scheme();
  TWTReport report;
  report.IgnoreMissing = true;
  ASSERT_TRUE(report.LoadTemplate(templates_ / "apart.docx"));
  const int unlinked = apartment_ + 1000;
  try {
    FillApartBookmarks(report, {*doc_, Floors(), Services(), unlinked, true, kNow});
    ADD_FAILURE() << "filled";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Полигон " + std::to_string(unlinked) + " не е свързан със самостоятелен обект.");
  }
}

TEST_F(ApartTest, TheSearchGoesThroughTheSchemeAndRefusesWhatItDoesNotHold) {
  Scheme();
  struct Case {
    const char* typed;
    const char* message;  // empty: found
  };
  const Case cases[] = {
      {"502.123.1.7", ""},
      {"502", "Некоректен номер на имот"},
      {"502.123.1.7a", "Некоректен номер на имот"},
      {"502.123.1.8", "Имотът не е намерен"},
      // The land property is in the cadastre but not in this scheme.
      {"502.123", "Обектът няма полигон в тази етажна схема."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto dialog = Dialog();
    ExpectSearch(*dialog, c.typed, c.message);
    // The polygon of the scheme, not the GR_ID of the unit's row.
    if (dialog->Found()) {
      EXPECT_EQ(dialog->PickedPolygon(), apartment_);
    }
  }
}

void WhenShown(const std::function<void()>& step) { QTimer::singleShot(0, step); }

// The pick of a polygon linked to no unit leaves nothing to print.
TEST_F(ApartTest, APickShowsTheObjectAndAPickOfAnUnlinkedPolygonEmptiesIt) {
  Scheme();
  auto dialog = Dialog();
  bool printable = true;
  WhenShown([&] {
    printable = dialog->PrintButton().isEnabled();
    EXPECT_EQ(dialog->GroupBox3->title().toStdString(), "Имот");
    EXPECT_TRUE(dialog->chkOnlySobstvenost->isChecked());
    EXPECT_FALSE(dialog->cbCustomColor->isEnabled());
    dialog->PickButton().click();
  });
  ASSERT_EQ(dialog->Execute(0), ReportDialog::kWantsMap);
  EXPECT_FALSE(printable);
  dialog->SetLastPrimitive(apartment_);
  WhenShown([&] {
    printable = dialog->PrintButton().isEnabled();
    EXPECT_EQ(dialog->edImotNomer->text().toStdString(), "502.123.1.7");
    dialog->PickButton().click();
  });
  ASSERT_EQ(dialog->Execute(0), ReportDialog::kWantsMap);
  EXPECT_TRUE(printable);
  dialog->SetLastPrimitive(apartment_ + 1000);
  WhenShown([&] {
    printable = dialog->PrintButton().isEnabled();
    EXPECT_TRUE(dialog->edImotNomer->text().isEmpty());
    EXPECT_TRUE(dialog->edImotAddr->text().isEmpty());
    dialog->CloseButton().click();
  });
  EXPECT_EQ(dialog->Execute(0), 0);
  EXPECT_FALSE(printable);
  EXPECT_EQ(messages_, Lines{"Избраният полигон не е свързан със самостоятелен обект."});
}

}  // namespace apart_test
