// TPacketImportDlg: the batch import of every CAD and ZEM file of a folder, each into a new map of
// its own made from the file's header, with the file's problems in "Import.log" of that map and the
// map closed again. Progress shows in the dialog itself; "Стоп!" ends the current file only,
// "Отказ" the whole batch after the current file.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "app/core/import/import_filters.h"
#include "app/gui/import/import_kind.h"
#include "app/gui/import/import_options.h"
#include "formkit/gauge_position.h"
#include "formkit/progress_mngr_base.h"
#include "ui_packet_import_dlg.h"

class CDocManager;
class TPacketImportDlg;

// The progress of the batch in the dialog's two bars: the current file's bytes and all files'. The
// positions are the run's; a bar is set only when what it shows moves (a reader steps at every line).
class CBatchProgreesImpl : public TProgressMngrBase {
public:
  explicit CBatchProgreesImpl(TPacketImportDlg& owner) : Owner(owner) {}
  // Binds the positions to the owner's bars, once they are made.
  void TakeBars();
  void Show() override {}
  void Hide() override {}
  void SetInterval(int minimum, int maximum) override;
  void SetMessage(const std::string& text) override;
  int SetProgress(int position) override;
  int IncProgress(int step) override;
  void SetCaption(const std::string& text) override;
  bool IsStopped() override { return StopRequest; }
  void Pulse() override;

  TPacketImportDlg& Owner;
  bool StopRequest = false;
  int LastFilePos = 0;
  TGaugePosition FilePos;
  TGaugePosition BatchPos;
};

// The files of a batch: the ".cad" files, then the ".zem" files (extensions in any case), each
// group by name; ordinary files only.
std::vector<std::string> BatchFiles(const std::string& folder);

// The form is laid out in packet_import_dlg.ui; its size follows the font, so the code sets it.
class TPacketImportDlg : public QDialog, public Ui::TPacketImportDlg {
public:
  TPacketImportDlg(QWidget* owner, CDocManager& documents);
  ~TPacketImportDlg() override;

  // Imports one file into a new map: true when it was imported whole.
  bool ImportFile(const std::string& path);
  void acImportExecute();

  bool Running = false;
  bool CancelAll = false;
  CBatchProgreesImpl Progress{*this};
  TImportFilters Filters;
  ImportOptionBoxes Options;

  // The user's choice of a folder (empty: none); tests replace it.
  std::function<std::string()> AskFolder;

protected:
  void reject() override;

private:
  void UpdateActions();
  void acStopFileExecute();

  CDocManager& documents_;
  // The kinds met whose importer comes with a later version.
};
