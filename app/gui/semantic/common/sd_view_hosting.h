// What the semantic-data windows do alike as children of the main window's MDI area (closing once,
// activation) and as hosts of their sheets' pages: the page homes, the size a change of page
// gives a normal window, and freeing the sheets with their pages.
#pragma once

#include <QTabWidget>

#include <map>
#include <span>

class CDocManager;
class CDocViewBase;
class CSDViewPageBase;

namespace sdview {

// The window's MDI child frame, or the window itself outside an MDI area.
QWidget* FrameOf(QWidget* window);
bool IsActiveChild(const QWidget* window);
void ActivateChild(QWidget* window);
// Gives the frame `size`, never less than its contents need, and keeps it within its MDI area.
void FitFrame(QWidget* frame, QSize size);
// Moves the window's MDI child frame towards the right edge of its area, `margin` pixels short of it.
void PlaceAtRight(QWidget* window, int margin);
// Takes the view out of the manager once and closes its frame (a window without one is deleted later).
void CloseView(QWidget* window, CDocViewBase* view, CDocManager& documents, bool& closing);
// The window's own close event: the view leaves the manager once.
void ViewClosed(QWidget* window, CDocViewBase* view, CDocManager& documents, bool& closing);

// Widens the normal window `host` for the titles of its tabs `pages`, as far as its area allows,
// and gives the tabs a smaller font where they are still wider than the pages.
void KeepTabsInSight(QWidget* host, QTabWidget* pages);

class PageHomes {
public:
  // Moves the sheet's page into `pages`, its tab shown or not; the first home recorded stays.
  void Host(QTabWidget* pages, CSDViewPageBase* sheet, bool visible);
  QTabWidget* HomeOf(QWidget* page) const;
  // Sizes the normal window `host` so that `pages` takes the design size of its current page's home,
  // and keeps the tabs in sight.
  void SizeForCurrent(QWidget* host, QTabWidget* pages) const;
  // Tells every hosted sheet that the host goes, then frees the sheets, each before its page.
  void FreeSheets(QTabWidget* pages, std::span<CSDViewPageBase*> sheets) const;

private:
  std::map<QWidget*, QTabWidget*> homes_;
};

}  // namespace sdview
