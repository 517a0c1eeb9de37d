// Three dots over a short bar: "choose from a list".
#include "formkit/lookup_glyph.h"

#include <QPainter>
#include <QPixmap>

QIcon ClfLookupGlyph() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (int x : {3, 7, 11}) p.drawRect(x, 7, 2, 2);
  p.drawRect(3, 12, 10, 1);
  return QIcon(pixmap);
}
