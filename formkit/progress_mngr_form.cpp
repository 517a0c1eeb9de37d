// The progress window of progress_mngr_form.h.
#include "formkit/progress_mngr_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTime>

#include "utils/message_box_qt.h"

namespace {

// The gauge is long enough for the step's text of a reader ("Четене на слой ...") at the window's
// font; the texts set the rest of the window through its layout.
constexpr int kProgressGaugeChars = 48;
const QColor kProgressGaugeColour(0, 0, 128);  // navy

// The gauge as a flat bar: a frame, the share done in navy and its percentage in the middle, in
// the window's text colour over the rest and in the base colour over the bar. It paints every pixel
// of its rectangle, so the window paints nothing beneath it: a change repaints the gauge alone, with
// plain fills where the style would stroke rounded outlines and gradients at every percent.
class TFlatGauge : public QProgressBar {
public:
  // The frame is the margin: the bar's position is set by the pixels inside it.
  explicit TFlatGauge(QWidget* parent) : QProgressBar(parent) { setContentsMargins(1, 1, 1, 1); }

protected:
  bool event(QEvent* e) override {
    const bool done = QProgressBar::event(e);
    // The style's polish takes the attribute away from every widget it polishes.
    if (e->type() == QEvent::Polish) setAttribute(Qt::WA_OpaquePaintEvent);
    return done;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.fillRect(rect(), palette().color(QPalette::WindowText));
    painter.fillRect(inside, palette().color(QPalette::Base));
    const int reach = GaugeReach(*this, value());
    const QRect bar(inside.left(), inside.top(), reach, inside.height());
    painter.fillRect(bar, palette().color(QPalette::Highlight));
    if (!isTextVisible()) return;
    const QString shown = text();
    painter.setClipRect(inside.adjusted(reach, 0, 0, 0));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(inside, Qt::AlignCenter, shown);
    painter.setClipRect(bar);
    painter.setPen(palette().color(QPalette::Base));
    painter.drawText(inside, Qt::AlignCenter, shown);
  }
};

}  // namespace

TMProgressMngr::TMProgressMngr(QWidget* owner, bool withStop)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), owner_(owner), withStop_(withStop) {
  setObjectName("MProgressMngr");
  setWindowTitle("Продължителен процес...");
  setModal(false);

  gaugeProgress = new TFlatGauge(this);
  gaugeProgress->setObjectName("gaugeProgress");
  QPalette palette = gaugeProgress->palette();
  palette.setColor(QPalette::Highlight, kProgressGaugeColour);
  gaugeProgress->setPalette(palette);
  gaugeProgress->setRange(0, 100);
  gaugeProgress->setValue(0);
  // The share done shows as a percentage on the gauge, whatever the range of the run.
  gaugeProgress->setTextVisible(true);
  gaugeProgress->setFormat("%p%");
  gaugeProgress->setMinimumWidth(fontMetrics().averageCharWidth() * kProgressGaugeChars);
  position_ = TGaugePosition(gaugeProgress);

  lbDescr = new QLabel("Описание...", this);
  lbDescr->setObjectName("lbDescr");
  lbDescr->setWordWrap(true);
  lbDescr->setMinimumHeight(fontMetrics().height() * 2);

  lbTime = new QLabel("Време", this);
  lbTime->setObjectName("lbTime");
  lbTime->setMinimumWidth(fontMetrics().horizontalAdvance("00:00:00") + fontMetrics().averageCharWidth());
  lbTime->setAlignment(Qt::AlignRight | Qt::AlignTop);

  bnStop = new QPushButton("Стоп!", this);
  bnStop->setObjectName("bnStop");
  bnStop->setDefault(true);
  connect(bnStop, &QPushButton::clicked, this, &TMProgressMngr::bnStopClick);

  auto* grid = new QGridLayout(this);
  grid->addWidget(lbDescr, 0, 0);
  grid->addWidget(lbTime, 0, 1);
  grid->setColumnStretch(0, 1);
  if (withStop_) {
    grid->addWidget(gaugeProgress, 1, 0);
    grid->addWidget(bnStop, 1, 1);
  } else {
    // Without stop the gauge reaches where the button would stand.
    bnStop->hide();
    grid->addWidget(gaugeProgress, 1, 0, 1, 2);
  }
  grid->setSizeConstraint(QLayout::SetFixedSize);
}

void TMProgressMngr::Show() {
  if (!shown_) shown_.emplace();
  if (owner_) owner_->setEnabled(false);
  // Each run starts afresh: a stop asked in the run before does not end this one.
  stopped_ = false;
  bnStop->setEnabled(true);
  clock_.start();
  secondShown_ = -1;
  adjustSize();
  const QWidget* centre = owner_ ? owner_->window() : nullptr;
  const QRect area = centre ? centre->frameGeometry() : screen()->availableGeometry();
  move(area.center() - rect().center());
  // Modal for as long as it shows: its Stop answers while the dialog that began the run waits
  // modal itself, which would otherwise block the window.
  if (!isVisible()) setWindowModality(Qt::ApplicationModal);
  show();
}

void TMProgressMngr::Hide() {
  shown_.reset();
  hide();
  if (owner_) owner_->setEnabled(true);
}

void TMProgressMngr::SetInterval(int minimum, int maximum) { position_.SetRange(minimum, maximum); }

void TMProgressMngr::SetMessage(const std::string& text) { lbDescr->setText(QString::fromStdString(text)); }

int TMProgressMngr::SetProgress(int position) {
  const int before = position_.Value();
  position_.SetValue(position);
  Pulse();
  return before;
}

int TMProgressMngr::IncProgress(int step) {
  const int before = position_.Value();
  position_.SetValue(before + step);
  Pulse();
  return before;
}

void TMProgressMngr::SetCaption(const std::string& text) { setWindowTitle(QString::fromStdString(text)); }

bool TMProgressMngr::IsStopped() { return stopped_; }

void TMProgressMngr::Pulse() {
  // The time shows whole seconds: its text is set when the second changes.
  const qint64 elapsed = clock_.isValid() ? clock_.elapsed() : 0;
  const qint64 second = elapsed / 1000;
  if (second != secondShown_) {
    secondShown_ = second;
    lbTime->setText(QTime(0, 0).addSecs(static_cast<int>(second % (24 * 3600))).toString("hh:mm:ss"));
  }
  // Every step lets the events through: a Stop pressed is answered at the next step.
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
