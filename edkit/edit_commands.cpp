// Delete, delete in a window, undo and information.
#include "edkit/edit_commands.h"

#include <QLabel>
#include <memory>

#include "edkit/delete_prims_dlg.h"
#include "edkit/edit_frame.h"
#include "edkit/edkit_strings.h"
#include "edkit/info_dlg.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_class.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/user_objects.h"
#include "shapecore/picking.h"
#include "viewkit/panel_wst.h"

using namespace edit_frame;

namespace {

// Deletes one listed entry: its window is drawn anew from the emptied cache. An entry whose row is
// gone by now is passed over.
void DeleteEntry(TPanelWst& panel, TLayer& layer, const TPrimInfo& entry, const TBeforeDelete& beforeDelete) {
  // Get_Prim gives the layer's object for that kind, and FindRecord puts it on the entry's row;
  // the calls below work on that current row.
  TPrimitive* prim = layer.Get_Prim(entry.Kind);
  if (!prim || !prim->FindRecord(entry.Info)) return;
  // The window is read while the row still exists, since it is needed after the deletion to know
  // what to redraw.
  const TUWindow window = prim->Get_Window();
  const int code = DeletePrimitive(prim, beforeDelete);
  // On a refusal the code is shown and nothing is redrawn.
  if (code != 0) {
    ShowCode(code);
    return;
  }
  // The cache is emptied before the window is invalidated; otherwise the redraw could bring the
  // deleted object back from it.
  if (layer.Map) layer.Map->ClearCache(prim);
  panel.InvalidateUWindow(window);
  panel.UpdateInvalidUWindows();
}

// The list of one pick, shown until the user stops or nothing is left.
void DeleteFromList(TPanelWst& panel, TLayer& layer, const TPrimInfoArr& hits, const TBeforeDelete& beforeDelete,
                    const TPrimitiveNotify& onSelect, const TPrimitiveNumber& numberText) {
  // The dialog is released through deleteLater, so Qt destroys it from the event loop and not in
  // the middle of its own event handling.
  std::unique_ptr<TDeletePrimsDlg, void (*)(TDeletePrimsDlg*)> dialog(new TDeletePrimsDlg(nullptr, &layer),
                                                                      [](TDeletePrimsDlg* d) { d->deleteLater(); });
  dialog->OnSelectPrim = onSelect;
  dialog->OnGetPrimNumber = numberText;
  dialog->SetPrims(hits);
  // -1 tells the first Execute that no entry has gone yet. Later rounds pass the index just
  // deleted.
  int removed = -1;
  for (;;) {
    const int answer = dialog->Execute(removed);
    // This answer is tested before the sign and before any use of the answer as an index, because
    // it doesn't stand for an entry.
    if (answer == TDeletePrimsDlg::kAllResult) {
      for (const TPrimInfo& entry : dialog->Prims()) DeleteEntry(panel, layer, entry, beforeDelete);
      return;
    }
    if (answer < 0) return;
    DeleteEntry(panel, layer, dialog->Prims()[answer], beforeDelete);
    removed = answer;
  }
}

// The type line of the information form: chains and polygons name their type.
QString TypeName(int type) {
  static const struct {
    int type;
    int text;
  } kTypes[] = {
      {1, edkit_string::kTypeLowLevel},        {2, edkit_string::kTypeCadastralUnit},
      {3, edkit_string::kTypeQuarter},         {4, edkit_string::kTypeSettlement},
      {254, edkit_string::kTypeFreeWithNodes}, {255, edkit_string::kTypeFreeWithoutNodes},
  };
  // A type outside the table gives an empty text, not an error.
  for (const auto& t : kTypes)
    if (t.type == type) return edkit_string::Text(t.text);
  return QString();
}

void FillInfo(TInfoDlg& dialog, TMap& map, TPrimitive& prim) {
  TLayer* layer = prim.Layer;
  const int kind = prim.Get_PrimitiveType();
  dialog.lbLayer->setText(QString::fromStdString(map.GetLayerName(layer)));
  dialog.lbPrimitive->setText(QString::fromStdString(Get_PrimitiveName(kind)));
  // The class table may be absent, or have no row for this kind and user index. Either way the
  // class line is emptied, since the form is reused and would otherwise show the name from the
  // previous pick.
  TUserObjects* classes = layer->Get_UO();
  const bool named = classes && classes->FindRecord(kind, prim.Get_UserIndex());
  dialog.lbUserIndex->setText(named ? QString::fromStdString(classes->Get_Name()) : QString());
  dialog.lbInfo->setText(QString::asprintf("%d", prim.Get_Info()));
  // Only these two kinds carry a type. For the others the caption is disabled and the value
  // cleared, so no type is left over from an earlier pick.
  const bool typed = kind == prim_kind::Chain || kind == prim_kind::Polygon;
  dialog.lbsType->setEnabled(typed);
  if (!typed) {
    dialog.lbType->clear();
    return;
  }
  // The kind was checked above, so one of the two casts always fits.
  const int type = kind == prim_kind::Chain ? static_cast<TPrimitiveCH&>(prim).Get_ChainType()
                                            : static_cast<TPrimitivePG&>(prim).Get_PGType();
  dialog.lbType->setText(TypeName(type));
}

}  // namespace

