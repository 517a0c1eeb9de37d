// TFiltersDlg: the named display filters of a map, with the current unnamed arrangement as row 0;
// filters are made (from the arrangement or a stored filter), renamed, deleted after a question,
// edited, written to filter files and read from them. TFiltersNewDlg asks a new filter's name and
// template.
#pragma once

#include <QDialog>
#include <string>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TMap;

class TFiltersNewDlg : public QDialog {
public:
  explicit TFiltersNewDlg(QWidget* owner);

  QLineEdit* edName;
  QComboBox* cbxFilters;
  QPushButton *btnOK, *btnCancel;
};

class TFiltersDlg : public QDialog {
public:
  // The row of the current, unnamed arrangement.
  static constexpr const char* kCurrentArrangement = "<текущо подреждане>";
  static constexpr const char* kNewName = "new filter";
  static constexpr const char* kDeleteQuestion = "Сигурен ли си, че искаш да изтриеш филтъра?";
  static constexpr const char* kFileFilter = "Filter files (*.ft)";

  TFiltersDlg(QWidget* owner, TMap* map);

  TMap* Map;
  QListWidget* lbxFilters;
  QPushButton *btnNew, *btnRename, *btnEdit, *btnDelete, *btnLoadFromFile, *btnSave, *btnOK;

  void btnNewClick();
  void btnRenameClick();
  void btnDeleteClick();
  void btnEditClick();
  void btnSaveClick();
  void btnLoadFromFileClick();
  void btnOKClick();
  // The named filter written to the file, which is replaced; a failure is shown.
  void SaveToFile(const std::string& name, const std::string& file);
  // The filter a file carries stored under its name once the file is checked; the list is read
  // again. A refused file or a failure is shown and the list keeps its rows.
  void LoadFromFile(const std::string& file);

private:
  void FillList();
  void EnableButtons();
  // Row 0 or none: the current arrangement; another row: that named filter.
  void SelectFilter();
  std::string RowName(int row) const;
};
