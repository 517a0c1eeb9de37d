// Qt's own texts and dates in Bulgarian: the translations of Qt's widgets (file, print and input
// dialogs, the menus of edit boxes, the standard buttons) from the Debian package
// qt6-translations-l10n, and the dates of Qt's dialogs (the file dialog's columns, the calendars).
#pragma once

#include <string>
#include <vector>

class QCoreApplication;

// Before the application object is made, which reads its locale from the environment once: dates in
// Bulgarian, numbers with the decimal point as everywhere in the program, the other categories as
// the user set them (a value of LC_ALL, which would win over both, is given to those categories).
void PrepareQtLocale();
// Once the application object is made: the environment is the user's again, for the C library and
// the programs the program starts, and the C library takes it, but for the numbers' decimal point;
// Qt's widgets write numbers with the decimal point and no group separator.
void SettleLocales();

// Installs Qt's Bulgarian translation into the application for its lifetime; false when the
// translation is not installed, in which case Qt's texts stay English and the program's message
// boxes still read Bulgarian (they name their buttons themselves).
bool LoadQtTranslations(QCoreApplication& application);
// The English texts of Qt's own dialogs that Qt's Bulgarian catalogue leaves and the program
// translates itself.
std::vector<std::string> QtTextsTranslatedHere();
