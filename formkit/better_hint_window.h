// TBetterHintWindow: the hint of a list row or grid cell too wide for its column, in the info
// colours, wrapped to its width, hidden by itself after the hint pause.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class TBetterHintWindow : public QWidget {
public:
  static constexpr int kHideAfterMs = 2500;  // the application's hint-hide pause

  TBetterHintWindow();
  // Shows the text in a rectangle of screen coordinates; the height grows to the wrapped text.
  void ActivateHint(const QRect& screenRect, const QString& text);
  const QString& Text() const { return text_; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QString text_;
  QTimer hideTimer_;
};
