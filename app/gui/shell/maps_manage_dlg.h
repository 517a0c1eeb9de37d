// TMapsManageDlg: the dialog "Карти", where the user picks the map to open from the known maps of
// the configuration and keeps that list: adds a map by its attribute file or every map of a folder,
// removes a map from the list, deletes a map folder from the disk and shows a map's information.
// Every change of the list is written to the configuration at once.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "app/gui/shell/maps_list.h"
#include "ui_maps_manage_dlg.h"

class CConfig;
class CDocManager;
class QMenu;
class ShellWindows;

// The form is laid out in maps_manage_dlg.ui.
class TMapsManageDlg : public QDialog, private Ui::TMapsManageDlg {
public:
  // Shared by every showing of the dialog for the rest of the run.
  static MapsViewSettings View;

  TMapsManageDlg(QWidget* owner, CConfig& config, const CDocManager& documents, ShellWindows& windows);

  // The folder of the map chosen with Open; empty until then.
  const std::string& SelectedPath() const { return selectedPath_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void ConnectForm();
  void FillDirList();
  void FillMapsGrid();
  void UpdateActions();
  // The known map of the grid's current row; null when there is none.
  CBaseMapAttr* GetSelectedMap() const;
  bool HasSelectedRow() const;
  void SortByColumn(int column);
  void ToggleAdvanced();
  void SaveConfig();
  // The folder list and the grid refilled and the configuration written, after a change of the list.
  void ListChanged();
  void Register(const CBaseMapAttr& map, const std::string& folder);
  // Registers the map of the attribute file; false when it cannot be read, is invalid or is known.
  bool AddMapFromFile(const std::string& file);

  void OpenMap();
  void AddMap();
  void BatchAddMap();
  void RemoveMap();
  void DelMap();
  void MapInfo();

  CConfig& config_;
  const CDocManager& documents_;
  ShellWindows& windows_;
  std::vector<TMapListElem> mapList_;
  std::string selectedPath_;

  QMenu* mnuMaps;
};
