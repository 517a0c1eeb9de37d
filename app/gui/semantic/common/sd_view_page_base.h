// CSDViewPageBase: the form of every sheet of a semantic-data window. The form keeps its one page
// in a tab widget of its own, sized as the sheet was designed; the host moves that page into its
// own tabs and sizes itself by the home tab widget when the page comes forward.
#pragma once

#include <QWidget>

class CDocViewBase;
class CMapDocument;
class CSDCadaster;
class QTabWidget;

// The cadastre database a cadastre window serves: the current layer's own, or the one that owns
// the current floor scheme (then `direct` is false). ESemanticData "Невалиден обект за семантични
// данни." for any other current database.
struct ServedCadastre {
  CSDCadaster* cadaster;
  bool direct;
};
ServedCadastre CadastreOfDocument(CMapDocument& document);

// The host's new size when its tab widget of size `pages` is to take the sheet's design size.
inline QSize SizedForPage(QSize window, QSize pages, QSize design) { return window + (design - pages); }

class CSDViewPageBase : public QWidget {
public:
  CSDViewPageBase(QWidget* owner, CDocViewBase* hostView, CMapDocument* document);

  // The page that the host embeds.
  virtual QWidget* GetPageControl() = 0;
  // The host is being destroyed.
  virtual void HostClosing() {}
  // True when the sheet sized the host for its page itself.
  virtual bool AdjustHost(QWidget* host) { return false; }

  // The tab widget that holds the page at home, of the sheet's design size.
  QTabWidget* HomePages() const { return homePages_; }

protected:
  // Names the form and makes its home tab widget with one page of that caption and design size;
  // the page is returned.
  QWidget* MakePage(const char* formName, const char* pageName, const QString& caption, QSize designSize);

  CDocViewBase* HostView;
  CMapDocument* Document;

private:
  QTabWidget* homePages_ = nullptr;
};
