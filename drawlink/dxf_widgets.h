// The named controls of the DXF forms: each carries the object name the forms are known by.
#pragma once

#include <QLabel>
#include <QPushButton>

namespace drawlink {

inline QPushButton* NamedButton(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(name);
  return button;
}

inline QLabel* NamedLabel(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  return label;
}

}  // namespace drawlink
