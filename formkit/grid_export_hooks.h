// The save-file question and the opening of a written document of the grid export, each with the
// file dialog and the desktop's program unless replaced (tests answer them).
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace GridExportHooks {

// Answers the file to write (empty when the user cancels) for a filter like "Текстов файл|*.txt|Всички|*.*"
// and a default extension like "txt".
using SaveFileChooser = std::function<QString(QWidget* parent, const QString& filter, const QString& extension)>;
// Opens a written document for the user; false when no program shows it.
using DocumentOpener = std::function<bool(const QString& fileName)>;

// The folder the file dialog opens in (the program's reports folder); empty: the current folder.
using StartFolder = std::function<QString()>;

// Empty functions restore the file dialog and the desktop's program; the previous one is answered.
SaveFileChooser SetSaveFileChooser(SaveFileChooser chooser);
DocumentOpener SetDocumentOpener(DocumentOpener opener);
StartFolder SetStartFolder(StartFolder folder);

QString ChooseSaveFile(QWidget* parent, const QString& filter, const QString& extension);
// Whether a program shows the document.
bool OpenDocument(const QString& fileName);

}  // namespace GridExportHooks
