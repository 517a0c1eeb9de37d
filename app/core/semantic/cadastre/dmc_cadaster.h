// The holder of the program-wide data modules of the cadastre windows: while it lives, SDCadStatic,
// dmNomen and dmPersons point to live modules for the cadastre database of the window; otherwise
// they are null. Only one may exist at a time.
#pragma once

#include "app/core/semantic/cadastre/sd_cad_static.h"

class CSDBase;
class CSDClf;
class CadastreMapLink;
class TdmNomen;
class TdmPersons;

extern TSDCadStatic* SDCadStatic;
extern TdmNomen* dmNomen;
extern TdmPersons* dmPersons;

class DMC_Cadaster {
public:
  // Raises "Unexpected call to DMC_Cadaster!" while the globals are set, and the modules' own
  // failures; nothing is left set then.
  DMC_Cadaster(CSDBase* cadaster, CadastreMapLink* map, CSDClf& classifiers, TSDCadStatic::ErrorSink onError);
  ~DMC_Cadaster();
  DMC_Cadaster(const DMC_Cadaster&) = delete;
  DMC_Cadaster& operator=(const DMC_Cadaster&) = delete;
};
