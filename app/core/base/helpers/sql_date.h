// A date as a quoted literal of local SQL, month/day/year: 2.1.2026 gives '1/2/2026'.
#pragma once

#include <string>

#include "utils/calendar.h"

std::string DateToSQLString(TDateTime date);
