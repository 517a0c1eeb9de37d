// The echo figures and the results of a locator, shared by the locator and the panel that hosts it.
#pragma once

enum TEchoType { enCrossLines = 0, enRubberBand = 1, enRubberBox = 2, enUser = 3, enNone = 4 };

enum TLcResult { lcCancel = 0, lcUserEnd = 1, lcEnd = 2, lcWorking = 3 };
