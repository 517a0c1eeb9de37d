// Redactions that the program's commands apply themselves, not the main window's "end of
// redaction": a copy of the selection into another layer from the map view, and "Карта > Импорт...",
// while the layer file of the layer they write fails at one write after another. Every failure is
// told; a copy whose rows stayed although the release of its session's slot failed says they are
// saved, and the next redaction of the layer ends without a word; an import names the slot among
// the failures that take it back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <cerrno>
#include <string>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/core/import/tests/import_test_support.h"
#include "app/gui/import/import_errors_dlg.h"
#include "app/gui/views/choose_layer_dlg.h"
#include "app/gui/views/map_view_wnd.h"
#include "formkit/tests/events_quiet.h"
#include "formkit/tests/message_box_answer.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "parcels_map_fixture.h"
#include "platform/filefaults/file_faults.h"
#include "shapecore/chain_generate.h"
#include "shapecore/selected_prims.h"

namespace release_told_test {

constexpr const char* kSaved = "Промените в слоя са записани, но сесията на редакцията не е освободена: ";

// The number of primitives of the table in the whole map.
int Count(TPrimitive* table) {
  TFind find;
  int count = 0;
  for (bool found = find.FindFirst(table, {-1e7, -1e7, 1e7, 1e7}, 0, nullptr); found; found = find.FindNext()) ++count;
  return count;
}

class ReleaseTold : public program_test::ParcelsMapTest {
protected:
  void TearDown() override {
    file_faults::watch({});
    ParcelsMapTest::TearDown();
  }

  // Only the layer file of that layer of the open map is counted and failed.
  void WatchLayerFile(int lid) {
    CMapDocument& map = *manager_->Document;
    const std::string file = map.GetLayer(lid, true)->Get_InfoFile().FileName();
    file_faults::watch(map.Path);
    file_faults::setFilter([file](const std::string& path) { return path == file; });
  }

  // A new line of the current layer selected alone and copied into the layer through the view's
  // command and the layer chooser, without the registers; the chains the target then holds.
  int CopyInto(TMapViewWnd& view, int lid) {
    TLayer& source = *manager_->Document->CurrentLayer;
    source.BeginRedaction(TLayer::WindToQuad({-1e6, -1e6, 1e6, 1e6}), "");
    // Inside the parcel, where the map's extent holds it.
    const double x = cad4_contour_map::Left(0) + 2 + 0.2 * lines_++, y = cad4_contour_map::Bottom(0) + 2;
    const PlanePnt_st points[] = {{x, y}, {x, y + 2}};
    std::uint32_t* made = nullptr;
    std::int32_t count = 0;
    EXPECT_EQ(
        CH_Generate(source.Get_CH(), 0, 2, points, nullptr, 2, true, true, source.Get_DistanceEps(), &made, &count), 0);
    EXPECT_EQ(count, 1);
    const int chain = count > 0 ? static_cast<int>(made[0]) : 0;
    delete[] made;
    EXPECT_EQ(source.ApplyRedaction(), "");
    view.Selection().Add(THilightPrimInfo(kCadastreLid, prim_kind::Chain, chain), selection_color::kHighlight, false);
    view.AcListUpdate();
    whenModal<TChooseLayerDlg>([lid](TChooseLayerDlg* chooser) {
      chooser->cbLayers->setCurrentIndex(chooser->cbLayers->findData(lid));
      chooser->CopySemDataCheckBox->setChecked(false);
      chooser->bnOK->click();
    });
    view.Action("acCopyToLayer")->trigger();
    widget_test::RunUntilQuiet();
    return Count(manager_->Document->GetLayer(lid, true)->Get_CH());
  }

