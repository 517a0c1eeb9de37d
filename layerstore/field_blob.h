// The blob helpers of the layer tables: a blob field's whole content into a growable item array
// (its item count follows from the byte count) and back.
#pragma once

namespace db {
class Field;
}

class TDynArray;

void Field_ReadBlob(db::Field& field, TDynArray* array);
void Field_WriteBlob(db::Field& field, TDynArray* array);
