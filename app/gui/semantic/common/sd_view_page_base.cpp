// The common part of the semantic-data sheets.
#include "app/gui/semantic/common/sd_view_page_base.h"

#include <QTabWidget>

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/sd_base.h"
#include "app/core/semantic/floors/sd_floors_object.h"

ServedCadastre CadastreOfDocument(CMapDocument& document) {
  // A floor scheme serves the cadastre that owns it.
  if (auto* scheme = document.RegisterOf<CSDFloorsObject>(document.CurrentLID())) return {&scheme->Cadaster(), false};
  return {&document.CurrentRegister<CSDCadaster>(), true};
}

CSDViewPageBase::CSDViewPageBase(QWidget* owner, CDocViewBase* hostView, CMapDocument* document)
    : QWidget(owner, Qt::Window), HostView(hostView), Document(document) {
  hide();
}

QWidget* CSDViewPageBase::MakePage(const char* formName, const char* pageName, const QString& caption,
                                   QSize designSize) {
  setObjectName(formName);
  setWindowTitle(caption);
  homePages_ = new QTabWidget(this);
  homePages_->setObjectName("PageControl1");
  auto* page = new QWidget;
  page->setObjectName(pageName);
  homePages_->addTab(page, caption);
  homePages_->resize(designSize);
  resize(designSize);
  return page;
}
