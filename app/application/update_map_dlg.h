// TUpdateMapDlg: the map upgrade in front of the user: its log and its progress while it runs,
// then the result in a message and the log shown modally until the user confirms it.
#pragma once

#include <QDialog>

#include <string>

#include "app/core/document/map_upgrade.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TUpdateMapDlg : public QDialog, public TMapUpgrade {
public:
  explicit TUpdateMapDlg(QWidget* owner = nullptr);

  void Log(const std::string& line) override;
  void Finish(bool succeeded) override;
  std::string LogText() const;

protected:
  void Begin() override;
  void ShowProgress(int done, int steps) override;

private:
  QPlainTextEdit* mProgress;
  QProgressBar* cgProgress;
  QPushButton* btnOK;
};
