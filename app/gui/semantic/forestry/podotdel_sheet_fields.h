// The sub-compartment sheet's fields: the binding table of a sub-compartment of PODOTDELI.
#pragma once

#include <QString>

#include <optional>

#include "app/core/semantic/forestry/sd_podotdeli.h"
#include "app/gui/semantic/common/sheet_fields.h"

// The fields of the sheet, in the order the save reads them. The number's three boxes (the group
// "number") serve the search sheet too.
enum class PodotdelField {
  kNone,
  kDl,
  kOtdel,
  kPodotdel,
  kVt,
  kVidgora,
  kVidpod,
  kProizhod,
  kPrednaz,
  kDvid,
  kWasr,
  kWiso,
  kDiam,
  kZapas,
  kDocArea,
};

const sheets::FieldTable<TSDPodotdelData, PodotdelField>& PodotdelFields();

// A measurement box's text as the record keeps it: empty is no value; none when the text is
// neither empty nor a number (decimal point ".").
std::optional<OptionalDouble> MeasurementOf(const QString& text);
// A measurement in general form, up to 15 significant digits; empty for no value.
QString MeasurementText(const OptionalDouble& value);
