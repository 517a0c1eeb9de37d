// TClfEditorDlg: the upkeep of the cadastre classifier table "CadSD_Clf" in a classifier folder.
// It shows the codes of one classifier type in a grid with a navigator, imports codes from another
// table or from a text file, deletes a type and creates the empty table. An import or a delete is
// one transaction: an error names the row and leaves the table as it was.
#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/gui/shell/clf_text_grammar.h"
#include "platform/db/data_set.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDBHintGrid;
class TDBNavigator2;

namespace db {
class Database;
class Table;
}  // namespace db

class TClfEditorDlg : public QDialog, private db::DataSetObserver {
public:
  struct ClfType {
    const char* text;
    int type;
  };
  // The types offered, in the order of the list.
  static const std::vector<ClfType>& Types();

  TClfEditorDlg(QWidget* owner, std::filesystem::path clfFolder);
  ~TClfEditorDlg() override;

  // The type chosen in the list; 0 when none is.
  int SelectedType() const;

  QComboBox* cbClfType = nullptr;
  QCheckBox* chToBinary = nullptr;
  TDBHintGrid* DBGrid1 = nullptr;
  TDBNavigator2* DBNavigator1 = nullptr;
  // The grid shows the rows; the current row's code and text are typed here.
  QLineEdit* edNomer = nullptr;
  QLineEdit* edText = nullptr;
  QLineEdit* edImportDB = nullptr;
  QLineEdit* edImportTable = nullptr;
  QLineEdit* edIndexNomer = nullptr;
  QLineEdit* edIndexText = nullptr;
  QLineEdit* edImportFilter = nullptr;
  QPushButton* ImportDB = nullptr;
  QLineEdit* edTxtFile = nullptr;
  QPushButton* TxtImport = nullptr;
  QPushButton* CreateBtn = nullptr;
  QPushButton* bnDelete = nullptr;
  QPushButton* CloseBtn = nullptr;

  db::Table& ClfTable() { return *ClfTable_; }

private:
  void BuildForm();
  QWidget* ImportDBGroup();
  QWidget* TxtImportGroup();
  QWidget* TableGroup();
  void FormCreate();
  void OpenClfTable();
  void RefreshClfTable();
  void ImportDBClick();
  void TxtImportClick();
  void CreateBtnClick();
  void bnDeleteClick();
  std::vector<TClfTextRow> ImportTableRows();
  void AddRows(const std::vector<TClfTextRow>& rows);
  void ShowCurrentRow();
  void TypedIntoRow();

  void dataSetEvent(db::DataSet& dataSet, db::DataSetEvent event) override;
  void dataSetDestroyed(db::DataSet&) override {}

  std::filesystem::path folder_;
  CSDClf clf_;
  std::shared_ptr<db::Database> database_;
  std::unique_ptr<db::Table> ClfTable_;
  bool showing_ = false;  // the row's values are being put into the edits
};
