// TCadastreSpecificDlg "Кадастър": never shown itself, it holds the cadastre's own toolbar (open a
// building's floor scheme, start a new one), which the main window docks while a cadastre layer is
// current. One per cadastre database.
#pragma once

#include <QMainWindow>
#include <QMenu>

class CSDCadaster;
class QAction;
class QToolBar;

class TCadastreSpecificDlg : public QMainWindow {
public:
  static constexpr int kOpenSgradaImage = 107, kNewSgradaImage = 108;

  TCadastreSpecificDlg(QWidget* owner, CSDCadaster& database);

  // Both actions only while the database's layer is not in redaction.
  void UpdateActions();

  QToolBar* tbtCad = nullptr;
  QAction* acOpenSgrada = nullptr;
  QAction* acNewSgrada = nullptr;
  QMenu CadSpecificMenu;

private:
  CSDCadaster& database_;
};
