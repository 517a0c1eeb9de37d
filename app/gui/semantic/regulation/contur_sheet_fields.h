// The contour sheet's fields: the binding table of a regulation contour. The order under which the
// contour appeared is the order group's (order_group.h), shared by the regulation sheets.
#pragma once

#include "app/core/semantic/regulation/regulation_records.h"
#include "app/gui/semantic/common/sheet_fields.h"

// The fields of the sheet; the parts of the number are read first, in their order.
enum class ConturField { kNone, kRegnum, kRegkv, kRegpar, kRegNN, kEknm, kOtr, kNzastr, kHzastr, kComment };

const sheets::FieldTable<TSDRegConturiData, ConturField>& ConturFields();
