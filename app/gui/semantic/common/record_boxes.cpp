// The record boxes' conversions.
#include "app/gui/semantic/common/record_boxes.h"

#include <QApplication>
#include <QLineEdit>

namespace boxes {

void Refuse(QLineEdit* box) {
  QApplication::beep();
  box->clear();
  box->setFocus();
}

std::optional<std::int32_t> Strict(QLineEdit* box) {
  bool ok = false;
  // Empty text and numbers beyond 32 bits fail too: 3000000000 is refused.
  const int value = box->text().trimmed().toInt(&ok);
  if (ok) return value;
  Refuse(box);
  return std::nullopt;
}

// toInt gives 0 on failure, so a typed 0 and an unusable text look alike here.
std::int32_t Lenient(const QLineEdit* box) { return box->text().trimmed().toInt(); }

}  // namespace boxes
