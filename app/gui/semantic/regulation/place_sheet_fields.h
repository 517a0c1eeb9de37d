// The place editor's binding table: the place's number, which the editor shows locked and its
// save reads strictly, and its settled accounts.
#pragma once

#include "app/core/semantic/regulation/regulation_records.h"
#include "app/gui/semantic/common/sheet_fields.h"

enum class PlaceField { kNumber, kStatus };

const sheets::FieldTable<TSDPriMestoData, PlaceField>& PlaceFields();
