// TClfSelectorWnd: the search window of a classifier selector: a search box over the list of the
// classifier's entries, narrowed by number and name as the user types.
#pragma once

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "formkit/hint_list_box.h"

class ClfSelectorSite;

class TClfSelectorWnd : public QDialog {
public:
  // Shown over the parent, the selector's widget.
  TClfSelectorWnd(QWidget* parent, ClfSelectorSite& selector);

  QFrame* Panel1;
  QLabel* Label1;
  QLineEdit* edSearch;
  THintListBox* lbClf;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QMenu* mnuClf;
  QAction* acClear;

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void fillList();
  void edSearchChange();
  bool lbClfKeyDown(int key);

  ClfSelectorSite* selector_;
  // The window has had the activation since it was shown: only a loss after that is the user's.
  bool activated_ = false;
};
