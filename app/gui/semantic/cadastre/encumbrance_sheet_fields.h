// The binding tables of the easement sheet and of the restriction sheet: the encumbrance's own
// group; the documents have the document's table.
#pragma once

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/gui/semantic/common/sheet_fields.h"

// The easement's fields; the numbers a save can refuse are read in this order.
enum class ServField { kServtype, kWidth, kArea, kRegdate, kEnddate };

// The group "Сервитут": the type by its number in the classifier (none chosen is 0), the width and
// the area as decimals with "." (empty: none), the dates of registration and cancellation.
const sheets::FieldTable<TSDServData, ServField>& ServFields();

enum class OgrField { kOgrtype, kStatus, kRegdate, kEnddate };

// The group "Ограничение": the type by its number in the classifier (none chosen is 0), the state
// by its place in the list (none chosen: none), the dates of registration and cancellation.
const sheets::FieldTable<TSDOgrData, OgrField>& OgrFields();
