// TDBClfSelectorExWnd: the window of the data-aware classifier field: a read-only hint grid of
// the classifier's table without titles; Enter closes it with OK and Esc with Cancel.
#pragma once

#include <QDialog>

#include "formkit/db_hint_grid.h"

class TDBClfSelectorExWnd : public QDialog {
public:
  explicit TDBClfSelectorExWnd(QWidget* owner);

  TDBHintGrid* grid;

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool FormKeyPress(int key);
};
