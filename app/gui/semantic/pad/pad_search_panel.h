// TPadSearchPanel: the group "Търсене в PAD" of the property, person and right sheets. The user
// opens it with the sheet's button "От PAD>>", searches the PAD side database by street, number,
// entrance and owner, and double-clicks a found row to copy its values into the sheet (nothing is
// written until the sheet is saved). The panel stands at the right side of the sheet's designed
// page; opening it widens a host in its normal state by its width, closing it returns the host to
// the place and size it had before.
//
// Mounting on a sheet: make the panel on the sheet's page and put it (and `btnPad`) at the page's
// right side; set `ImotKind` when the sheet shows a property, and let the sheet's AdjustHost return
// `SizeHost(host)`. The panel watches the page's show itself.
#pragma once

#include <QGroupBox>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

#include "app/gui/semantic/common/field_texts.h"
#include "app/gui/semantic/pad/pad_fill.h"

class CSDCadaster;
class CSDViewPageBase;
class QLineEdit;
class QPushButton;
class TClfSelector;
class TDBHintGrid;
namespace db {
class Query;
}

class TPadSearchPanel : public QGroupBox {
public:
  static constexpr int kDesignWidth = 441;

  // `sheet` is the form whose AdjustHost the button calls, `page` the page the panel lies on.
  TPadSearchPanel(padfill::PadSheet kind, CSDCadaster& cadaster, CSDViewPageBase& sheet, QWidget* page);
  ~TPadSearchPanel() override;

  // The property's kind (0 land, 1 building, 2 self-contained object, ...); unused on the person sheet.
  std::function<int()> ImotKind;

  // On the page's show (and when made): the texts read the sheet's cadastre, and the button
  // shows only while the PAD side database is open.
  void ShowPadButton();
  void btnPadClick();
  void btnSearchClick();
  void dgFoundDblClick();
  // Sizes the host for the sheet's designed size (its home tab widget) with the open panel, or
  // without the closed one. As the button opens the panel, the host is never narrower than it stood
  // with the panel's width beside it; as the button closes it, the host returns to the place and
  // size it had before. A host not in its normal state keeps its size. False only for a null host.
  bool SizeHost(QWidget* host);

  // The last search's rows; null before the first search and after a failed one.
  db::Query* padQuery() const { return query_.get(); }

  QPushButton* btnPad = nullptr;  // placed by the sheet
  TClfSelector* clfPadUlici = nullptr;
  QLineEdit *ebPadNum = nullptr, *ebPadVhod = nullptr;
  TClfSelector* clfPadPersons = nullptr;
  QPushButton* btnSearch = nullptr;
  TDBHintGrid* dgFound = nullptr;
  // The texts of the coded columns: the code in brackets and the classifier's text.
  CRepFieldTexts Texts;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  padfill::PadSheet kind_;
  CSDCadaster& cadaster_;
  CSDViewPageBase& sheet_;
  QWidget* page_;
  std::unique_ptr<db::Query> query_;
  // The window frame and its place and size as the button opened the panel; null when the panel
  // was opened otherwise or the frame has gone.
  QPointer<QWidget> closedFrame_;
  QRect closedGeometry_;
};
