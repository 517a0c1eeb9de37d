// The holder of the program-wide data modules of the regulation window: while it lives,
// SDRegStatic and dmRegNomen point to live modules for the regulation database of the window;
// otherwise they are null. Only one may exist at a time.
#pragma once

#include "app/core/semantic/common/clf_data_set.h"

class CSDBase;
class CadastreMapLink;
class TSDRegStatic;
class TdmRegNomen;

extern TSDRegStatic* SDRegStatic;
extern TdmRegNomen* dmRegNomen;

class DMC_Regulacia {
public:
  // `regulation` must be a regulation database; its classifier fills the lists, `map` gives the
  // EKATTE code of new issuers. Raises "Unexpected call to DMC_Regualcia!" while the globals are
  // set, and the modules' own failures; nothing is left set then.
  DMC_Regulacia(CSDBase* regulation, CadastreMapLink* map, ClfErrorSink onError);
  ~DMC_Regulacia();
  DMC_Regulacia(const DMC_Regulacia&) = delete;
  DMC_Regulacia& operator=(const DMC_Regulacia&) = delete;
};
