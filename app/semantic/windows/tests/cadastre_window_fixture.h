// The cadastre's windows over a real map made by the main window in a scratch folder: the
// program's cadastre forms registered, the window opened from its command, and what the tests
// read of it.
#pragma once

#include <QStringList>
#include <QTabWidget>

#include <cstdint>
#include <string>

#include "app/semantic/cadastre_primitive.h"
#include "app/semantic/cadastre_records.h"
#include "app/semantic/sd_cadaster.h"
#include "app/semantic/sd_persons.h"
#include "app/semantic/windows/cadastre_forms.h"
#include "app/semantic/windows/semantic_data_view_wnd.h"
#include "app/shell/document/layer_kind_table.h"
#include "app/shell/tests/main_wnd_fixture.h"
#include "layerstore/prim_kind.h"

namespace semwin_test {

class CadastreWindowTest : public shell_test::MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterCadastreWindows(windows_, *manager_, forms_);
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The window as the user opens it from the main window's command.
  TSemanticDataViewWnd* Open() {
    Act("acNewSDView")->trigger();
    EXPECT_NE(SemanticDataViewWnd, nullptr);
    return SemanticDataViewWnd;
  }
  static QStringList VisibleTabs(const TSemanticDataViewWnd& window) {
    QStringList tabs;
    for (int i = 0; i < window.Pages->count(); ++i)
      if (window.Pages->isTabVisible(i)) tabs << window.Pages->tabText(i);
    return tabs;
  }
  static QString ActiveTab(const TSemanticDataViewWnd& window) { return window.Pages->tabText(window.Pages->currentIndex()); }
  static QStringList Names(const TClfDataSet& set) {
    QStringList names;
    for (int i = 0; i < set.Count(); ++i) names << set.Entry(i)->Name;
    return names;
  }
  std::int32_t AddOwner(const std::string& number, const std::string& name) {
    TSDPersonData owner;
    owner.person = number;
    owner.name = name;
    owner.subtype = 1;
    return Cadaster().Persons().AddPerson(owner);
  }
  // A new polygon as the map document's hooks read it.
  static CadastrePrimitive Polygon(int type, int info) {
    CadastrePrimitive p;
    p.kind = prim_kind::Polygon;
    p.polygonType = type;
    p.info = info;
    return p;
  }
  CSDCadaster& Cadaster() { return *static_cast<CSDCadaster*>(manager_->Document->SDObjects[kCadastreLid].get()); }
  void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  TCadastreForms forms_;
};

}  // namespace semwin_test
