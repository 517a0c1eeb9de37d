// TSpravkiDlg: the queries on the registers of the current layer's database, read only, each
// printable or exported through the grid report: the cadastral register (a row per right), one
// table at a time with its number range and filter, and the two PAD reports when the cadastre has
// a PAD database. Every change of a bound or a filter runs the page's query again; the classifier
// options only repaint.
#pragma once

#include <memory>
#include <vector>

#include "app/gui/reports/print/spravki_columns.h"
#include "app/gui/reports/word/report_form.h"
#include "ui_spravki_dlg.h"

class QButtonGroup;
class CSDCadBase;
class CSDCadaster;
class CSDRegulacia;
class ShellWindows;
class TDBHintGrid;
namespace db {
class DataSet;
class Query;
class Table;
class Value;
}  // namespace db

// The form is laid out in spravki_dlg.ui; the range box moves between the first two pages.
class TSpravkiDlg : public TSDReportForm, public Ui::TSpravkiDlg {
public:
  enum Page { kRegisterPage, kTablePage, kPadPage };

  // EMapDocument when the map has no current layer or it has no semantic database.
  TSpravkiDlg(QWidget* owner, CSDReportServicesImp& services);
  ~TSpravkiDlg() override;

  // Fills the table list and shows the dialog modally; 0.
  int Execute(int mode) override;
  void done(int result) override;

  void FillTablesList();
  void ShowKadRegister();
  void ShowTableSpravka();
  void ShowPadSpravka();
  // The title of the printed page; empty for a table page without a known table.
  std::string PrintTitle() const;
  void acPrintExecute();

  TSpravkiTexts& Texts() { return texts_; }
  TDBHintGrid* ActiveGrid() const;

private:
  void FormCreate();
  void FormClose();
  void pcReportsChange();
  void cbTablesChange();
  void boundChanged();
  void rgFilterClick();
  void rgNomenTypeClick();
  void rgNomenNaredbaClick();
  // The filter group with these items, the first checked, shown or hidden.
  void SetFilter(const std::vector<const char*>& items, bool shown);
  int FilterIndex() const;
  // The page's range box between its page's controls and grid.
  void PlaceRangeBox(QWidget* page);
  void RepaintActive();
  // The steps of the table page: the range of typed numbers, the table object bound at its first
  // row, a query bound instead, and the rows of each database's table.
  bool NumberRange(std::vector<db::Value>& low, std::vector<db::Value>& high) const;
  bool Bounded() const;
  db::Table& Bind(CSDCadBase& object);
  db::DataSet* Query(std::unique_ptr<db::Query> query);
  // What the dialog queries in a register of one kind: a row of the table of registers.
  struct Register;
  static const Register* RegisterOf(const TSpravkiTexts& texts);
  CSDCadaster& Cadastre() const;
  CSDRegulacia& Regulation() const;
  void OpenCadastre();
  void OpenRegulation();
  void CloseCadastre();
  void CloseRegulation();
  db::DataSet* CadastreTable(int table, int filter);
  db::DataSet* RegulationTable(int table, int filter);
  // Runs a step of a page; its failure is told and leaves the dialog as it is.
  void Guarded(const std::function<void()>& step);

  TSpravkiTexts texts_;
  const Register* register_ = nullptr;  // null for a database the dialog has no queries on
  QButtonGroup *nomenType_, *nomenNaredba_, *filter_;
  db::Table* currentTable_ = nullptr;
  std::unique_ptr<db::Query> kadRegQ_, tableSpravkaQ_, padSpravkaQ_;
};

// The main window's "Справки..." opens the dialog over the current map.
void RegisterSpravki(ShellWindows& windows);
