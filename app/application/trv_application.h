// TApplication: the program's application object. An exception that leaves an event's handler (a
// slot, a timer, a paint) reaches the application, which shows it and goes on with the next event,
// instead of letting it unwind through the event loop and end the program.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};
