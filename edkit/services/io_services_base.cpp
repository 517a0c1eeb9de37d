// The map-interaction services: the selects over the modal input, the free locator and the
// owner's overlay painting.
#include "edkit/services/io_services_base.h"

#include <QCoreApplication>

#include "edkit/edit_frame.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_pg.h"
#include "shapecore/picking.h"
#include "viewkit/input_locator.h"
#include "viewkit/locator_input.h"
#include "viewkit/panel_wst.h"

namespace {

// The menu mode that shows both optional items of the second menu.
constexpr char kDefaultMenuMode = 0;

// The pick's outcome for one hit: wrong kind, the kind but not the polygon type, or accepted.
enum class THitMatch { OtherKind, OtherType, Accepted };

THitMatch Match(TPrimitive& table, int kind, int polygonType) {
  if (table.Get_PrimitiveType() != kind) return THitMatch::OtherKind;
  if (polygonType == IIOServicesBase::kAnyPolygonType || kind != prim_kind::Polygon) return THitMatch::Accepted;
  return static_cast<TPrimitivePG&>(table).Get_PGType() == polygonType ? THitMatch::Accepted : THitMatch::OtherType;
}

// The kind table of the hit's layer positioned on the hit; null when the row is gone.
TPrimitive* Positioned(TLayer& layer, const TPrimInfo& hit) {
  TPrimitive* table = layer.Get_Prim(hit.Kind);
  if (!table || !table->FindRecord(hit.Info)) return nullptr;
  return table;
}

// Asks points until one picks something of the kind; `walk` goes through the hits and answers
// whether the loop ends. False when the input was cancelled or ended without a point.
bool PickLoop(TPanelWst& panel, QMenu* menu, const QString& prompt,
              const std::function<int(const TUPoint&, TPrimInfoArr&)>& find,
              const std::function<bool(const TPrimInfoArr&)>& walk) {
  for (;;) {
    TUPoint point{0, 0};
    if (Locatorinput::InputPoint(&panel, menu, prompt, enCrossLines, nullptr, point) != lcEnd) return false;
    TPrimInfoArr hits;
    const int code = find(point, hits);
    if (code > 1) edit_frame::ShowCode(code);
    if (code != 0) continue;
    if (walk(hits)) return true;
  }
}

}  // namespace

IIOServicesBase::~IIOServicesBase() { FreeLocator(); }

void IIOServicesBase::SetupMenu(bool plainMenu) {
  if (plainMenu)
    SetupPopupMenu();
  else
    SetupPopupMenuMode(kDefaultMenuMode);
}

bool IIOServicesBase::BeginPick(bool plainMenu, double& tolerance) {
  SetupPanel();
  SetupMenu(plainMenu);
  if (!Panel) return false;
  tolerance = edit_frame::PickTolerance(*Panel, kPickPixels);
  return true;
}

bool IIOServicesBase::SelectPrimitive(int kind, int polygonType, QString prompt, TLayer* layer, TPrimitive*& prim,
                                      bool plainMenu) {
  prim = nullptr;
  double tolerance = 0;
  if (!BeginPick(plainMenu, tolerance) || !layer) return false;
  bool accepted = false;
  PickLoop(
      *Panel, PopupMenu, prompt,
      [&](const TUPoint& point, TPrimInfoArr& hits) {
        TPrimitive* found = nullptr;
        return edit_frame::PickBackward(layer, &point, tolerance, &found, &hits);
      },
      [&](const TPrimInfoArr& hits) {
        bool ofKind = false;
        for (int i = 0; i < hits.Count(); ++i) {
          TPrimitive* table = Positioned(*layer, hits[i]);
          if (!table) continue;
          const THitMatch match = Match(*table, kind, polygonType);
          ofKind = match != THitMatch::OtherKind;
          if (match == THitMatch::Accepted) {
            prim = table;
            accepted = true;
            return true;
          }
        }
        // The last hit walked decides whether to ask again: a polygon of another type ends it.
        return ofKind;
      });
  if (!accepted) prim = nullptr;
  return accepted;
}

