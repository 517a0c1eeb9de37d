// The cadastre's windows over a real map made by the main window in a scratch folder: the
// program's cadastre forms registered, the window opened from its command, and what the tests
// read of it.
#pragma once

#include <QStringList>
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "app/core/document/layer_kind_table.h"
#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/gui/semantic/cadastre/cadastre_forms.h"
#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"
#include "app/tests/shell/main_wnd_fixture.h"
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
  static QString ActiveTab(const TSemanticDataViewWnd& window) {
    return window.Pages->tabText(window.Pages->currentIndex());
  }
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
  // A data window over the layer `lid`, opened by `open` when `isOpen` says it is not, stays through
  // a redaction begun and cancelled and closes on an applied one and on another current layer.
  void ExpectClosingOnRedactionAndLayer(CMapDocument& map, int lid, const std::function<void()>& open,
                                        const std::function<bool()>& isOpen) {
    struct Case {
      const char* what;
      std::function<void()> step;
      bool closes;
    };
    const Case cases[] = {
        {"a redaction begun",
         [&] {
           ASSERT_TRUE(map.BeginRedaction({0, 0, 100, 100}));
         },
         false},
        {"and cancelled", [&] { ASSERT_TRUE(map.CancelRedaction()); }, false},
        {"a redaction applied",
         [&] {
           ASSERT_TRUE(map.BeginRedaction({0, 0, 100, 100}));
           ASSERT_TRUE(map.ApplyRedaction());
         },
         true},
        {"another current layer", [&] { ASSERT_TRUE(map.SetCurrentLayer(kCadastreLid, true)); }, true},
    };
    for (const Case& c : cases) {
      ASSERT_TRUE(map.SetCurrentLayer(lid, true));
      if (!isOpen()) open();
      ASSERT_TRUE(isOpen()) << c.what;
      c.step();
      Settle();
      EXPECT_EQ(!isOpen(), c.closes) << c.what;
      if (isOpen()) {
        EXPECT_EQ(manager_->Views.size(), 1u) << c.what;
      }
    }
  }
  CSDCadaster& Cadaster() { return *manager_->Document->RegisterOf<CSDCadaster>(kCadastreLid); }
  void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  TCadastreForms forms_;
};

}  // namespace semwin_test
