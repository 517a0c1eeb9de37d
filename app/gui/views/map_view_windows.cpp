// The map views' windows in the shell's registry.
#include "app/gui/views/map_view_windows.h"

#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/shell_windows.h"
#include "app/gui/views/choose_layer_dlg.h"
#include "app/gui/views/intersect_view_wnd.h"
#include "app/gui/views/map_view_wnd.h"
#include "app/gui/views/raster_view_wnd.h"
#include "app/gui/views/theme_filter_dlg.h"
#include "edkit/dialogs/bundles_editor_dlg.h"
#include "edkit/dialogs/dlg_groups.h"
#include "edkit/edit_commands.h"
#include "layerstore/layer.h"

// Fills the shell's registry with callbacks that make map, raster and intersection views, run
// modal dialogs and undo a layer's last edit. Each entry is stored under a Windows key with its
// std::function type spelled out, which fixes the arguments and the result. Nothing opens here:
// the work happens when an entry is called, and the current document is read only then. The
// manager is captured by reference and the configuration as a plain pointer, so both must outlive
// the entries.
void RegisterMapViewWindows(ShellWindows& windows, CDocManager& manager, CConfig* config) {
  windows.Register(Windows::kMapView,
                   std::function<QWidget*(CMapDocument&)>([&manager, config](CMapDocument& document) {
                     // The view is made without a parent, so the caller has to place it or delete
                     // it. With a null config it also gets no store for the classes chosen last.
                     return static_cast<QWidget*>(new TMapViewWnd(nullptr, &document, manager, config));
                   }));
  // A new raster view asks for its file at once, once the frame has placed and shown it.
  windows.Register(Windows::kRasterView, std::function<QWidget*(CMapDocument&)>([&manager](CMapDocument& document) {
                     auto* view = new TRasterViewWnd(nullptr, &document, manager);
                     // The queued call runs only after this factory has returned to the event
                     // loop. The view is its context object, so destroying the view first drops
                     // the call.
                     QMetaObject::invokeMethod(
                         view, [view] { view->OpenRaster(); }, Qt::QueuedConnection);
                     return static_cast<QWidget*>(view);
                   }));
  windows.Register(Windows::kIntersectionView,
                   std::function<QWidget*(CMapDocument&)>([&manager](CMapDocument& document) {
                     return static_cast<QWidget*>(new TIntersectViewWnd(nullptr, &document, manager));
                   }));
  windows.Register(
      Windows::kLayerChooser,
      std::function<int(QWidget*, const std::string&)>([&manager](QWidget* owner, const std::string& prompt) {
        // The answer is -1 both without a document and after a cancelled dialog, so callers must
        // test for it before using the result as a layer.
        if (!manager.Document) return -1;
        TChooseLayerDlg dialog(owner, true, *manager.Document);
        return dialog.Execute(QString::fromStdString(prompt)) ? dialog.GetSelectedLayer() : -1;
      }));
  windows.Register(Windows::kThemeFilter, std::function<bool(QWidget*, int, CMapDocument&)>(
                                              [&manager](QWidget* owner, int mode, CMapDocument& document) {
                                                TThemeFilterDlg dialog(owner, mode, document, manager);
                                                return dialog.exec() == QDialog::Accepted;
                                              }));
  windows.Register(Windows::kUserObjectGroups,
                   std::function<int(QWidget*, TLayer&)>([&manager](QWidget* owner, TLayer& layer) {
                     TDlgGroups dialog(owner, &layer);
                     // The dialog borrows the bundles by raw pointer while the document keeps
                     // owning them; without a document the field stays at its default.
                     if (manager.Document) dialog.MapBundles = manager.Document->DisplayBundles.get();
                     return dialog.exec();
                   }));
  windows.Register(Windows::kBundleEditor, std::function<void(QWidget*, TBundles&, TLayer&)>(
                                               [](QWidget* owner, TBundles& bundles, TLayer& layer) {
                                                 TBundlesEditorDlg dialog(owner, &bundles, layer.Get_UO());
                                                 // The result is dropped, so the caller never learns
                                                 // how the dialog was closed.
                                                 dialog.exec();
                                               }));
  // The undo of the main window takes back the last update group of the layer and redraws the map
  // view it was asked in; the other views of the document draw the layer anew too.
  windows.Register(Windows::kUndo,
                   std::function<void(CDocViewBase&, TLayer&)>([&manager](CDocViewBase& view, TLayer& layer) {
                     // A view of another class gives null here, and the undo then leaves the layer
                     // untouched.
                     auto* mapView = dynamic_cast<TBaseMapViewWnd*>(&view);
                     if (!mapView || !mapView->Panel) return;
                     E_Undo(mapView->Panel, &layer);
                     // The loop walks a copy of the list, so a change to the manager's views
                     // during an update cannot invalidate the iteration.
                     for (CDocViewBase* other : std::vector<CDocViewBase*>(manager.Views))
                       if (other != &view && other->ViewKind == CDocViewBase::kMapView) other->UpdateView();
                   }));
}
