// Opening written documents through the desktop's associations (xdg-mime, xdg-open).
#include "formkit/desktop_open.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QString>
#include <QUrl>

namespace {

// Whether the desktop names a program for the file's type; asking it starts no program. Opening a
// type without one would report success and show nothing.
bool DesktopHasProgramFor(const std::filesystem::path& file) {
  const QString type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(file.string())).name();
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
  if (!query.waitForStarted() || !query.waitForFinished()) return false;
  return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

namespace desktop_open {

bool OpenWritten(const std::filesystem::path& file) {
  return DesktopHasProgramFor(file) &&
         QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

std::string SavedInText(const std::filesystem::path& file) { return "Документът е записан във файла " + file.string(); }

}  // namespace desktop_open
