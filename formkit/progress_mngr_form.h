// TMProgressMngr: the small modeless window of long operations, with a gauge, the text of the step,
// the elapsed time and (when made with stop) a Stop button whose answer the operation polls.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include <optional>

#include "formkit/gauge_position.h"
#include "formkit/progress_mngr_base.h"
#include "utils/progress_scope.h"

class QLabel;
class QProgressBar;
class QPushButton;

class TMProgressMngr : public QDialog, public TProgressMngrBase {
public:
  // The owner is disabled while the window shows; it is no parent, so that the window stays
  // usable while its owner is disabled. The code that makes the window frees it.
  TMProgressMngr(QWidget* owner, bool withStop);

  void Show() override;
  void Hide() override;
  void SetInterval(int minimum, int maximum) override;
  void SetMessage(const std::string& text) override;
  int SetProgress(int position) override;
  int IncProgress(int step) override;
  void SetCaption(const std::string& text) override;
  bool IsStopped() override;
  void Pulse() override;

  QProgressBar* gaugeProgress = nullptr;
  QLabel* lbDescr = nullptr;
  QLabel* lbTime = nullptr;
  QPushButton* bnStop = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  void bnStopClick();

  QPointer<QWidget> owner_;
  bool withStop_;
  bool stopped_ = false;
  // Shown, the operation's progress lasts; a window freed while shown ends it.
  std::optional<TProgressScope> shown_;
  QElapsedTimer clock_;
  // The run's position: the gauge is set only when what it shows changes.
  TGaugePosition position_;
  qint64 secondShown_ = -1;
};
