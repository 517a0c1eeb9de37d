// The locator that moves labels, symbols and texts on the map view.
#include "app/gui/views/prim_edit_locator.h"

#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "app/gui/views/locator_cross.h"
#include "edkit/edit_frame.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "shapecore/layer_queries.h"
#include "shapecore/symbols.h"
#include "shapecore/texts.h"
#include "viewkit/bundles.h"
#include "viewkit/panel_wst.h"

namespace {

// The mark of the insertion point: a square this many pixels out from it.
constexpr int kMarkPixels = 3;
const QColor kMarkColour(0, 0, 255);

void Shift(const TUPoint (&from)[TPrimEditLocator::kOutlinePoints], double dx, double dy,
           TUPoint (&to)[TPrimEditLocator::kOutlinePoints]) {
  for (int i = 0; i < TPrimEditLocator::kOutlinePoints; ++i) to[i] = TUPoint{from[i].x + dx, from[i].y + dy};
}

}  // namespace

TPrimEditLocator::TPrimEditLocator(TPanelWst* panel, QMenu* popup, TBundles* bundles)
    : TLocator(nullptr), Panel(panel), Bundles(bundles) {
  SetFMedia(panel);
  SetFPopupMenu(popup);
  CanClose = false;
  Count = 3;
  StopOnAction = false;
  OnHint = [panel](TLocator& sender) {
    if (panel->OnHint) panel->OnHint(sender);
  };
  OnUPoint = [this](TLocator&, TUPoint& point, bool& reject) { PickOrGrab(point, reject); };
  OnEcho = [this](TLocator&) { DragEcho(); };
  OnAction = [this](TLocator&) { Drop(); };
  OnStop = [this](TLocator&) { Reset(); };
  OnPointIndexChanged = [this](TLocator&) { Restart(); };
}

void TPrimEditLocator::Reset() {
  EraseOutline();
  active_ = false;
  mode_ = kPicked;
  restart_ = false;
  candidatePending_ = false;
  SetFEcho(enCrossLines);
  OnPaint = nullptr;
}

// --- the outline ---------------------------------------------------------------------------------

void TPrimEditLocator::ComputeOutline() {
  if (!active_ || !Layer || !Bundles) return;
  TPrimitive* table = Layer->Get_Prim(kind_);
  if (!table || !table->FindRecord(info_)) return;
  const int viewIndex = GetViewIndex(table);
  edit_frame::TDrawerScope drawing(*Panel);
  TPrimitives& drawer = Panel->Primitives();
  // Bundles give sizes at the view's scale; the outline is drawn at the current one.
  const double factor = drawer.ViewScale() / drawer.Get_Scale();
  if (kind_ == prim_kind::Symbol) {
    auto* sb = static_cast<TPrimitiveSB*>(table);
    TSymbolBundle bundle{};
    Bundles->GetBundleRepr(BundleKind::kSymbols, viewIndex, bundle);
    position_ = sb->Get_Pos();
    drawer.CalculateSymbolExtentPoints(bundle, static_cast<std::uint8_t>(sb->Get_Align()), sb->Get_Rot(), position_,
                                       factor, outline_);
  } else {
    auto* tx = static_cast<TPrimitiveTX*>(table);
    TTextBundle bundle{};
    Bundles->GetBundleRepr(BundleKind::kTexts, viewIndex, bundle);
    position_ = tx->Get_Pos();
    const std::string text = tx->Get_Text();
    drawer.CalculateTextExtentPoints(bundle, static_cast<std::uint8_t>(tx->Get_Align()), tx->Get_Rot(), position_,
                                     factor, text.c_str(), outline_);
  }
  startPosition_ = position_;
  std::copy(std::begin(outline_), std::end(outline_), std::begin(outlineBefore_));
}

void TPrimEditLocator::DeviceOutline(TDPoint (&outline)[kOutlinePoints], TDPoint& position) {
  Panel->WorldToDevicePnts(outline_, kOutlinePoints, outline);
  Panel->WorldToDevicePnts(&position_, 1, &position);
}

