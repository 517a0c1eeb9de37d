// TImportDlg: the import of one exchange file, into the open map or into a new map made from the
// file's header. It tells the kind of the file, runs the kind's importer with a progress window
// that can stop it, shows the problems in the errors dialog and reopens the map to complete the
// import. A refused file leaves the dialog open for another.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

// The options' header declares the map, the document manager, the header reader and the controls.
#include "app/gui/import/import_options.h"
#include "ui_import_dlg.h"

class TImportErrorsDlg;
struct ImportFormat;

// The form is laid out in import_dlg.ui; its size follows the font, so the code sets it.
class TImportDlg : public QDialog, public Ui::TImportDlg {
public:
  TImportDlg(QWidget* owner, bool newMap, CDocManager& documents);
  ~TImportDlg() override;

  const bool NewMap;
  TImportFilters Filters;
  ImportOptionBoxes Options;

  // The file-open filters, the point lists in plain mode only.
  QString FileFilters() const;
  // The run's filter: every flag true, or the dialog's record when "Филтри" is checked.
  TImportFilters RunFilters() const;
  // The run of the file in edFile; false when the file was refused and the dialog stays open.
  bool acImportExecute();

  // The user's choice of a file (empty: none) and the showing of a run's errors dialog; tests
  // replace them.
  std::function<std::string()> AskFileName;
  std::function<void(TImportErrorsDlg&)> ShowErrors;

private:
  void UpdateActions();
  void cbHistProjZemClick();
  void acFiltersExecute();
  // The new map from the header, open and current; false when it was not made (told already).
  bool MakeNewMap(const formatbank::TCadZemHeader& header);
  // Whether the import goes on over a file of another zone than the map's: the user is asked.
  bool ZoneAgreed(const formatbank::TCadZemHeader& header) const;
  // Whether the file was read, so that the map is to be reopened.
  bool Import(const ImportFormat& format, const std::string& file, int lid, CMapDocument& document);
  void ReopenMap();

  CDocManager& documents_;
};
