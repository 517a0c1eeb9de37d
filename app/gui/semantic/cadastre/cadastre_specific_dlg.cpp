// The cadastre toolbar's form.
#include "app/gui/semantic/cadastre/cadastre_specific_dlg.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QToolBar>

#include "app/core/base/helpers/error_box.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/cadastre_map_link.h"
#include "app/core/semantic/common/semantic_error.h"
#include "viewkit/action_icons.h"

TCadastreSpecificDlg::TCadastreSpecificDlg(QWidget* owner, CSDCadaster& database)
    : QMainWindow(owner), database_(database) {
  setObjectName("CadastreSpecificDlg");
  setWindowTitle("Кадастър");
  tbtCad = new QToolBar("Кадастър", this);
  tbtCad->setObjectName("tbtCad");
  addToolBar(Qt::TopToolBarArea, tbtCad);
  acOpenSgrada = tbtCad->addAction("Отвори сграда");
  acOpenSgrada->setObjectName("acOpenSgrada");
  acNewSgrada = tbtCad->addAction("Нова сграда");
  acNewSgrada->setObjectName("acNewSgrada");
  for (QAction* action : {acOpenSgrada, acNewSgrada}) action->setToolTip(action->text());
  SetToolbarIcons(*tbtCad);
  auto run = [](auto step) {
    try {
      step();
    } catch (const ESemanticData& e) {
      ShowErrorBox(e, kSeverityError);
    }
  };
  connect(acOpenSgrada, &QAction::triggered, this, [this, run] { run([this] { database_.OpenSgrada(); }); });
  connect(acNewSgrada, &QAction::triggered, this, [this, run] { run([this] { database_.NewSgrada(); }); });
  // The enabling follows the redaction whenever the application has nothing left to do.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TCadastreSpecificDlg::UpdateActions);
  UpdateActions();
}

void TCadastreSpecificDlg::UpdateActions() {
  CadastreMapLink* map = database_.MapLink();
  const bool enabled = !(map && map->InRedaction());
  for (QAction* action : {acOpenSgrada, acNewSgrada})
    if (action->isEnabled() != enabled) action->setEnabled(enabled);
}