void TPrimEditLocator::XorOutline(const TDPoint (&outline)[kOutlinePoints], const TDPoint& position) {
  PaintXor([&](QPainter& p) {
    QPoint ring[kOutlinePoints];
    for (int i = 0; i < kOutlinePoints; ++i) ring[i] = QPoint(outline[i].X, outline[i].Y);
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.drawPolyline(ring, kOutlinePoints);
    // The blue mark inverts what a blue pen would leave with NOTXOR: twice, nothing.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(kMarkColour, 1));
    p.drawRect(QRect(QPoint(position.X - kMarkPixels, position.Y - kMarkPixels),
                     QPoint(position.X + kMarkPixels, position.Y + kMarkPixels)));
  });
}

void TPrimEditLocator::DrawOutline() {
  if (shown_) {
    XorOutline(shownOutline_, shownPosition_);
    shown_ = false;
    return;
  }
  if (!active_) return;
  DeviceOutline(shownOutline_, shownPosition_);
  XorOutline(shownOutline_, shownPosition_);
  shown_ = true;
}

void TPrimEditLocator::ShowOutline() {
  if (!shown_) DrawOutline();
}

void TPrimEditLocator::EraseOutline() {
  if (shown_) DrawOutline();
}

void TPrimEditLocator::Refresh() {
  EraseOutline();
  ComputeOutline();
  ShowOutline();
}

// --- picking, grabbing and dropping --------------------------------------------------------------

void TPrimEditLocator::PickOrGrab(TUPoint& point, bool& reject) {
  if (active_ && mode_ == kMoving) return;  // the drop
  if (active_ && std::hypot(point.x - position_.x, point.y - position_.y) < kGrabPixels * PixelSize) {
    mode_ = kMoving;
    EraseOutline();
    OnPaint = nullptr;
    SetFEcho(enUser);
    // The stored point is exactly the insertion point; the echo follows the cursor's pixel.
    point = position_;
    SetUPos(point.x, point.y, false);
    return;
  }
  int kind = 0, info = 0;
  bool found = false;
  if (candidatePending_) {
    candidatePending_ = false;
    kind = candidateKind_;
    info = candidateInfo_;
    found = info != 0;
  } else if (OnPickPrimitive) {
    found = OnPickPrimitive(kind, info, point);
  }
  if (found && active_ && kind == kind_ && info == info_) {
    reject = true;
    return;
  }
  EraseOutline();
  if (!found) {
    reject = true;
    active_ = false;
    mode_ = kPicked;
    SetFEcho(enCrossLines);
    OnPaint = nullptr;
    SetFNCount(0);
    return;
  }
  // A pick is always the first point, also after a candidate stepped to while one was counted.
  if (NCount() != 0) SetFNCount(0);
  active_ = true;
  mode_ = kPicked;
  kind_ = kind;
  info_ = info;
  ComputeOutline();
  ShowOutline();
  OnPaint = [this](TLocator&) { DrawOutline(); };
}

void TPrimEditLocator::DragEcho() {
  if (!active_ || mode_ != kMoving) return;
  const TDPoint cursor{CursorX, CursorY};
  TUPoint world{};
  Panel->DeviceToWorldPnts(&cursor, 1, &world);
  DrawLocatorCross(*this);
  Shift(outlineBefore_, world.x - startPosition_.x, world.y - startPosition_.y, outline_);
  position_ = world;
  TDPoint start{};
  Panel->WorldToDevicePnts(&startPosition_, 1, &start);
  PaintXor([&](QPainter& p) { p.drawLine(QPoint(start.X, start.Y), QPoint(CursorX, CursorY)); });
  TDPoint outline[kOutlinePoints];
  TDPoint position{};
  DeviceOutline(outline, position);
  XorOutline(outline, position);
}