void E_Delete(TPanelWst* panel, TLayer* layer, QMenu* menu, const TBeforeDelete& beforeDelete,
              const TPrimitiveNotify& onSelect, const TPrimitiveNumber& numberText) {
  Guarded(
      [&] {
        TDrawerScope drawer(*panel);
        // The pick tolerance is worked out once for the command and used for all the points asked
        // for.
        const double tolerance = PickTolerance(*panel);
        const QString prompt = edkit_string::Text(edkit_string::kDelete);
        TUPoint point{};
        // The command goes on from point to point until AskPoint gives no more. A click that hits
        // nothing just asks again.
        while (AskPoint(*panel, menu, prompt, point)) {
          TPrimitive* prim = nullptr;
          TPrimInfoArr hits;
          if (edit_frame::PickBackward(layer, &point, tolerance, &prim, &hits) != 0 || hits.Count() == 0) continue;
          DeleteFromList(*panel, *layer, hits, beforeDelete, onSelect, numberText);
        }
        return 0;
      },
      kFailedResult);
}

void E_QuadDelete(TPanelWst* panel, TLayer* layer, QMenu* menu, const TBeforeDelete& beforeDelete) {
  // WindowCommand supplies the window. The drawer is opened inside the callback, so it lasts only
  // as long as the deletion itself.
  WindowCommand(*panel, *layer, menu, edkit_string::kQuadDelete, [&](TUWindow& window) {
    TDrawerScope drawer(*panel);
    return QuadDeletePrimitive(layer, &window, beforeDelete);
  });
}

void E_Undo(TPanelWst* panel, TLayer* layer) {
  // Without an undo record the command ends here, with no redraw.
  if (!layer->HaveUndoRec()) return;
  Guarded(
      [&] {
        layer->UndoUpdate();
        // An undo has no single window to repaint, so the layer's cache is cleared and the view
        // redrawn.
        ClearAndRedraw(*panel, *layer);
        return 0;
      },
      kFailedResult);
}

void E_PrimitiveInfo(TPanelWst* panel, TLayer* layer, QMenu* menu) {
  TMap* map = layer->Map;
  // The search goes through the layers of the map, so without a map there is nothing to look in.
  if (!map) return;
  // One form serves the whole command and is filled again for each hit.
  auto dialog = std::make_unique<TInfoDlg>(panel);
  {
    // This inner block ends the drawer before the map's tables are closed below.
    TDrawerScope drawer(*panel);
    Guarded(
        [&] {
          const double tolerance = PickTolerance(*panel);
          TUPoint point{};
          while (AskPoint(*panel, menu, QString(), point)) {
            TPrimitive* prim = nullptr;
            // Unlike E_Delete, which picks in its own layer, this searches the map's whole list of
            // layers. FillInfo therefore takes the layer from the object found.
            if (FindBackward(map->Layers.get(), &point, tolerance, &prim, nullptr) != 0 || !prim) continue;
            FillInfo(*dialog, *map, *prim);
            // The form is modal, so the next point is asked for after it has been closed.
            dialog->exec();
          }
          return 0;
        },
        kFailedResult);
  }
  try {
    map->ClosePrimTables(false);
  } catch (...) {
    // A failure while closing the tables at the end changes nothing the user could act on.
  }
}
