// The field texts of the reports live with the cadastre's windows, which share them.
#pragma once

#include "app/semantic/windows/common/field_texts.h"
