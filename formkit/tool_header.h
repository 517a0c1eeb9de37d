// TToolHeader: the caption bar of a borderless tool window. It shows the window's title in the
// active or inactive caption colours, follows the activation of the window and of the program, and
// drags the window when pressed. One per window.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

#include "formkit/text_flags.h"

enum TTHActivation { thaWindow, thaApplication, thaAlwaysActive };
// Where the bar sits in its window; the separator lies on the side towards the window's inside.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight };

struct TTHPaintStruct {
  QString Caption;
  QRect ClientRect, SeparatorRect, BarRect, TextRect;
  QColor SeparatorColor, BarColor, TextColor;
};

class TToolHeader : public QWidget {
public:
  // Classic caption colours: the program draws its own caption where the system draws none.
  static inline const QColor kActiveCaption{10, 36, 106}, kInactiveCaption{128, 128, 128}, kCaptionText{255, 255, 255},
      kInactiveCaptionText{212, 208, 200};
  static constexpr int kDefaultHeight = 16;

  explicit TToolHeader(QWidget* owner);  // std::invalid_argument when owner is not a lone window
  ~TToolHeader() override;

  QString GetCaption() const { return form_->windowTitle(); }
  bool GetActive() const;
  QColor GetColor() const { return GetActive() ? color_ : inactiveColor_; }
  QColor GetTextColor() const { return GetActive() ? textColor_ : inactiveTextColor_; }

  TTHActivation Activation() const { return activation_; }
  void SetActivation(TTHActivation activation);
  int BorderSize() const { return borderSize_; }
  void SetBorderSize(int size);
  int SeparatorSize() const { return separatorSize_; }
  void SetSeparatorSize(int size);
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  void SetColor(const QColor& color);
  void SetTextColor(const QColor& color);
  void SetInactiveColor(const QColor& color);
  void SetInactiveTextColor(const QColor& color);
  TTextFlags& TextFlags() { return textFlags_; }
  void SetTextFlags(const TTextFlags& flags) { textFlags_.Assign(flags); }

  std::function<void()> OnActiveChanged;
  std::function<void(TToolHeader* sender, const TTHPaintStruct& paint)> OnCustomPaint;

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  static QWidget* checkedOwner(QWidget* owner);
  void setActivity(bool& flag, bool value);
  void DoActiveChanged();
  void adjustClientRect();
  void placeInForm();
  QRect separatorSide(QRect& bar) const;  // cuts the separator off the bar, answers it
  void PaintText(QPainter& p, QRect rect, const QColor& color, const QString& text);

  QWidget* form_;
  TTHActivation activation_ = thaWindow;
  TAlign align_ = alTop;
  int borderSize_ = 0;
  int separatorSize_ = 2;
  QColor color_ = kActiveCaption, textColor_ = kCaptionText;
  QColor inactiveColor_ = kInactiveCaption, inactiveTextColor_ = kInactiveCaptionText;
  TTextFlags textFlags_;
  bool formActive_ = false;  // drawn inactive until the window's first activation
  bool appActive_ = true;
};
