// TArchiveDlg: the open map's folder packed into one archive file, or an archive unpacked into a new
// folder under the maps root and registered among the known maps. The archiver is the library that
// SqxBinding loads for each run; its call-back keeps the window live so that "Стоп" works.
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

#include "platform/archive/sqx_binding.h"
#include "ui_archive_dlg.h"

class CConfig;
class CDocManager;
class QAction;

// The form is laid out in archive_dlg.ui; its caption and the run button's text follow the mode.
class TArchiveDlg : public QDialog, public Ui::TArchiveDlg {
public:
  TArchiveDlg(QWidget* owner, bool archive, CConfig& config, CDocManager& documents);

  // The folder of the restored and registered map, ending in the separator; empty otherwise.
  const std::string& RestoredPath() const { return restoredPath_; }
  // Whether the run closed the open map (archive mode), so that the owner opens it again.
  bool MapClosed() const { return mapClosed_; }

  static std::int32_t ArchiveProgress(void* dialog, const std::uint8_t* record);

  QAction* acArchive = nullptr;
  QAction* acStop = nullptr;

private:
  void ConnectForm();
  void UpdateActions();
  void Browse();
  void Run();
  void DoArchive();
  bool DoRestore();
  bool AddFolderToList(const std::string& folder);
  bool Register(const std::string& target);
  void SetRunning(bool running);

  const bool ArchiveMode;
  bool Running = false;
  bool StopRequested = false;
  std::string StatusPrefix;
  std::string BaseFolder;
  std::string MapPath;
  std::string lastFile_;  // the file the archiver named last
  std::string restoredPath_;
  bool mapClosed_ = false;
  sqx::FileList FileList{};
  SqxBinding sqxBinding_;
  CConfig& config_;
  CDocManager& documents_;
};
