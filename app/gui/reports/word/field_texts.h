// The field texts of the reports live with the cadastre's windows, which share them.
#pragma once

#include "app/gui/semantic/common/field_texts.h"
