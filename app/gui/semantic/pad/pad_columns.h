// The columns of the PAD reports and searches: the properties and the self-contained objects with
// their owners, and the owners, each a field, its title and the field text that shows it.
#pragma once

#include <string>
#include <vector>

#include "app/gui/semantic/common/field_texts.h"

struct TPadColumn {
  const char* field;
  const char* title;
  std::string (CRepFieldTexts::*text)(const db::Field&) = nullptr;
};

const std::vector<TPadColumn>& PadImotColumns();
const std::vector<TPadColumn>& PadApartColumns();
const std::vector<TPadColumn>& PadPersonColumns();
