// TDBNavigator2: the navigator built on a panel of its own: a set of visible buttons that share its
// width to the pixel, a focus mark moved by the arrow keys and Space to press it, and the actions
// of the data navigators with captions under the glyphs.
#pragma once

#include <set>

#include "formkit/data_navigator.h"

class TDBNavigator2 : public TDataNavigator {
public:
  static constexpr int kMinButtonWidth = 20, kMinButtonHeight = 18, kDefaultHeight = 25;

  explicit TDBNavigator2(QWidget* parent = nullptr);

  void SetVisible(const std::set<TNavigateBtn>& buttons);  // the visible buttons
  const std::set<TNavigateBtn>& VisibleButtons() const { return visible_; }
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool show);
  // An aligned navigator is sized by its parent and spreads the pixels left over; an unaligned one
  // trims its width to whole buttons.
  void SetAligned(bool aligned);
  TNavigateBtn FocusedButton() const { return focused_; }
  // In a layout: room for every visible button at its least size, at the panel's own height.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void setFocusMark(TNavigateBtn button);
  void SetSize();
  void moveFocusMark(int step);

  std::set<TNavigateBtn> visible_;
  bool showCaptions_ = true;
  bool aligned_ = false;
  bool sizing_ = false;
  TNavigateBtn focused_ = nbFirst;
};
