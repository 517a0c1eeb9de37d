// TRasterViewWnd: the window in which the user opens a scanned plan or a photograph (BMP, JPEG,
// TIFF) and looks at it in its own pixel coordinates: zoom, pan and the view history, the cursor's
// pixel position in the status bar, the rotation and the transfer onto the map by control points,
// and the menu and toolbars that the main window shows while the view is active.
#pragma once

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/core/document/doc_view_base.h"
#include "app/gui/shell/toolbar_dock.h"
#include "app/gui/shell/view_menus.h"
#include "app/gui/views/raster_view_site.h"
#include "edkit/services/view_stack.h"
#include "ui_raster_view_wnd.h"
#include "utils/coordinates.h"

class CCollectTransfPtsTool;
class CDocManager;
class DIBitmap_cl;
class QAction;
class QFileDialog;
class QMenu;
class QMenuBar;
class TPanelWst;

// The window, its toolbars and its panel are laid out in raster_view_wnd.ui; the toolbars' and the
// menus' items come from the action table.
class TRasterViewWnd : public QMainWindow,
                       public CDocViewBase,
                       public ViewMenus,
                       public RasterViewSite,
                       public Ui::TRasterViewWnd {
public:
  static constexpr const char* kCaption = "Растрено изображение";
  static constexpr const char* kUnknownType = "Неразпознат тип на растерното изображение.";
  static constexpr const char* kOpenFailed = "Грешка при отварянето на растерния файл";
  static constexpr const char* kOpenTitle = "Изберете файл с растерно изображение";
  // The world window before an image is loaded.
  static constexpr double kEmptyExtent = 10000;

  TRasterViewWnd(QWidget* owner, CMapDocument* document, CDocManager& manager);
  ~TRasterViewWnd() override;

  // --- CDocViewBase ---------------------------------------------------------------------------
  void InitView() override;
  void AppActivate(bool active) override;
  bool Close() override;
  bool IsActive() const override;
  void Activate() override;

  // --- ViewMenus ------------------------------------------------------------------------------
  QWidget* ViewMenu() override;
  const TToolbarDock* ViewDock(Qt::ToolBarArea area) override;

  // --- the image ------------------------------------------------------------------------------
  // Closes the image shown, reads the file by its extension and shows it whole; false with the
  // user told when it could not be read (no image is kept then).
  bool LoadImage(const QString& fileName);
  void CloseImage();
  // Asks for a file and loads it.
  void OpenRaster();
  // Rotates the image about the centre by the angle the rotation dialog gives.
  void Rotate();
  // Collects control points on the image for its transfer into the map's current layer.
  void StartTransfer();
  CCollectTransfPtsTool& TransferTool() const { return *transferTool_; }
  CDocManager& Manager() const { return manager_; }
  DIBitmap_cl* Image() const override { return image_.get(); }

  // --- RasterViewSite -------------------------------------------------------------------------
  TPanelWst* ViewPanel() const override { return WstPanel; }
  QMenu* EndMenu() const override { return pmEnd; }
  CMapDocument* ViewDocument() const override { return Document; }
  TPulseReceiver* ProgressReceiver() const override;

  // --- navigation -----------------------------------------------------------------------------
  void ShowWholeImage();
  void ZoomByPoint(bool zoomIn);
  void ZoomWindow();
  void Pan();
  void StepViewHistory(bool previous);
  bool HasViewHistory(bool previous) const;
  TUWindow ViewWindow() const;

  void EnableImageActions(bool on);
  void ActionListUpdate();
  QAction* Action(std::string_view name) const;

  QMenuBar* RasterViewMnu = nullptr;
  QMenu* pmEnd = nullptr;
  QFileDialog* OpenDlg = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildActions();
  void ConnectPanel();
  void BuildMenus();
  void ShowWindow(const TUWindow& window);
  void Show(const TUWindow& window);
  void WstPanelDraw();
  void WstPanelMouseMove(int x, int y);
  void RunLocatorCommand(bool apply);

  CDocManager& manager_;
  TToolbarDock topDock_;
  TViewStack history_;
  std::unique_ptr<DIBitmap_cl> image_;
  std::unique_ptr<CCollectTransfPtsTool> transferTool_;
  std::map<std::string, QAction*, std::less<>> actions_;
  bool closing_ = false;
};
