// The holder of the program-wide classifiers of the forestry window: while it lives, SDLesoPochDM
// points to a live data module; otherwise it is null. Only one may exist at a time.
#pragma once

#include "app/core/semantic/forestry/sd_leso_poch_dm.h"

class CSDClf;

extern TSDLesoPochDM* SDLesoPochDM;

// The one classifier store of the forestry code for the whole run, made on first use.
CSDClf& LesoClf();

class DMC_Leso {
public:
  // Raises "Unexpected call to DMC_Leso!" while SDLesoPochDM is set; nothing is made then.
  DMC_Leso(CSDClf& classifiers, ClfErrorSink onError);
  ~DMC_Leso();
  DMC_Leso(const DMC_Leso&) = delete;
  DMC_Leso& operator=(const DMC_Leso&) = delete;
};
