// TFilteredSelectDlg: the window of the filtered selection. The user ticks the kinds wanted and the
// limits of chains and polygons; the tool asks it for every primitive of a window, and the found
// primitives are browsed one by one, the current one zoomed to and drawn in pink over the others.
#pragma once

#include <QWidget>

#include "app/core/mapops/filtered_selection.h"
#include "ui_filtered_select_dlg.h"

class MapViewSite;
class TPrimitive;

// The window is laid out in filtered_select_dlg.ui, as large as its texts need.
class TFilteredSelectDlg : public QWidget, public Ui::TFilteredSelectDlg {
public:
  TFilteredSelectDlg(QWidget* owner, MapViewSite* view);

  // True when the positioned primitive passes the filter; it is then remembered. A limit the
  // check reset shows so at once.
  bool CheckPrimitive(TPrimitive* primitive);
  // Every found primitive in yellow in the view's selection.
  void MarkFound();
  const TFilteredSelection& Found() const { return selection_; }

  void cbChainsClick();
  void cbPolygonsClick();
  void ebCHShortChange();
  void ebCHLongChange();
  void ebPGAreaMinChange();
  void ebPGAreaMaxChange();
  void btnFirstClick();
  void btnPrevClick();
  void btnAllClick();
  void btnNextClick();
  void btnLastClick();

private:
  // A limit's text changed by the user: the filter, then its boxes.
  void LimitChanged(TFilterLimit& limit, QCheckBox* check, QLineEdit* edit);
  // The boxes of the limits as the filter has them now.
  void ShowLimits();
  // The current primitive over the others, zoomed to.
  void ShowCurrent(const std::optional<CPrimInfo>& current);

  MapViewSite* view_;
  TFilteredSelection selection_;
};
