// The busy box.
#include "drawlink/thinking_box.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace drawlink {

namespace {

constexpr int kClientWidth = 290, kClientHeight = 105;
constexpr int kMessagePointSize = 12;
// The box around the message: this much wider and taller than its characters.
constexpr int kWidthMargin = 12, kHeightMargin = 6, kHeightWithBar = 30;
constexpr int kBarPanelHeight = 24, kBarLeft = 8, kBarTop = 6, kBarHeight = 14, kBarShorter = 4;
constexpr int kBarMaximum = 100;
const QString kMeasured = QStringLiteral("8");

QFrame* sunken_panel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  return panel;
}

QRect centred(QWidget* form, QSize size) {
  const QRect area =
      form ? QRect(form->mapToGlobal(QPoint(0, 0)), form->size()) : QGuiApplication::primaryScreen()->geometry();
  return QRect(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2,
               size.width(), size.height());
}

}  // namespace

TThinking_box::TThinking_box(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
  setObjectName("Thinking_box");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setEnabled(false);
  resize(kClientWidth, kClientHeight);
  auto* message = new QLabel(sunken_panel(this));
  think_msg = message;
  think_msg->parentWidget()->setObjectName("think_msg_panel");
  think_msg->setObjectName("think_msg");
  think_msg->setAlignment(Qt::AlignCenter);
  think_msg->setText("You should not see this");
  QFont font("Tahoma");
  font.setPointSize(kMessagePointSize);
  think_msg->setFont(font);
  // The box takes no input, yet its message reads as any other.
  QPalette palette = think_msg->palette();
  palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
  think_msg->setPalette(palette);
  barpanel = sunken_panel(this);
  barpanel->setObjectName("barpanel");
  barpanel->hide();
  bar = new QProgressBar(barpanel);
  bar->setObjectName("bar");
  bar->setRange(0, kBarMaximum);
  bar->setTextVisible(false);
  const QFontMetrics metrics(think_msg->font());
  char_size = QSize(metrics.horizontalAdvance(kMeasured), metrics.height());
}

void TThinking_box::show_message(QWidget* form, const QString& message, bool with_bar) {
  const int n = static_cast<int>(message.size());
  const QSize size(n * char_size.width() + kWidthMargin,
                   char_size.height() + (with_bar ? kHeightWithBar : kHeightMargin));
  barpanel->hide();
  setGeometry(centred(form, size));
  const int barHeight = with_bar ? kBarPanelHeight : 0;
  think_msg->parentWidget()->setGeometry(0, 0, size.width(), size.height() - barHeight);
  think_msg->setGeometry(think_msg->parentWidget()->rect());
  think_msg->setText(message);
  if (with_bar) {
    barpanel->setGeometry(0, size.height() - kBarPanelHeight, size.width(), kBarPanelHeight);
    bar->setGeometry(kBarLeft, kBarTop, n * char_size.width() - kBarShorter, kBarHeight);
    barpanel->show();
  }
  show();
  raise();
  repaint();
  shown = true;
}

void TThinking_box::thinking(QWidget* form, const QString& message) { show_message(form, message, false); }

void TThinking_box::thinking_bar(QWidget* form, const QString& message) { show_message(form, message, true); }

void TThinking_box::stopped_thinking() {
  hide();
  barpanel->hide();
  shown = false;
}

DXF_Notices TThinking_box::notices(QWidget* form) {
  DXF_Notices n;
  n.show = [this, form](const std::string& message, bool with_bar) {
    show_message(form, QString::fromStdString(message), with_bar);
  };
  n.progress = [this](long long position, long long maximum) {
    if (maximum > 0) bar->setValue(static_cast<int>(position * kBarMaximum / maximum));
  };
  n.hide = [this]() { stopped_thinking(); };
  return n;
}

TThinking_box& Thinking_box() {
  // Kept to the end of the program, as the window system frees it with the application.
  static auto* box = new TThinking_box();
  return *box;
}

void CenterWindow(QWidget& window) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  window.move(screen.left() + (screen.width() - window.width()) / 2,
              screen.top() + (screen.height() - window.height()) / 2);
}

}  // namespace drawlink
