// Loading Qt's Bulgarian translation from the folder Qt was built to read translations from.
#include "app/application/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The translation of the Qt base modules (Core, Gui, Widgets), the ones the program uses.
constexpr char kQtBaseCatalogue[] = "qtbase";

}  // namespace

bool LoadQtTranslations(QCoreApplication& application) {
  // Owned by the application, so that it outlives every window that uses it.
  auto* translator = new QTranslator(&application);
  if (!translator->load(QLocale(QLocale::Bulgarian, QLocale::Bulgaria), kQtBaseCatalogue, "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
