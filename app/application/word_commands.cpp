// The Word reports: the submenu of the templates that fit the current layer, and the run of the
// dialog a template names, lent the map while it asks for it. The benchmark card stays open between
// runs and works on the drawings layer alone, in a redaction, until it is closed.
#include <QAction>
#include <QMenu>

#include <algorithm>

#include "app/application/main_wnd.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/map_view_commands.h"
#include "app/gui/shell/shell_windows.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_pg.h"
#include "utils/message_box.h"

namespace {

using namespace MessageBoxes;

// The Visible and Selectable flags of every layer, two per layer in list order.
std::vector<bool> LayerViewFlags(const TMap& map) {
  std::vector<bool> flags;
  const TLayers& layers = *map.Layers;
  for (int i = 0; i < layers.Count(); ++i) {
    flags.push_back(layers.Item(i)->Visible != 0);
    flags.push_back(layers.Item(i)->Selectable != 0);
  }
  return flags;
}

void SetLayerViewFlags(TMap& map, const std::vector<bool>& flags) {
  const TLayers& layers = *map.Layers;
  for (int i = 0; i < layers.Count() && 2 * static_cast<std::size_t>(i) + 1 < flags.size(); ++i) {
    layers.Item(i)->Visible = flags[2 * i];
    layers.Item(i)->Selectable = flags[2 * i + 1];
  }
}

// Only the layer of that LID is shown and selectable.
void ShowOnlyLayer(TMap& map, int lid) {
  const TLayers& layers = *map.Layers;
  for (int i = 0; i < layers.Count(); ++i) {
    TLayerItem* item = layers.Item(i);
    item->Visible = item->Selectable = item->LID == lid ? 1 : 0;
  }
}

// The current layer alone shown while it lives; the flags come back also on an exception.
class CurrentLayerAlone {
public:
  CurrentLayerAlone(TMap& map, int lid) : map_(map), saved_(LayerViewFlags(map)) { ShowOnlyLayer(map, lid); }
  ~CurrentLayerAlone() { SetLayerViewFlags(map_, saved_); }
  CurrentLayerAlone(const CurrentLayerAlone&) = delete;
  CurrentLayerAlone& operator=(const CurrentLayerAlone&) = delete;

private:
  TMap& map_;
  std::vector<bool> saved_;
};

bool IsFormedPolygon(TLayer& layer, int info) {
  TPrimitivePG* polygons = layer.Get_PG();
  return polygons->FindRecord(info) && polygons->Get_IsFormed();
}

}  // namespace

void TMainWnd::FillWordMenu() {
  wordMenu_->clear();
  wordTemplates_.clear();
  // The templates come with the Word reports; until then the submenu stays empty without a box.
  if (!Document || !Document->CurrentLayer || !windows_.Has(Windows::kWordTemplates)) return;
  wordTemplates_ = *windows_.Open(Windows::kWordTemplates, *Document);
  const int lid = Document->CurrentLID();
  for (std::size_t i = 0; i < wordTemplates_.size(); ++i) {
    const std::vector<int>& layers = wordTemplates_[i].layers;
    if (std::find(layers.begin(), layers.end(), lid) == layers.end()) continue;
    QAction* item = wordMenu_->addAction(QString::fromStdString(wordTemplates_[i].name));
    if (wordTemplates_[i].unusable) {
      item->setEnabled(false);
      continue;
    }
    connect(item, &QAction::triggered, this, [this, i] { RunCommand([this, i] { RunWordReport(i); }); });
  }
}

void TMainWnd::RunWordReport(std::size_t templateIndex) {
  // The item was made from this list, which is refilled only when the menu opens again.
  const WordTemplate wordTemplate = wordTemplates_[templateIndex];
  const WordDialog kind = WordDialogOf(wordTemplate.dialogType);
  if (kind == WordDialog::kRepK) return RunBenchmarkCard(templateIndex);
  auto made = windows_.Open(Windows::kWordReport, static_cast<QWidget*>(this), kind, static_cast<int>(templateIndex),
                            *Document);
  if (!made || !*made) return;
  ReportDialog& dialog = **made;
  switch (kind) {
    case WordDialog::kTrasK:
      dialog.Execute(0);
      RedrawActiveMapView();
      return;
    case WordDialog::kTrgo: return RunWindowReport(dialog, wordTemplate);
    case WordDialog::kApart: {
      CurrentLayerAlone shown(Document->Map, Document->CurrentLID());
      return RunPolygonReport(dialog, wordTemplate);
    }
    default: return RunPolygonReport(dialog, wordTemplate);
  }
}

