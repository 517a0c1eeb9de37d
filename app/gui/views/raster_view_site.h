// RasterViewSite: what the transfer tool of a raster view uses of its view. The view implements it
// and owns the tool, which knows the view only through this.
#pragma once

class CMapDocument;
class DIBitmap_cl;
class QMenu;
class TPanelWst;
class TPulseReceiver;

class RasterViewSite {
public:
  virtual TPanelWst* ViewPanel() const = 0;
  // The menu that only ends the input of points.
  virtual QMenu* EndMenu() const = 0;
  virtual CMapDocument* ViewDocument() const = 0;
  // Null before an image is loaded.
  virtual DIBitmap_cl* Image() const = 0;
  // Where a long transfer shows its progress; null when nothing shows it.
  virtual TPulseReceiver* ProgressReceiver() const = 0;

protected:
  ~RasterViewSite() = default;
};
