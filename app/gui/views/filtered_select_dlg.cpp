// The window of the filtered selection.
#include "app/gui/views/filtered_select_dlg.h"

#include "app/gui/views/map_view_site.h"
#include "app/gui/views/view_windows.h"
#include "layerstore/layer.h"
#include "layerstore/primitive.h"
#include "shapecore/selected_prims.h"

TFilteredSelectDlg::TFilteredSelectDlg(QWidget* owner, MapViewSite* view) : QWidget(owner), view_(view) {
  setupUi(this);
  const TSelectionFilter& filter = selection_.Filter;
  cbChains->setChecked(filter.Chains);
  connect(cbChains, &QCheckBox::clicked, this, [this] { cbChainsClick(); });
  connect(cbPolygons, &QCheckBox::clicked, this, [this] { cbPolygonsClick(); });
  struct KindBox {
    QCheckBox* box;
    bool TSelectionFilter::*kind;
  };
  for (const KindBox k :
       {KindBox{cbTexts, &TSelectionFilter::Texts}, KindBox{cbLabels, &TSelectionFilter::Labels},
        KindBox{cbSymbols, &TSelectionFilter::Symbols}, KindBox{cbGeosets, &TSelectionFilter::Geosets}})
    connect(k.box, &QCheckBox::toggled, this, [this, kind = k.kind](bool on) { selection_.Filter.*kind = on; });
  struct LimitBoxes {
    QCheckBox* check;
    QLineEdit* edit;
    TFilterLimit TSelectionFilter::*limit;
    void (TFilteredSelectDlg::*changed)();
  };
  for (const LimitBoxes l :
       {LimitBoxes{cbCHShort, ebCHShort, &TSelectionFilter::Shorter, &TFilteredSelectDlg::ebCHShortChange},
        LimitBoxes{cbCHLong, ebCHLong, &TSelectionFilter::Longer, &TFilteredSelectDlg::ebCHLongChange},
        LimitBoxes{cbPGAreaMin, ebPGAreaMin, &TSelectionFilter::AreaMin, &TFilteredSelectDlg::ebPGAreaMinChange},
        LimitBoxes{cbPGAreaMax, ebPGAreaMax, &TSelectionFilter::AreaMax, &TFilteredSelectDlg::ebPGAreaMaxChange}}) {
    connect(l.check, &QCheckBox::toggled, this,
            [this, limit = l.limit](bool on) { (selection_.Filter.*limit).Checked = on; });
    connect(l.edit, &QLineEdit::textChanged, this, [this, changed = l.changed] { (this->*changed)(); });
  }
  connect(btnFirst, &QPushButton::clicked, this, [this] { btnFirstClick(); });
  connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
  connect(btnAll, &QPushButton::clicked, this, [this] { btnAllClick(); });
  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnLast, &QPushButton::clicked, this, [this] { btnLastClick(); });
  cbChainsClick();
  cbPolygonsClick();
  // The tool window takes the form's size: the one its texts need in the font.
  resize(sizeHint());
}

// --- filter --------------------------------------------------------------------------------------

void TFilteredSelectDlg::cbChainsClick() {
  const bool on = cbChains->isChecked();
  selection_.Filter.Chains = on;
  for (QWidget* w : {static_cast<QWidget*>(cbCHShort), static_cast<QWidget*>(ebCHShort),
                     static_cast<QWidget*>(cbCHLong), static_cast<QWidget*>(ebCHLong)})
    w->setEnabled(on);
}

void TFilteredSelectDlg::cbPolygonsClick() {
  const bool on = cbPolygons->isChecked();
  selection_.Filter.Polygons = on;
  for (QWidget* w : {static_cast<QWidget*>(cbPGAreaMin), static_cast<QWidget*>(ebPGAreaMin),
                     static_cast<QWidget*>(cbPGAreaMax), static_cast<QWidget*>(ebPGAreaMax)})
    w->setEnabled(on);
}

void TFilteredSelectDlg::LimitChanged(TFilterLimit& limit, QCheckBox* check, QLineEdit* edit) {
  LimitTextChanged(limit, edit->text());
  check->setChecked(limit.Checked);
  // An emptied box comes back here once with its empty text, which changes nothing more.
  if (edit->text() != limit.Text) edit->setText(limit.Text);
}

void TFilteredSelectDlg::ebCHShortChange() { LimitChanged(selection_.Filter.Shorter, cbCHShort, ebCHShort); }
void TFilteredSelectDlg::ebCHLongChange() { LimitChanged(selection_.Filter.Longer, cbCHLong, ebCHLong); }
void TFilteredSelectDlg::ebPGAreaMinChange() { LimitChanged(selection_.Filter.AreaMin, cbPGAreaMin, ebPGAreaMin); }
void TFilteredSelectDlg::ebPGAreaMaxChange() { LimitChanged(selection_.Filter.AreaMax, cbPGAreaMax, ebPGAreaMax); }

void TFilteredSelectDlg::ShowLimits() {
  TSelectionFilter& f = selection_.Filter;
  // The box first: its change handler sees the text the check reset it to and keeps it.
  auto show = [](const TFilterLimit& limit, QCheckBox* check, QLineEdit* edit) {
    if (edit->text() != limit.Text) edit->setText(limit.Text);
    check->setChecked(limit.Checked);
  };
  show(f.Shorter, cbCHShort, ebCHShort);
  show(f.Longer, cbCHLong, ebCHLong);
  show(f.AreaMin, cbPGAreaMin, ebPGAreaMin);
  show(f.AreaMax, cbPGAreaMax, ebPGAreaMax);
}

bool TFilteredSelectDlg::CheckPrimitive(TPrimitive* primitive) {
  const TSelectionFilter& f = selection_.Filter;
  const bool checked[] = {f.Shorter.Checked, f.Longer.Checked, f.AreaMin.Checked, f.AreaMax.Checked};
  const bool passes = selection_.CheckPrimitive(*primitive, primitive->Layer->LID);
  // A reset unchecks its limit, so this happens at most once a limit and window.
  if (checked[0] != f.Shorter.Checked || checked[1] != f.Longer.Checked || checked[2] != f.AreaMin.Checked ||
      checked[3] != f.AreaMax.Checked)
    ShowLimits();
  return passes;
}

// --- browsing ------------------------------------------------------------------------------------

void TFilteredSelectDlg::MarkFound() {
  CSelectedPrims& selection = view_->Selection();
  selection.bAutoRedraw = false;
  for (const CPrimInfo& p : selection_.Found())
    view_->ShowPrimitive(p.LayerId, p.Kind, p.Info, view_windows::kNeverShow, selection_color::kHighlight, true);
  selection.bAutoRedraw = true;
}

void TFilteredSelectDlg::ShowCurrent(const std::optional<CPrimInfo>& current) {
  if (!current) return;
  MarkFound();
  view_->ShowPrimitive(current->LayerId, current->Kind, current->Info, view_windows::kShowAndHighlight,
                       selection_color::kCurrentFound, true);
}

void TFilteredSelectDlg::btnFirstClick() { ShowCurrent(selection_.First()); }
void TFilteredSelectDlg::btnPrevClick() { ShowCurrent(selection_.Previous()); }
void TFilteredSelectDlg::btnNextClick() { ShowCurrent(selection_.Next()); }
void TFilteredSelectDlg::btnLastClick() { ShowCurrent(selection_.Last()); }

void TFilteredSelectDlg::btnAllClick() {
  if (selection_.Found().empty()) return;
  MarkFound();
  view_->Selection().Redraw();
}
