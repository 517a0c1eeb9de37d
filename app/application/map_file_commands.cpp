// The commands on the map as a whole: a new map through its attributes, a known map opened from the
// maps dialog, the attributes of the open map, its archive and a new map from an archive; the
// program's configuration and About.
#include <QApplication>

#include "app/application/main_wnd.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/gui/shell/about_dlg.h"
#include "app/gui/shell/archive_dlg.h"
#include "app/gui/shell/cfg_dlg.h"
#include "app/gui/shell/map_props_dlg.h"
#include "app/gui/shell/maps_manage_dlg.h"

void TMainWnd::NewMap() {
  if (!documents_.CloseDocument(false)) return;
  CMapDocument* document = nullptr;
  try {
    document = documents_.NewDocument();
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return;
  }
  TMapPropsDlg dialog(this, nullptr, document, config_);
  if (dialog.exec() == QDialog::Accepted && document->Opened()) {
    SetDocument(document, true);
    OpenNewMapView();
  } else {
    documents_.CloseDocument(true);
  }
}

void TMainWnd::OpenMapFromList() {
  // The open map closes first: a command running on it refuses before the list of maps shows.
  if (!NoCommandRunning()) return;
  TMapsManageDlg dialog(this, config_, documents_, windows_);
  if (dialog.exec() == QDialog::Accepted) OpenMap(dialog.SelectedPath());
}

void TMainWnd::EditMapAttributes() {
  TMapPropsDlg dialog(this, nullptr, Document, config_);
  if (dialog.exec() == QDialog::Accepted) UpdateCaption();
}

// The map closed for archiving is opened again whatever came of the run.
void TMainWnd::ArchiveMap() {
  if (!Document) return;
  const std::string path = Document->Path;
  TArchiveDlg dialog(this, true, config_, documents_);
  dialog.exec();
  if (dialog.MapClosed()) OpenMap(path);
}

void TMainWnd::NewMapFromArchive() {
  TArchiveDlg dialog(this, false, config_, documents_);
  if (dialog.exec() == QDialog::Accepted) OpenMap(dialog.RestoredPath());
}

void TMainWnd::ShowAbout() {
  TAboutDlg dialog(this, QString::fromStdString(VersionText));
  dialog.exec();
}

void TMainWnd::ShowConfiguration() {
  TCfgDlg dialog(this, config_, documents_);
  // The views take the new colour and drawing limits at once.
  if (dialog.exec() == QDialog::Accepted) documents_.UpdateMapViews();
}