bool IIOServicesBase::SelectPrimitive(int kind, int polygonType, QString prompt, TLayers* layers, TPrimitive*& prim,
                                      bool plainMenu) {
  prim = nullptr;
  double tolerance = 0;
  if (!BeginPick(plainMenu, tolerance) || !layers) return false;
  bool accepted = false;
  const bool picked = PickLoop(
      *Panel, PopupMenu, prompt,
      [&](const TUPoint& point, TPrimInfoArr& hits) {
        TPrimitive* found = nullptr;
        return FindBackward(layers, &point, tolerance, &found, &hits);
      },
      [&](const TPrimInfoArr& hits) {
        for (int i = 0; i < hits.Count(); ++i) {
          TLayer* layer = layers->GetLayer(hits[i].LayerId);
          TPrimitive* table = layer ? Positioned(*layer, hits[i]) : nullptr;
          if (!table) continue;
          prim = table;
          const THitMatch match = Match(*table, kind, polygonType);
          if (match == THitMatch::OtherKind) continue;
          accepted = match == THitMatch::Accepted;
          return true;
        }
        return false;
      });
  if (!picked) prim = nullptr;
  return accepted;
}

bool IIOServicesBase::SelectWindow(TUWindow& window, QString prompt) {
  SetupPanel();
  SetupPopupMenu();
  if (!Panel) return false;
  return Locatorinput::InputWindow(Panel, PopupMenu, prompt, enCrossLines, nullptr, false, window) == lcEnd;
}

bool IIOServicesBase::SelectPoint(TUPoint& point, QString prompt) {
  SetupPanel();
  SetupPopupMenu();
  if (!Panel) return false;
  return Locatorinput::InputPoint(Panel, PopupMenu, prompt, enCrossLines, nullptr, point) == lcEnd;
}

bool IIOServicesBase::SelectPoints(QString prompt, const TPointsNotify& onPoint, TUPoint* points, int maxCount,
                                   int& count, bool plainMenu) {
  count = 0;
  SetupPanel();
  SetupMenu(plainMenu);
  if (!Panel || maxCount <= 0) return false;
  const TLocator::TNotifyEvent onChange = [&onPoint](TLocator& sender) {
    if (onPoint) onPoint(&sender);
  };
  const TLcResult result = Locatorinput::InputPoints(Panel, PopupMenu, prompt, enCrossLines, nullptr, false, onChange,
                                                     count, points, maxCount - 1);
  // Ending the series is a normal end once a point was given; without one it is a cancel.
  return result != lcCancel && count > 0;
}

void IIOServicesBase::FreeLocator() {
  locator_.reset();
  Locator = nullptr;
}

void IIOServicesBase::StartLocator(QString prompt, TEchoType echo, QMenu* menu, bool stopOnAction,
                                   const TLocatorAction& onAction, const TPointsEvent&, int count, bool modal,
                                   TLcResult) {
  FreeLocator();
  SetupPanel();
  if (!Panel) return;
  locator_ = std::make_unique<TInputLocator>(Panel, menu, prompt, echo, nullptr, false);
  Locator = locator_.get();
  Locator->SetFHint(prompt);
  Locator->StopOnAction = stopOnAction;
  Locator->OnAction = onAction;
  Locator->Count = count > 0 ? static_cast<unsigned>(count) : 0;
  // The locator writes its points here for as long as it lives.
  const std::size_t storage = std::max(count, 1);
  locatorUPoints_.assign(storage, TUPoint{0, 0});
  locatorDPoints_.assign(storage, TDPoint{0, 0});
  Locator->Start(locatorDPoints_.data(), locatorUPoints_.data());
  if (!modal) return;
  while (Locator && Locator->Started) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  FreeLocator();
}

void IIOServicesBase::FireOnPaint() {
  SetupPanel();
  SetupBundles();
  if (!Panel || !Bundles || !OnPaint) return;
  const bool boundHere = !Panel->Primitives().Active();
  struct TCopyToScreen {
    TPanelWst& panel;
    bool boundHere;
    ~TCopyToScreen() {
      if (boundHere) panel.BitBlt();
    }
  } copy{*Panel, boundHere};
  const edit_frame::TDrawerScope drawer(*Panel);
  OnPaint(Panel, Bundles);
}
