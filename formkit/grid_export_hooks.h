// The save-file question and the opening of a written document of the grid export, each with the
// file dialog and the desktop's program unless replaced (tests answer them).
#pragma once

#include <QString>

#include <functional>
#include <string>

class QFileDialog;
class QWidget;

namespace GridExportHooks {

// Answers the file to write (empty when the user cancels) for a filter like "Текстов файл|*.txt|Всички|*.*"
// and a default extension like "txt".
using SaveFileChooser = std::function<QString(QWidget* parent, const QString& filter, const QString& extension)>;
// Opens a written document for the user; false when no program shows it.
using DocumentOpener = std::function<bool(const QString& fileName)>;

// The folder the file dialog opens in (the program's reports folder); empty: the current folder.
using StartFolder = std::function<QString()>;
// Says where a written file went where the program says such things (its status bar).
using SavedTeller = std::function<void(const std::string& said)>;

// Empty functions restore the file dialog and the desktop's program; the previous one is answered.
SaveFileChooser SetSaveFileChooser(SaveFileChooser chooser);
DocumentOpener SetDocumentOpener(DocumentOpener opener);
StartFolder SetStartFolder(StartFolder folder);
SavedTeller SetSavedTeller(SavedTeller teller);

QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& extension);
// Opens the file dialog in the start folder, made first when missing, as every report's save does;
// with none set it stays in the current folder.
void OpenInStartFolder(QFileDialog& dialog);
// Whether a program shows the document.
bool OpenDocument(const QString& fileName);
void TellSaved(const std::string& said);

}  // namespace GridExportHooks
