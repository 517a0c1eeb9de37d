// Counts the relayouts asked of the widgets it is installed on as an event filter: a change that
// should leave a window's layout alone asks for none.
#pragma once

#include <QEvent>
#include <QObject>

namespace widget_test {

class LayoutRequests : public QObject {
public:
  int count = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) ++count;
    return false;
  }
};

}  // namespace widget_test
