// TFormatRec: the style and colour of one field in an information text, and the field's name.
#pragma once

#include <QColor>
#include <QString>

struct TFormatRec {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  QColor Color = Qt::black;
  QString Fld;  // at most 255 characters

  void Assign(const TFormatRec& other) { *this = other; }
};