void TMainWnd::RunPolygonReport(ReportDialog& dialog, const WordTemplate& wordTemplate) {
  while (dialog.Execute(0) == ReportDialog::kWantsMap) {
    MapViewCommands* view = ActiveOrNewMapCommands();
    if (!view) return;
    const std::optional<int> info =
        view->InputPrimitive(prim_kind::Polygon, wordTemplate.polygonType, wordTemplate.hint);
    if (!info) continue;
    if (IsFormedPolygon(*Document->CurrentLayer, *info)) {
      dialog.SetLastPrimitive(*info);
    } else {
      Show("Избраният имот е неформиран контур.", "", MB_OK);
    }
  }
}

void TMainWnd::RunWindowReport(ReportDialog& dialog, const WordTemplate& wordTemplate) {
  while (dialog.Execute(0) == ReportDialog::kWantsMap) {
    MapViewCommands* view = ActiveOrNewMapCommands();
    if (!view) return;
    TUWindow window{};
    const bool given = view->InputWindow(wordTemplate.hint, window);
    dialog.SetLastWindow(given ? &window : nullptr);
  }
}

void TMainWnd::RunBenchmarkCard(std::size_t templateIndex) {
  if (!RepKarnetWordDlg) {
    if (InRedaction()) {
      Show("Моля първо завършете текущите редакции", "", MB_OK);
      return;
    }
    // The card's layer is internal: it is made without asking when the map has none yet.
    Document->GetLayer(kDrawingsLid, true);
    auto made = windows_.Open(Windows::kWordReport, static_cast<QWidget*>(this), WordDialog::kRepK,
                              static_cast<int>(templateIndex), *Document);
    if (!made || !*made) return;
    RepKarnetWordDlg = std::move(*made);
  }
  const int result = RepKarnetWordDlg->Execute(0);
  RedrawActiveMapView();
  if (result == 0) return CloseBenchmarkCard();
  if (result == ReportDialog::kWantsMap) PrepareMapForBenchmarkCard();
}

void TMainWnd::CloseBenchmarkCard() {
  // Released whatever the restoring below meets.
  const std::unique_ptr<ReportDialog> card = std::move(RepKarnetWordDlg);
  TMap& map = Document->Map;
  if (SavedLID != -1) {
    if (InRedaction() && Document->CurrentLID() == kDrawingsLid) Document->CancelRedaction();
    SetLayerViewFlags(map, SavedLayerFlags);
    Document->SetCurrentLayer(SavedLID, true);
    SavedLID = -1;
    SavedLayerFlags.clear();
  }
  // Only the card's own objects go: the user's drawings in the layer stay.
  const std::vector<MadeObject> made = card ? card->MadeObjects() : std::vector<MadeObject>{};
  if (made.empty()) return;
  try {
    if (TLayer* drawings = map.GetLayer(kDrawingsLid)) RemoveMadeObjects(*drawings, made, "Реперен карнет");
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
  }
  map.UpdateFilter(map.Get_FilterName());
}

void TMainWnd::PrepareMapForBenchmarkCard() {
  TMap& map = Document->Map;
  const bool firstRequest = SavedLID == -1;
  const std::vector<bool> flagsBefore = LayerViewFlags(map);
  const int lidBefore = Document->CurrentLID();
  bool redactionBegun = false;
  // Undone on a failure: a half-prepared card would leave the user's layers hidden. The filter is
  // stored last, so that a failure never leaves it stored with the card's flags. Only a redaction
  // this request began is cancelled: an earlier one holds the user's edits.
  auto undo = [&] {
    if (redactionBegun) Document->CancelRedaction();
    SetLayerViewFlags(map, flagsBefore);
    map.UpdateExtent(true);
    Document->SetCurrentLayer(lidBefore, true);
    if (firstRequest) {
      SavedLID = -1;
      SavedLayerFlags.clear();
    }
    SelectActiveFilter(true);
  };
  try {
    if (firstRequest) {
      SavedLayerFlags = flagsBefore;
      SavedLID = lidBefore;
    }
    ShowOnlyLayer(map, kDrawingsLid);
    if (TLayerItem* card = map.GetLayerItem(kDrawingsLid))
      if (TPrimitiveItem* labels = card->GetPrimitiveByType(prim_kind::Label)) labels->Visible = labels->Selectable = 1;
    map.UpdateExtent(true);
    // A layer that cannot be made current or edited was reported by the document.
    if (!Document->SetCurrentLayer(kDrawingsLid, true)) return undo();
    // A later request finds the card's redaction still open: it goes on in it.
    if (!InRedaction()) {
      if (!Document->BeginWholeLayerRedaction()) return undo();
      redactionBegun = true;
    }
    map.UpdateFilter(map.Get_FilterName());
    SelectActiveFilter(true);
  } catch (const std::exception& e) {
    undo();
    ShowErrorBox(e, kSeverityError);
  }
}
