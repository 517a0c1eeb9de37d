// The progress window of progress_mngr_form.h.
#include "formkit/progress_mngr_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTime>

#include "utils/message_box_qt.h"

namespace {

constexpr int kClientWidth = 425;
constexpr int kClientHeight = 73;
const QColor kProgressGaugeColour(0, 0, 128);  // navy

}  // namespace

TMProgressMngr::TMProgressMngr(QWidget* owner, bool withStop)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), owner_(owner), withStop_(withStop) {
  setObjectName("MProgressMngr");
  setWindowTitle("Продължителен процес...");
  setFixedSize(kClientWidth, kClientHeight);
  setModal(false);

  gaugeProgress = new QProgressBar(this);
  gaugeProgress->setObjectName("gaugeProgress");
  gaugeProgress->setGeometry(8, 40, 329, 25);
  QPalette palette = gaugeProgress->palette();
  palette.setColor(QPalette::Highlight, kProgressGaugeColour);
  gaugeProgress->setPalette(palette);
  gaugeProgress->setRange(0, 100);
  gaugeProgress->setValue(0);

  lbDescr = new QLabel("Описание...", this);
  lbDescr->setObjectName("lbDescr");
  lbDescr->setGeometry(8, 8, 321, 25);
  lbDescr->setWordWrap(true);

  lbTime = new QLabel("Време", this);
  lbTime->setObjectName("lbTime");
  lbTime->move(344, 8);
  lbTime->setMinimumWidth(75);

  bnStop = new QPushButton("Стоп!", this);
  bnStop->setObjectName("bnStop");
  bnStop->setGeometry(344, 40, 75, 25);
  bnStop->setDefault(true);
  connect(bnStop, &QPushButton::clicked, this, &TMProgressMngr::bnStopClick);

  if (!withStop_) {
    // Without stop the gauge and the text reach where the button's right edge was.
    const int right = bnStop->geometry().right();
    bnStop->hide();
    gaugeProgress->setFixedWidth(right - gaugeProgress->x() + 1);
    lbDescr->setFixedWidth(right - lbDescr->x() + 1);
  }
}

void TMProgressMngr::Show() {
  if (owner_) owner_->setEnabled(false);
  // Each run starts afresh: a stop asked in the run before does not end this one.
  stopped_ = false;
  bnStop->setEnabled(true);
  clock_.start();
  const QWidget* centre = owner_ ? owner_->window() : nullptr;
  const QRect area = centre ? centre->frameGeometry() : screen()->availableGeometry();
  move(area.center() - rect().center());
  show();
}

void TMProgressMngr::Hide() {
  hide();
  if (owner_) owner_->setEnabled(true);
}

void TMProgressMngr::SetInterval(int minimum, int maximum) {
  gaugeProgress->setMinimum(minimum);
  gaugeProgress->setMaximum(maximum);
}

void TMProgressMngr::SetMessage(const std::string& text) { lbDescr->setText(QString::fromStdString(text)); }

int TMProgressMngr::SetProgress(int position) {
  const int before = gaugeProgress->value();
  gaugeProgress->setValue(position);
  Pulse();
  return before;
}

int TMProgressMngr::IncProgress(int step) {
  const int before = gaugeProgress->value();
  gaugeProgress->setValue(before + step);
  Pulse();
  return before;
}

void TMProgressMngr::SetCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

bool TMProgressMngr::IsStopped() { return stopped_; }

void TMProgressMngr::Pulse() {
  const qint64 elapsed = clock_.isValid() ? clock_.elapsed() : 0;
  lbTime->setText(QTime(0, 0).addMSecs(static_cast<int>(elapsed % (24 * 3600 * 1000))).toString("hh:mm:ss"));
  QApplication::processEvents();
}

void TMProgressMngr::bnStopClick() {
  if (!withStop_ || stopped_) return;
  const auto answer =
      MessageBoxes::Exec(this, QMessageBox::Question, "Внимание", "Сигурни ли сте, че искате да прекъснете?",
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  stopped_ = true;
  bnStop->setEnabled(false);
}

// Closing by the window manager asks to stop as the button does; the window stays until the
// operation ends its run.
void TMProgressMngr::closeEvent(QCloseEvent* event) {
  event->ignore();
  bnStopClick();
}

// Esc reaches the same question as the Stop button.
void TMProgressMngr::reject() { bnStopClick(); }
