// The frame of the map view's tools: the tool window that hosts a tool's form.
#include "app/gui/views/view_base_tool.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "app/gui/views/map_view_site.h"
#include "edkit/tool_windows/tool_window_spot.h"
#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace {

// Runs the fitting whenever the tool window is about to show.
class TShowFitter : public QObject {
public:
  TShowFitter(QObject* owner, CViewBaseTool& tool) : QObject(owner), tool_(tool) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) tool_.FitToolWindow();
    return QObject::eventFilter(watched, event);
  }

private:
  CViewBaseTool& tool_;
};

// The hosted form: the tool window's first child widget.
QWidget* HostedForm(QWidget& toolWindow) {
  for (QObject* child : toolWindow.children())
    if (auto* form = qobject_cast<QWidget*>(child)) return form;
  return nullptr;
}

TDPoint Device(TPanelWst& panel, const TUPoint& world) {
  TDPoint device{};
  panel.WorldToDevicePnts(&world, 1, &device);
  return device;
}

}  // namespace

CViewBaseTool::CViewBaseTool(MapViewSite* view) : view_(view) {}

CViewBaseTool::~CViewBaseTool() { FreeToolWindow(); }

QWidget* CViewBaseTool::ToolWindow() const { return toolWindow_.data(); }

void CViewBaseTool::FreeToolWindow() {
  QWidget* window = toolWindow_.data();
  if (!window) return;
  toolWindow_.clear();
  window->hide();
  window->deleteLater();
}

void CViewBaseTool::ShowInToolWindow(QWidget* form) {
  FreeToolWindow();
  // Not resizable and without a close box: the tool ends the window, not the user.
  auto* window = new QWidget(view_->MainWindow(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  window->setObjectName(QStringLiteral("ToolWindow"));
  // The view keeps the keys: Space steps the candidates there.
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  window->hide();
  form->setParent(window, Qt::Widget);
  form->move(0, 0);
  window->setWindowTitle(form->windowTitle());
  window->setFixedSize(form->size());
  PlaceAtViewTopRight(*window);
  window->installEventFilter(new TShowFitter(window, *this));
  toolWindow_ = window;
  window->show();
}

void CViewBaseTool::FitToolWindow() {
  QWidget* window = toolWindow_.data();
  QWidget* form = window ? HostedForm(*window) : nullptr;
  if (!form) return;
  form->show();
  window->setWindowTitle(form->windowTitle());
  window->setFixedSize(form->size());
  PlaceAtViewTopRight(*window);
}

void CViewBaseTool::PlaceAtViewTopRight(QWidget& window) const {
  tool_window_spot::Place(window, view_->ViewWidget().mapToGlobal(QPoint(view_->ViewWidget().width(), 0)));
}

int CViewBaseTool::NextCandidate(const std::vector<TPrimInfo>& candidates, int current, bool otherKind) {
  const int count = static_cast<int>(candidates.size());
  if (count == 0) return current;
  const int kind = candidates[current].Kind;
  int next = current;
  do {
    next = (next + 1) % count;
  } while (otherKind && next != current && candidates[next].Kind == kind);
  return next;
}

void CViewBaseTool::EchoSegment(TLocator& locator, const TUPoint* points, const TDPoint& to) const {
  const unsigned n = locator.NCount();
  if (n == 0) return;
  TPanelWst& panel = *view_->ViewPanel();
  // Through the world point, as the repaint draws it.
  TUPoint world{};
  panel.DeviceToWorldPnts(&to, 1, &world);
  const TDPoint from = Device(panel, points[n - 1]);
  const TDPoint end = Device(panel, world);
  locator.PaintXor([&](QPainter& p) { p.drawLine(QPoint(from.X, from.Y), QPoint(end.X, end.Y)); });
}

void CViewBaseTool::EchoLine(TLocator& locator, const TUPoint* points, TDPoint* devices) const {
  const unsigned n = locator.NCount();
  if (n < 2) return;
  TPanelWst& panel = *view_->ViewPanel();
  for (unsigned i = 0; i < n; ++i) devices[i] = Device(panel, points[i]);
  locator.PaintXor([&](QPainter& p) {
    for (unsigned i = 1; i < n; ++i)
      p.drawLine(QPoint(devices[i - 1].X, devices[i - 1].Y), QPoint(devices[i].X, devices[i].Y));
  });
}
