// The right sheet's fields: the binding tables of the right and of the document that registers it.
#pragma once

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/gui/semantic/common/sheet_fields.h"

// The fields of the sheet; the numbers a save can refuse come first, in the order they are read.
enum class PravoField {
  kNone,
  kChPart,
  kZnPart,
  kDocarea,
  kPravotype,
  kVids,
  kPridobivane,
  kDop,
  kProj,
  kRegDate,
  kSrok,
  kComment,
  kIzdatel,
  kDocType,
  kDocnum,
  kDocDate,
  kDocTom,
  kDocDelo,
  kDocReg,
  kDocBook,
};

// The right in the group "Право" and the notes under the document; the ideal part's numerator and
// denominator and the area as the group edit reads them too (empty: none).
const sheets::FieldTable<TSDPravoData, PravoField>& PravoFields();
// The document of the right, in the group "Документ за утвърждаване".
const sheets::FieldTable<TSDDocData, PravoField>& PravoDocFields();

struct PravoSheetFields {
  sheets::SheetFields<TSDPravoData, PravoField> right{PravoFields()};
  sheets::SheetFields<TSDDocData, PravoField> doc{PravoDocFields()};
  QWidget* Control(PravoField field) const;
};
