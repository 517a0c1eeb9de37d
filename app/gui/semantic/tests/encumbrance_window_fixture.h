// The cadastre window over a real map opened by the main window with its application map view:
// three property polygons in the cadastre layer (and one polygon without a property), the
// cadastre's forms registered, and what the restriction, easement and point tests read and write
// of the registers.
#pragma once

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <string>

#include "app/application/app_map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/gui/semantic/cadastre/cadastre_forms.h"
#include "app/gui/semantic/cadastre/encumbrance_controls.h"
#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"
#include "app/gui/views/tests/map_view_fixture.h"
#include "formkit/clf_selector.h"
#include "formkit/tests/typing.h"
#include "layerstore/primitive_pg.h"
#include "platform/db/query.h"
#include "shapecore/polygon_forming.h"

namespace semwin_test {

// Puts the cadastre window on top of a real map. SetUp draws four polygons, gives properties to
// the first three and hands the registered forms to the document; TearDown takes the forms away
// again. Tests seed rows through the Add helpers, which write to the registers of the cadastre
// layer, and check the outcome with counts on the same database. Open, Choose, Type and Select
// drive the window through the action, the boxes and the view's selection. Polygons and properties
// share an index: imoti_[i] lies on polygons_[i] for i below 3.
class EncumbranceWindowTest : public map_view_test::MapViewTest {
protected:
  static constexpr int kClass = 1;
  static constexpr int kDistrict = 7;

  void SetUp() override {
    MapViewTest::SetUp();
    RegisterCadastreWindows(windows_, *manager_, forms_);
    // The document is given the address of the fixture's own member, so TearDown has to reset it
    // to null before the fixture goes away.
    program()->SetCadastreWindows(&forms_);
    TLayer& layer = *Map().CurrentLayer;
    layer.BeginRedaction(TLayer::WindToQuad({-100000, -100000, 100000, 100000}), "");
    for (int i = 0; i < 4; ++i) {
      polygons_[i] = shell_test::PlacePolygon(layer, Corner(i), 60, 60, kClass, CadastrePrimitive::kLand);
      ASSERT_EQ(0, PG_Forming(layer.Get_PG(), polygons_[i]));
    }
    layer.ApplyRedaction();
    // Runs only after ApplyRedaction, when the polygons are in the layer. The numbers become 10,
    // 11 and 12 in district 7.
    for (int i = 0; i < 3; ++i) imoti_[i] = AddImot(polygons_[i], kDistrict, 10 + i);
    Settle();
  }
  void TearDown() override {
    if (Panel().Locator) Panel().Locator->Stop();
    program()->SetCadastreWindows(nullptr);
    MapViewTest::TearDown();
    // deleteLater only posts an event, so the deletes still pending are carried out here; the null
    // receiver takes in the objects of the whole application.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  _CAppMapDocument* program() { return dynamic_cast<_CAppMapDocument*>(&Map()); }
  // Squares of 60 start 100 apart, which leaves a gap of 40: for i = 1 the square runs from x =
  // 220 to 280 and its centre is at 250.
  static TUPoint Corner(int i) { return {120.0 + 100 * i, 120}; }
  static TUPoint Centre(int i) { return {150.0 + 100 * i, 150}; }
  CSDCadaster& Cadaster() { return *Map().RegisterOf<CSDCadaster>(kCadastreLid); }

  std::int32_t AddImot(int polygon, int district, int property, int building = 0) {
    TSDImotCommonData data;
    data.eknm = Map().EKNM;
    data.identm = district;
    data.identi = property;
    data.identn = building;
    return Cadaster().Imoti().AddImot(data, polygon);
  }
  std::int32_t AddDoc(const std::string& number) {
    TSDDocData doc;
    doc.doctype = 1;
    doc.docnum = number;
    doc.docdate = 40000;
    doc.comment = "пазен";
    doc.eknm = Map().EKNM;
    return Cadaster().Docs().AddDoc(doc);
  }
  // A nonzero enddoc also ends the record 100 after its registration, so a regdate of 40000 gives
  // an enddate of 40100. With enddoc 0 the end date is left unset.
  std::int32_t AddOgr(std::int32_t imot, int type, double regdate, std::int32_t regdoc, std::int32_t enddoc = 0) {
    TSDOgrData ogr;
    ogr.imot_id = imot;
    ogr.ogrtype.Set(type);
    ogr.regdate.Set(regdate);
    ogr.regdoc = regdoc;
    ogr.enddoc = enddoc;
    ogr.status.Set(0);
    if (enddoc != 0) ogr.enddate.Set(regdate + 100);
    return Cadaster().Ogr().AddOgr(ogr);
  }
  long long Count(const std::string& sql) {
    db::Query q(Cadaster().Database, sql);
    q.open();
    return q.field(0).asInt();
  }
  long long Rows(const char* table) { return Count(std::string("SELECT COUNT(*) FROM ") + table); }

  // The window as the user opens it from the main window.
  TSemanticDataViewWnd* Open() {
    Act("acNewSDView")->trigger();
    // ASSERT_NE cannot stand in a function that returns a value, so a missing window is reported
    // here and the caller still gets null.
    EXPECT_NE(SemanticDataViewWnd, nullptr);
    if (SemanticDataViewWnd) SemanticDataViewWnd->show();
    return SemanticDataViewWnd;
  }
  static QString ActiveTab(const TSemanticDataViewWnd& window) {
    return window.Pages->tabText(window.Pages->currentIndex());
  }
  // Types the classifier number into the selector and confirms it, as a user does.
  static void Choose(TClfSelector* selector, int number) {
    selector->NumberBox()->clear();
    QTest::keyClicks(selector->NumberBox(), QString::number(number));
    QTest::keyClick(selector->NumberBox(), Qt::Key_Return);
  }
  static void Type(QLineEdit* edit, const QString& text) {
    edit->clear();
    typeText(edit, text);
  }
  void Select(std::initializer_list<THilightPrimInfo> entries) {
    view_->Selection().Clear();
    for (const THilightPrimInfo& entry : entries) view_->Selection().Add(entry, selection_color::kHighlight, true);
  }
  THilightPrimInfo PolygonEntry(int i) const {
    return THilightPrimInfo(kCadastreLid, prim_kind::Polygon, polygons_[i]);
  }

  TCadastreForms forms_;
  std::array<int, 4> polygons_{};  // the last has no property
  std::array<std::int32_t, 3> imoti_{};
};

}  // namespace semwin_test
