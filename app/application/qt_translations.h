// Qt's own texts in Bulgarian: the translations of Qt's widgets (file and input dialogs, the menus
// of edit boxes, the standard buttons) from the Debian package qt6-translations-l10n.
#pragma once

class QCoreApplication;

// Installs Qt's Bulgarian translation into the application for its lifetime; false when the
// translation is not installed, in which case Qt's texts stay English and the program's message
// boxes still read Bulgarian (they name their buttons themselves).
bool LoadQtTranslations(QCoreApplication& application);
