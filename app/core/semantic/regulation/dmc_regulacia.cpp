// The program-wide regulation data modules.
#include "app/core/semantic/regulation/dmc_regulacia.h"

#include <memory>

#include "app/core/semantic/regulation/dm_reg_nomen.h"
#include "app/core/semantic/regulation/sd_reg_static.h"
#include "app/core/semantic/regulation/sd_regulacia.h"
#include "utils/exception.h"

TSDRegStatic* SDRegStatic = nullptr;
TdmRegNomen* dmRegNomen = nullptr;

DMC_Regulacia::DMC_Regulacia(CSDBase* regulation, CadastreMapLink* map, ClfErrorSink onError) {
  if (SDRegStatic != nullptr || dmRegNomen != nullptr) throw Exception("Unexpected call to DMC_Regualcia!");
  // The data module refuses anything but a regulation database before its classifier is read.
  auto nomen = std::make_unique<TdmRegNomen>(regulation, map);
  auto statics = std::make_unique<TSDRegStatic>(static_cast<CSDRegulacia*>(regulation)->Clf(), std::move(onError));
  SDRegStatic = statics.release();
  dmRegNomen = nomen.release();
}

DMC_Regulacia::~DMC_Regulacia() {
  delete SDRegStatic;
  SDRegStatic = nullptr;
  delete dmRegNomen;
  dmRegNomen = nullptr;
}
