// Filling the dictionary sets of the selectors (the cadastre window's, the theme filters') from a
// dictionary of the cadastre database or from a list query, in the source's order; the bound
// selectors follow.
#pragma once

#include "formkit/clf_data_set.h"

class CSDRechnik;
namespace db {
class DataSet;
}

// Element ID, element code as the number, the prefix (or none) and the name.
void FillFromRechnik(CSDRechnik& dictionary, TClfDataSet& set, bool withPrefix);

// The columns of a list query that make an entry: ID, code text, prefix (null: none) and name. A null
// text column gives an empty text.
struct ClfColumns {
  const char* id;
  const char* textNumber;
  const char* prefix;
  const char* name;
};
void FillFromRows(db::DataSet& rows, const ClfColumns& columns, TClfDataSet& set);
