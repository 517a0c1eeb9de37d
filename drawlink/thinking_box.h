// TThinking_box: the busy box, a small frameless window that stays on top and shows a one-line
// message, with a progress bar below it when asked, while a long step runs without a dialog of its
// own. It takes no input and never takes the focus. The DXF reader tells it what to show through
// the notices it hands out.
#pragma once

#include <QSize>
#include <QWidget>

#include "drawlink/dxf_reader.h"

class QFrame;
class QLabel;
class QProgressBar;

namespace drawlink {

class TThinking_box : public QWidget {
public:
  explicit TThinking_box(QWidget* owner = nullptr);

  QLabel* think_msg;
  QFrame* barpanel;
  QProgressBar* bar;
  // The size of the character "8" in the message font, measured when the box is built.
  QSize char_size;
  bool shown = false;

  // Centred on the form's client area, or on the screen without a form.
  void thinking(QWidget* form, const QString& message);
  void thinking_bar(QWidget* form, const QString& message);
  void stopped_thinking();
  // The reader's notices, shown here over form.
  DXF_Notices notices(QWidget* form);

private:
  void show_message(QWidget* form, const QString& message, bool with_bar);
};

// The one box of the program, built on first use and kept to the end.
TThinking_box& Thinking_box();

// Centres a window on the screen without resizing, raising or activating it.
void CenterWindow(QWidget& window);

}  // namespace drawlink
