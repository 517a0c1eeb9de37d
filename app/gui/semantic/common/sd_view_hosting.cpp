// The semantic-data windows' hosting.
#include "app/gui/semantic/common/sd_view_hosting.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabBar>

#include <algorithm>

#include "app/core/document/doc_manager.h"
#include "app/gui/semantic/common/sd_view_page_base.h"

namespace sdview {

QWidget* FrameOf(QWidget* window) {
  if (auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return child;
  return window;
}

bool IsActiveChild(const QWidget* window) {
  auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  return child && child->mdiArea() && child->mdiArea()->activeSubWindow() == child;
}

void ActivateChild(QWidget* window) {
  auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (child && child->mdiArea()) child->mdiArea()->setActiveSubWindow(child);
}

void FitFrame(QWidget* frame, QSize size) {
  // What the contents need after a panel was just shown or hidden.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  frame->resize(size.expandedTo(frame->minimumSizeHint()));
  if (QWidget* area = frame->parentWidget(); area && !frame->isWindow()) {
    const int x = std::max(0, std::min(frame->x(), area->width() - frame->width()));
    const int y = std::max(0, std::min(frame->y(), area->height() - frame->height()));
    frame->move(x, y);
  }
}

void PlaceAtRight(QWidget* window, int margin) {
  auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (!child || !child->mdiArea()) return;
  const int left = child->mdiArea()->width() - child->width() - margin;
  child->move(std::max(0, left), child->y());
}

void CloseView(QWidget* window, CDocViewBase* view, CDocManager& documents, bool& closing) {
  if (closing) return;
  closing = true;
  documents.RemoveView(view);
  if (auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
    child->close();
  else
    window->deleteLater();
}

void ViewClosed(QWidget* window, CDocViewBase* view, CDocManager& documents, bool& closing) {
  if (closing) return;
  closing = true;
  documents.RemoveView(view);
  if (!qobject_cast<QMdiSubWindow*>(window->parentWidget())) window->deleteLater();
}

namespace {

// The least font of a window's tabs: below it a title is hard to read, and the bar scrolls.
constexpr double kLeastTabPoints = 7.0;

// The tabs' width with the bar in the font.
int TabsWidth(QTabBar& bar, const QFont& font) {
  if (bar.font() != font) bar.setFont(font);
  return bar.sizeHint().width();
}

// Keeps every tab title of a window's pages in sight: where the titles are wider than the pages,
// the bar takes a smaller font, down to the least one, before it scrolls.
void FitTabs(QTabWidget& pages) {
  QTabBar& bar = *pages.tabBar();
  QFont font = pages.font();
  const double full = font.pointSizeF();
  if (full <= 0) return;
  for (double points = full; points >= kLeastTabPoints; points -= 0.5) {
    font.setPointSizeF(points);
    if (TabsWidth(bar, font) <= pages.width()) return;
  }
}

// A normal window as wide as its tabs' titles in the pages' own font, as far as its area allows.
void WidenForTabs(QWidget& frame, QTabWidget& pages) {
  if (frame.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  // The pages' width once the frame's last resize has reached them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const int need = TabsWidth(*pages.tabBar(), pages.font()) + (frame.width() - pages.width());
  QWidget* area = frame.isWindow() ? nullptr : frame.parentWidget();
  const int width = area ? std::min(need, area->width()) : need;
  if (width > frame.width()) FitFrame(&frame, QSize(width, frame.height()));
}

}  // namespace

void PageHomes::Host(QTabWidget* pages, CSDViewPageBase* sheet, bool visible) {
  QWidget* page = sheet->GetPageControl();
  homes_.emplace(page, sheet->HomePages());
  const QString caption = sheet->HomePages()->tabText(sheet->HomePages()->indexOf(page));
  const int index = pages->addTab(page, caption.isEmpty() ? page->windowTitle() : caption);
  pages->setTabVisible(index, visible);
}

QTabWidget* PageHomes::HomeOf(QWidget* page) const {
  const auto found = homes_.find(page);
  return found == homes_.end() ? nullptr : found->second;
}

void PageHomes::SizeForCurrent(QWidget* host, QTabWidget* pages) const {
  QWidget* frame = FrameOf(host);
  QTabWidget* home = HomeOf(pages->currentWidget());
  if (home && !(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
    auto* sheet = dynamic_cast<CSDViewPageBase*>(home->parentWidget());
    if (!sheet || !sheet->AdjustHost(host)) FitFrame(frame, SizedForPage(frame->size(), pages->size(), home->size()));
  }
  KeepTabsInSight(host, pages);
}

void KeepTabsInSight(QWidget* host, QTabWidget* pages) {
  WidenForTabs(*FrameOf(host), *pages);
  FitTabs(*pages);
}

void PageHomes::FreeSheets(QTabWidget* pages, std::span<CSDViewPageBase*> sheets) const {
  for (int i = 0; i < pages->count(); ++i)
    if (QTabWidget* home = HomeOf(pages->widget(i)))
      if (auto* sheet = dynamic_cast<CSDViewPageBase*>(home->parentWidget())) sheet->HostClosing();
  for (CSDViewPageBase*& sheet : sheets) {
    if (!sheet) continue;
    // The form first: it lets go of the data its page's controls show. A page never hosted goes
    // with its form.
    QPointer<QWidget> page = sheet->GetPageControl();
    delete sheet;
    delete page.data();
    sheet = nullptr;
  }
}

}  // namespace sdview
