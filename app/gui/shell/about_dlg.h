// TAboutDlg: the program's name and version.
#pragma once

#include <QDialog>

class QLabel;

class TAboutDlg : public QDialog {
public:
  TAboutDlg(QWidget* owner, const QString& version);

  QLabel* lbVersion = nullptr;
};
