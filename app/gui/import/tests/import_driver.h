// A user at the import dialog that the main window's "Импорт..." brings up: once it shows, the file
// is typed and "Въвеждане" pressed; the run's progress windows and its errors list are handed to
// hooks as they show, and the errors list is closed. Every window shown while it lives is watched.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>

#include "app/gui/import/import_dlg.h"
#include "app/gui/import/import_errors_dlg.h"
#include "formkit/progress_mngr_form.h"

class ImportDriver : public QObject {
public:
  explicit ImportDriver(std::string file = {}) : file(std::move(file)) { qApp->installEventFilter(this); }
  ~ImportDriver() override { qApp->removeEventFilter(this); }

  std::string file;
  std::function<void(TMProgressMngr&)> onProgress;
  std::function<void(TImportErrorsDlg&)> onErrors;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (auto* dialog = dynamic_cast<TImportDlg*>(watched)) {
      QTimer::singleShot(0, dialog, [this, dialog] {
        dialog->edFile->setText(QString::fromStdString(file));
        dialog->ImportBtn->click();
      });
    } else if (auto* progress = dynamic_cast<TMProgressMngr*>(watched)) {
      if (onProgress) onProgress(*progress);
    } else if (auto* errors = dynamic_cast<TImportErrorsDlg*>(watched)) {
      if (onErrors) onErrors(*errors);
      QTimer::singleShot(0, errors, [errors] { errors->accept(); });
    }
    return false;
  }
};
