// The layout the number dialogs share: a caption, four number boxes edRaion, edImot, edSgrada and
// edAp with bold dots between them (Label1 to Label3), and OK (default) and Отказ below, whose
// row has room at its start for more.
#pragma once

#include <QString>

#include <array>

class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

struct NumberDialogControls {
  std::array<QLineEdit*, 4> boxes{};
  std::array<QLabel*, 3> dots{};
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
  QHBoxLayout* buttons = nullptr;
};

// Lays the controls out on `dialog` at its design size; Отказ rejects, OK is left to the dialog.
NumberDialogControls LayOutNumberDialog(QDialog* dialog, const QString& caption, const std::array<int, 4>& lengths,
                                        int width, int height);
