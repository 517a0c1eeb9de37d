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
#include "ui_clf_editor_dlg.h"

namespace db {
class Database;
class Table;
}  // namespace db

// The form is laid out in clf_editor_dlg.ui; the grid shows the rows, the current row's code and text
// are typed into edNomer and edText.
class TClfEditorDlg : public QDialog, public Ui::TClfEditorDlg, private db::DataSetObserver {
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

  db::Table& ClfTable() { return *ClfTable_; }

private:
  void ConnectForm();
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
