// The replaceable questions of the grid export.
#include "formkit/grid_export_hooks.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include <utility>

#include "formkit/desktop_open.h"

namespace {

// What the hooks set, for every dialog of the process.
struct Hooks {
  GridExportHooks::SaveFileChooser chooser;
  GridExportHooks::DocumentOpener opener;
  GridExportHooks::StartFolder startFolder;
  GridExportHooks::SavedTeller savedTeller;
};

Hooks& hooks() {
  static Hooks instance;
  return instance;
}

}  // namespace

namespace GridExportHooks {

SaveFileChooser SetSaveFileChooser(SaveFileChooser hook) { return std::exchange(hooks().chooser, std::move(hook)); }

DocumentOpener SetDocumentOpener(DocumentOpener hook) { return std::exchange(hooks().opener, std::move(hook)); }

StartFolder SetStartFolder(StartFolder folder) { return std::exchange(hooks().startFolder, std::move(folder)); }

SavedTeller SetSavedTeller(SavedTeller teller) { return std::exchange(hooks().savedTeller, std::move(teller)); }

void TellSaved(const std::string& said) {
  if (hooks().savedTeller) hooks().savedTeller(said);
}

QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& extension) {
  if (hooks().chooser) return hooks().chooser(parent, filter, extension);
  // "Name|*.ext|Name|*.*" into the file dialog's "Name (*.ext);;Name (*.*)".
  const QStringList parts = filter.split('|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) filters << parts[i] + " (" + parts[i + 1] + ")";
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(extension);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  OpenInStartFolder(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void OpenInStartFolder(QFileDialog& dialog) {
  if (!hooks().startFolder) return;
  // Made first when missing, so that the dialog opens in it rather than in the current folder.
  const QString folder = hooks().startFolder();
  if (!folder.isEmpty() && QDir().mkpath(folder)) dialog.setDirectory(folder);
}

bool OpenDocument(const QString& fileName) {
  if (hooks().opener) return hooks().opener(fileName);
  return desktop_open::OpenWritten(fileName.toStdString());
}

}  // namespace GridExportHooks
