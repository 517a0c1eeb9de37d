// What the DXF export and import dialogs share: the file edit, the correspondence list with its
// buttons and ".drt" files, the gauge, and the run. While a run goes on the dialog takes no input
// but "Край", which then stops the run; a failure is shown in a box and the dialog stays usable.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace drawlink {

class TReferencesTable;

// The name as typed, with the extension appended unless it already ends in it, in any case.
std::string WithExtension(const std::string& name, const std::string& extension);

class TDXFRunDlg : public QDialog {
public:
  // Asks for a file to open or to save: the filters and the one selected; empty when cancelled.
  using FileAsker = std::function<std::string(const QString& filters, int selected)>;

  ~TDXFRunDlg() override;

  QLineEdit* edFile;
  QGroupBox* GroupBox4;
  QScrollArea* ScrollBox1;
  QPushButton *btnDelete, *btnLoad, *btnSave;
  QLabel* Label5;
  QProgressBar* CGauge1;
  QPushButton *btnOptions, *btnImpExp, *btnEnd;
  std::unique_ptr<TReferencesTable> List;
  FileAsker AskOpenName, AskSaveName;

  // The run's progress handler: the gauge shows the total so far, at most 100, and the events
  // waiting are let through, so that "Край" can stop the run. False once a stop was asked for.
  bool OnProgressChange(double increment);
  bool Running() const { return running_; }

  void btnLoadClick();
  void btnSaveClick();
  void reject() override;

protected:
  TDXFRunDlg(QWidget* owner, const char* name, const char* caption, const char* listCaption, bool editColours);

  enum class RunEnd { kDone, kStopped, kFailed, kBusy };
  // Runs the body with everything but "Край" disabled; a failure other than a stop is shown, with
  // `afterFailure` on a line of its own when given. kBusy: a run went on already, the body did not run.
  RunEnd Run(const std::function<void()>& body, const std::string& afterFailure = {});
  void closeEvent(QCloseEvent* event) override;
  // The windows of the dialog that must keep still while a run goes on.
  std::vector<QWidget*> Quiet;

  static constexpr const char* kDrtFilters = "DXF Reference Table (*.drt);;All files (*.*)";

private:
  double total_ = 0;
  bool running_ = false, stopAsked_ = false;
};

}  // namespace drawlink
