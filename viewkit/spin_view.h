// TSpinView: a control that shows one index of an integer range, drawn by its owner, and steps
// through the range with a spin button at its right edge and with the keyboard (Page Up/Down,
// Home, End, Backspace and typed digits); stepping wraps around at both ends.
#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

class TSpinView : public QWidget {
public:
  // Draws the shown index into rect (left of the button) with the painter.
  using TDrawEvent = std::function<void(TSpinView& control, int index, const QRect& rect, QPainter& painter)>;
  using TNotifyEvent = std::function<void(TSpinView& control)>;

  explicit TSpinView(QWidget* parent = nullptr);

  int Selected() const { return selected_; }
  void SetSelected(int v) { SetVIndex(v); }
  int LoBound() const { return loBound_; }
  void SetLoBound(int v);
  int Count() const { return count_; }
  void SetCount(int n);
  TDrawEvent OnDraw;
  TNotifyEvent OnChange;

  virtual void UpClick();
  virtual void DownClick();

  static constexpr int kButtonWidth = 15;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void SetVIndex(long long v);
  void PlaceButton();

  QWidget* button_;
  int selected_ = 0;
  int loBound_ = 0;
  int count_ = 0;
  bool replaceLastDigit_ = false;
};
