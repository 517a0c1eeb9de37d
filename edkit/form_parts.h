// Small parts the editing tools' forms share: a box painted by its owner, a label placed as the
// forms' resources place them, the colours as the maps keep them, and the highlight of the
// primitive a window works on.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <functional>

class TPanelWst;
class TPrimitive;

// A paint box: the owner draws it.
class TPaintBox : public QWidget {
public:
  using QWidget::QWidget;
  std::function<void(QPainter&)> OnPaint;

protected:
  void paintEvent(QPaintEvent*) override {
    if (!OnPaint) return;
    QPainter painter(this);
    OnPaint(painter);
  }
};

// A label beside a control whose row starts at y: the text stands three pixels lower.
inline QLabel* FormLabel(QWidget* parent, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->move(x, y + 3);
  return label;
}

// Draws the current row of a kind table highlighted on the view (select), or redraws its world
// window as the map has it; nothing without a view or a primitive.
void HighlightPrimitive(TPanelWst* view, TPrimitive* prim, bool select);
