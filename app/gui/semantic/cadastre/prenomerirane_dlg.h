// TPrenomeriraneDlg "Преномериране": moves every property of the map's settlement from one
// cadastral district to another. OK only while both numbers hold text; a number that is no integer
// is emptied and refused; a failure of the database is shown and the dialog stays open.
#pragma once

#include <QDialog>

#include <functional>

class CMapDocument;
class CSDCadaster;
class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;

class TPrenomeriraneDlg : public QDialog {
public:
  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // a cadastre itself. `renumbered` runs after a successful renumbering.
  TPrenomeriraneDlg(QWidget* owner, CMapDocument& document, std::function<void()> renumbered = {});

  QLineEdit* edOldRaion;
  QLineEdit* edNewRaion;
  QCheckBox* chkImoti;
  QAction* acOK;
  QPushButton* bnOK;
  QPushButton* bnCancel;

  void OK();

private:
  void UpdateOK();

  CSDCadaster* cadaster_;
  std::function<void()> renumbered_;
};