  int lines_ = 0;
};

TEST_F(ReleaseTold, EveryFailedWriteOfTheTargetsLayerFileInACopyToALayerIsToldAndAKeptCopySaysItIsSaved) {
  OpenParcelsMap(1);
  CMapDocument& map = *manager_->Document;
  auto* view = dynamic_cast<TMapViewWnd*>(manager_->GetActiveMapView());
  ASSERT_NE(view, nullptr);
  TLayer& target = *map.GetLayer(kProjectCadastreLid, true);

  file_faults::Scope scope;
  WatchLayerFile(kProjectCadastreLid);
  file_faults::reset();
  messages_.clear();
  int chains = CopyInto(*view, kProjectCadastreLid);
  ASSERT_EQ(chains, 1);
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  const std::pair<file_faults::Calls, int> kinds[] = {
      {file_faults::Calls::Writes, file_faults::count(file_faults::Calls::Writes)},
      {file_faults::Calls::Syncs, file_faults::count(file_faults::Calls::Syncs)}};

  int kept = 0, refused = 0;
  for (const auto& [kind, calls] : kinds) {
    for (int n = 1; n <= calls; ++n) {
      SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + " of kind " +
                   std::to_string(static_cast<int>(kind)));
      messages_.clear();
      file_faults::arm(kind, n, EIO, false);
      const int now = CopyInto(*view, kProjectCadastreLid);
      const bool fired = file_faults::fired();
      file_faults::disarm();
      EXPECT_FALSE(target.Get_InRedaction());
      if (!fired) {
        EXPECT_EQ(now, chains + 1);
        EXPECT_TRUE(messages_.empty()) << messages_.front();
      } else if (now > chains) {
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_.front().rfind(kSaved, 0), 0u) << messages_.front();
        EXPECT_NE(messages_.front().find(target.Get_InfoFile().FileName()), std::string::npos) << messages_.front();
        ++kept;
      } else {
        EXPECT_FALSE(messages_.empty()) << "a copy that failed says so";
        ++refused;
      }
      chains = now;
    }
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(refused, 0);
  // The slot left behind is freed by the next redaction of the layer, which ends without a word.
  messages_.clear();
  EXPECT_EQ(CopyInto(*view, kProjectCadastreLid), chains + 1);
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(ReleaseTold, EveryFailedWriteOfTheLayerFileInAnImportIsToldAndAFailedReleaseNamesTheSlot) {
  const std::string file = (dir_ / "parcel.cad").string();
  cad4_contour_map::Write(file, 1);
  int maps = 0;
  // A new map of the file's settlement, open with its cadastre layer current.
  const auto fresh = [&] {
    OpenNewMap("Карта " + std::to_string(++maps));
    WatchLayerFile(kCadastreLid);
  };
  // The import with its errors list's lines; whether the parcel came in.
  std::vector<std::string> listed;
  const auto import = [&] {
    listed.clear();
    ImportDriver driver(file);
    driver.onErrors = [&](TImportErrorsDlg& errors) {
      for (int i = 0; i < errors.Lists.GraphErrors.Count(); ++i) listed.push_back(errors.Lists.GraphErrors[i].text);
    };
    Act("acImport")->trigger();
    widget_test::RunUntilQuiet();
    return import_test::One(manager_->Document->RegisterOf(kCadastreLid)->Database, "SELECT COUNT(*) FROM IMOTI") ==
           "1";
  };

  file_faults::Scope scope;
  fresh();
  file_faults::reset();
  messages_.clear();
  ASSERT_TRUE(import());
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  const int calls = file_faults::count(file_faults::Calls::Writes);
  const std::string slot = "Сесията на редакцията в слой " + std::to_string(kCadastreLid) + " не е освободена: ";

  // The import is whole or not at all, and says why when it is not; the release of a redaction's
  // slot that failed is named among its messages.
  int named = 0, refused = 0;
  for (int n = 1; n <= calls; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(calls));
    fresh();
    messages_.clear();
    file_faults::arm(file_faults::Calls::Writes, n, EIO, false);
    const bool in = import();
    const bool fired = file_faults::fired();
    file_faults::disarm();
    EXPECT_FALSE(manager_->Document->CurrentLayer->Get_InRedaction());
    if (!fired) continue;
    if (!in) {
      EXPECT_FALSE(messages_.empty() && listed.empty()) << "an import that failed says so";
      ++refused;
    }
    for (const std::string& m : messages_)
      if (m.rfind(slot, 0) == 0) {
        EXPECT_NE(m.find(manager_->Document->CurrentLayer->Get_InfoFile().FileName()), std::string::npos) << m;
        ++named;
      }
  }
  EXPECT_GT(named, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace release_told_test
