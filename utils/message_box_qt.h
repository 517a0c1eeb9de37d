// The program's message box as widget code shows it: a QMessageBox whose standard buttons read
// the program's Bulgarian texts, whatever translation of Qt is loaded or missing. Header-only, so
// that the libraries that show boxes without linking the base units (Formkit) show the same box;
// only code that links Qt Widgets includes it.
#pragma once

#include <QAbstractButton>
#include <QMessageBox>
#include <QString>

namespace MessageBoxes {

namespace detail {

struct ButtonText {
  QMessageBox::StandardButton button;
  const char* text;
};

// "OK" and "Отказ" as the program's own dialogs write them; the rest as Qt's Bulgarian translation.
inline constexpr ButtonText kButtonTexts[] = {
    {QMessageBox::Ok, "OK"},
    {QMessageBox::Cancel, "Отказ"},
    {QMessageBox::Yes, "Да"},
    {QMessageBox::No, "Не"},
    {QMessageBox::Abort, "Прекъсване"},
    {QMessageBox::Retry, "Повторен опит"},
    {QMessageBox::Ignore, "Пренебрегване"},
};

}  // namespace detail

// Shows the box modally over parent and returns the button pressed.
inline QMessageBox::StandardButton Exec(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                        const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  QMessageBox box(icon, caption, text, buttons, parent);
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  for (const detail::ButtonText& b : detail::kButtonTexts)
    if (QAbstractButton* button = box.button(b.button)) button->setText(QString::fromUtf8(b.text));
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace MessageBoxes
