// TEncumbranceListSheet: the list of the restrictions or the easements of one property, a sheet of
// the cadastre window: the property's header, a read-only grid of the rows with their type, the
// type of their registration document and their period, a pop-up menu to open, delete and
// refresh, and a type selector with "Вписване..." that starts a new row. The two lists differ by
// their design, their rows and the window operations they call.
#pragma once

#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/gui/semantic/cadastre/encumbrance_controls.h"
#include "app/gui/semantic/common/sd_view_page_base.h"
#include "formkit/clf_data_set.h"

class QAction;
class QMenu;
class TDBHintGrid;
class SheetHost;
namespace db {
class Field;
class Query;
}  // namespace db

class TEncumbranceListSheet : public CSDViewPageBase {
public:
  struct Column {
    const char* field;
    const char* title;
    int width;
  };
  // Names and texts of one list.
  struct Design {
    const char* formName;
    const char* pageName;
    const char* caption;
    QSize size;
    const char* gridLabel;
    const char* gridName;
    const char* menuName;
    const char* newGroupName;
    const char* newGroupCaption;
    const char* typeSelectorName;
    const char* typeField;  // the row's type column
    int typeClassifier;
    double typeRatio;
    const char* gotoName;
    const char* gotoCaption;
    const char* newName;
    const char* deleteName;
    const char* deleteCaption;
    const char* deleteQuestion;  // "%1": the property's number
    std::vector<Column> columns;
  };
  static constexpr int kDocTypeClassifier = 8;

  ~TEncumbranceListSheet() override;

  QWidget* GetPageControl() override { return Sheet; }

  // Sets the property and fills the sheet; a failed read passes on.
  void LoadImot(std::int32_t imotId);
  void ShowData();
  void ActionListUpdate();
  void GotoExecute();
  void NewExecute();
  void DeleteExecute();
  void RefreshExecute();

  std::int32_t ImotId() const { return imotId_; }
  db::Query* Rows() const { return query_.get(); }

  QWidget* Sheet = nullptr;
  encumbrance::ImotHeader Header;
  TDBHintGrid* Grid = nullptr;
  QGroupBox* NewGroup = nullptr;
  TClfSelector* TypeSelector = nullptr;
  QPushButton* NewPravoBtn = nullptr;
  QMenu* Menu = nullptr;
  QAction *acGoto = nullptr, *acNew = nullptr, *acDelete = nullptr, *acRefresh = nullptr;

protected:
  TEncumbranceListSheet(QWidget* owner, CDocViewBase* hostView, CMapDocument* document, const Design& design);

  virtual std::unique_ptr<db::Query> OpenRows(std::int32_t imotId) = 0;
  virtual void DeleteRow(std::int32_t id) = 0;
  virtual void GoTo(SheetHost& window, std::int32_t id) = 0;
  virtual void New(SheetHost& window, std::int32_t imotId, int type) = 0;

  // A cell's text made once per key: the last key and its text are kept.
  struct Cached {
    std::optional<std::int64_t> key;
    std::string text;
  };
  // "(%d) %s" of the field's number in the classifier; empty for a null field or a failure.
  static std::string ClassifierText(const db::Field& field, int classifier, Cached& cache);
  void SetFieldTexts();
  // The list's own further columns.
  virtual void SetOwnFieldTexts() {}
  SheetHost* Window() const;
  // Enter in the grid opens the row, as a double click does.
  bool eventFilter(QObject* watched, QEvent* event) override;

  CSDCadaster* cadaster_;

private:
  void ShowRows(std::unique_ptr<db::Query> rows);
  std::int32_t RowId() const;

  const Design& design_;
  std::int32_t imotId_ = 0;
  std::unique_ptr<db::Query> query_;
  TClfDataSet types_;
  Cached typeCache_, docTypeCache_;
};
