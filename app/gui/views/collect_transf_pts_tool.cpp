// The control points of a raster view handed to the raster transformation.
#include "app/gui/views/collect_transf_pts_tool.h"

#include "app/core/document/map_document.h"
#include "app/gui/shell/wait_cursor.h"
#include "app/gui/views/raster_view_site.h"
#include "edkit/input_aids/point_marks.h"
#include "utils/message_box.h"
#include "utils/pulse.h"
#include "viewkit/input_locator.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

namespace {
// Gathers points on the raster through an input locator and runs the transformation on them when
// the input ends. Start empties the point list and starts the locator, which then calls back:
// AddPoint for a point, Finish for the action, Cancelled for a stop. The points are held in
// transform_, and both ways out empty them and redraw the panel. A current layer is needed at the
// start and again at the end.
constexpr const char* kNoCurrentLayer = "Няма зададен текущ слой!";

bool HasCurrentLayer(const CMapDocument* document) {
  // A missing document is treated like a missing layer: the user gets the same warning and the
  // caller gets false.
  if (document && document->CurrentLayer) return true;
  MessageBoxes::Show(kNoCurrentLayer, "Внимание", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
  return false;
}
}  // namespace

CCollectTransfPtsTool::CCollectTransfPtsTool(RasterViewSite& view)
    : view_(view),
      locator_(std::make_unique<TInputLocator>(view.ViewPanel(), view.EndMenu(), QString::fromUtf8(kStartHint),
                                               enCrossLines, nullptr, false)) {
  locator_->OnUPoint = [this](TLocator&, TUPoint& point, bool& reject) { AddPoint(point, reject); };
  locator_->OnAction = [this](TLocator&) { Finish(); };
  locator_->OnStop = [this](TLocator&) { Cancelled(); };
  transform_.OnPickWindow = [this](TUWindow& window) { return InputTransformWindow(window); };
}

CCollectTransfPtsTool::~CCollectTransfPtsTool() = default;

TLocator& CCollectTransfPtsTool::Locator() const { return *locator_; }

void CCollectTransfPtsTool::Start() {
  // A second start while the points are collected would nest the locator in itself.
  if (locator_->Started || !HasCurrentLayer(view_.ViewDocument())) return;
  transform_.ClearPoints();
  locator_->Count = kMaxPoints;
  // AddPoint replaces the hint with the running count, so each start has to put the opening text
  // back.
  locator_->SetFHint(QString::fromUtf8(kStartHint));
  locator_->SetFEcho(enCrossLines);
  locator_->Start(devicePoints_, worldPoints_);
}

void CCollectTransfPtsTool::AddPoint(TUPoint& point, bool& reject) {
  // A point that transform_ refuses is passed back as rejected, and neither the count in the hint
  // nor the marks change.
  if (!transform_.AddRasterPoint(point)) {
    reject = true;
    return;
  }
  locator_->SetFHint(QString::fromUtf8(kCountHint).arg(transform_.RasterPoints.Count()));
  DrawPoints();
}

void CCollectTransfPtsTool::DrawPoints() {
  if (transform_.RasterPoints.Count() == 0 || !view_.ViewDocument() || !view_.ViewDocument()->DisplayBundles) return;
  TPointMarks marks(*view_.ViewPanel(), *view_.ViewDocument()->DisplayBundles);
  // Every collected point is marked again on each call, not just the newest.
  for (int i = 0; i < transform_.RasterPoints.Count(); ++i) marks.Point(transform_.RasterPoints[i]);
}

void CCollectTransfPtsTool::Finish() {
  // While busy_ is set, Cancelled returns at once, so a stop reported from within Stop cannot
  // clear the points Transform still needs. It is reset before the layer check, whose own call to
  // Cancelled has to do the clearing.
  busy_ = true;
  locator_->Stop();
  busy_ = false;
  // The current layer may have gone while the points were given.
  if (!HasCurrentLayer(view_.ViewDocument())) return Cancelled();
  {
    const WaitCursor wait;
    transform_.Transform(view_.ViewDocument()->CurrentLayer, view_.Image(), view_.ProgressReceiver());
  }
  transform_.ClearPoints();
  view_.ViewPanel()->Redraw();
}

void CCollectTransfPtsTool::Cancelled() {
  if (busy_) return;
  transform_.ClearPoints();
  view_.ViewPanel()->Redraw();
}

bool CCollectTransfPtsTool::InputTransformWindow(TUWindow& window) {
  // Only lcEnd counts as a window given; any other result is reported as false.
  return Locatorinput::InputWindow(view_.ViewPanel(), view_.EndMenu(), QString::fromUtf8(kWindowPrompt), enRubberBox,
                                   nullptr, false, window) == lcEnd;
}