void TPrimEditLocator::Drop() {
  // "Край" from the menu, or a stop: nothing is moved.
  if (LcResult != lcEnd) {
    Stop();
    return;
  }
  if (ApplyMove()) {
    std::copy(std::begin(outline_), std::end(outline_), std::begin(outlineBefore_));
  } else {
    std::copy(std::begin(outlineBefore_), std::end(outlineBefore_), std::begin(outline_));
    position_ = startPosition_;
  }
  restart_ = true;
  startPosition_ = position_;
  ShowOutline();
  OnPaint = [this](TLocator&) { DrawOutline(); };
  mode_ = kPicked;
  SetFEcho(enCrossLines);
}

bool TPrimEditLocator::Movable(int kind) {
  return kind == prim_kind::Label || kind == prim_kind::Symbol || kind == prim_kind::Text;
}

bool TPrimEditLocator::ApplyMove() {
  if (!Layer || !Movable(kind_)) return false;
  TPrimitive* table = Layer->Get_Prim(kind_);
  if (!table || !table->FindRecord(info_)) return false;
  edit_frame::TChangedArea changed;
  changed.Add(table->Get_Window());
  int code = 0;
  try {
    if (kind_ == prim_kind::Symbol) {
      auto* sb = static_cast<TPrimitiveSB*>(table);
      code = SB_SetPrms(sb, info_, &position_, sb->Get_Rot(), static_cast<std::uint8_t>(sb->Get_Align()));
    } else {
      auto* tx = static_cast<TPrimitiveTX*>(table);
      const std::string text = tx->Get_Text();
      code = TX_SetPrmsInfo(tx, info_, &position_, tx->Get_Rot(), static_cast<std::uint8_t>(tx->Get_Align()),
                            text.c_str());
    }
  } catch (const std::exception& e) {
    changed.Refresh(*Panel, *Layer, {kind_});
    edit_frame::ShowException(e);
    return false;
  }
  if (code == 0) changed.AddRow(*table, info_);
  changed.Refresh(*Panel, *Layer, {kind_});
  // The user learns why the primitive went back (outside the redaction, no redaction).
  edit_frame::ShowCode(code);
  return code == 0;
}

void TPrimEditLocator::Restart() {
  if (!restart_) return;
  restart_ = false;
  TDPoint device{};
  Panel->WorldToDevicePnts(&position_, 1, &device);
  if (UPoints) UPoints[0] = position_;
  if (DPoints) DPoints[0] = device;
  LastUPoint = position_;
  LastDPoint = device;
  SetFNCount(1);
}

// --- typed points and candidates -----------------------------------------------------------------

void TPrimEditLocator::SetNextPoint(const TUPoint& point) {
  if (!active_ || !Started || !Media() || Media()->Locator != this) return;
  // The echo and the outline come off, and go on again at the new place.
  const TEchoType echo = Hide();
  Shift(outlineBefore_, point.x - startPosition_.x, point.y - startPosition_.y, outline_);
  position_ = point;
  TDPoint device{};
  Panel->WorldToDevicePnts(&point, 1, &device);
  QCursor::setPos(Panel->mapToGlobal(QPoint(device.X, device.Y)));
  CursorX = device.X;
  CursorY = device.Y;
  LastDPoint = device;
  LastUPoint = point;
  const unsigned index = NCount();
  if (DPoints) DPoints[index] = device;
  if (UPoints) UPoints[index] = point;
  SetFNCount(index + 1);
  if (NCount() >= Count) {
    LcResult = lcEnd;
    if (OnAction) OnAction(*this);
    if (StopOnAction)
      Stop();
    else if (Started)
      SetFNCount(0);
  }
  if (!Started) return;
  // Between Hide and Show the paint handler's outline counts as off: Show draws it.
  EraseOutline();
  Show(mode_ == kMoving ? echo : enCrossLines);
}

void TPrimEditLocator::SetCandidate(TPrimitive* primitive) {
  candidatePending_ = true;
  candidateKind_ = primitive ? primitive->Get_PrimitiveType() : 0;
  candidateInfo_ = primitive ? primitive->Get_Info() : 0;
  EraseOutline();
  active_ = false;
  if (Started) SetUPos(LastUPoint.x, LastUPoint.y, true);
}
