// The binding table of a document as the record sheets show it: the issuer, the kind, the number
// with its date and where it is registered. One table serves the right's document and the two
// documents of a restriction or an easement; the cancellation document's controls have names of
// their own.
#pragma once

#include <vector>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/gui/semantic/common/sheet_fields.h"

enum class DocField { kIzdatel, kDocType, kDocnum, kDocDate, kDocTom, kDocDelo, kDocReg, kDocBook };

// The object names of one group of document controls.
struct DocControlNames {
  const char *izdatel, *doctype, *docnum, *docdate, *doctom, *docdelo, *docreg, *docbook;
};
inline constexpr DocControlNames kRegDocNames = {"clfIzdatel", "clfDocType",  "edDocnum",   "DocDateDTP",
                                                 "DocTomEdit", "DocDeloEdit", "DocRegEdit", "DocBookEdit"};
inline constexpr DocControlNames kEndDocNames = {"clfEndIzdatel", "clfEnddoctype",  "edEndDocnum",   "EndDocDateDTP",
                                                 "EndDocTomEdit", "EndDocDeloEdit", "EndDocRegEdit", "EndDocBookEdit"};

// The document in group "doc": the issuer by the row ID of the window's dictionary, the kind by
// its number in the classifier, none chosen 0 for both.
const sheets::FieldTable<TSDDocData, DocField>& RegDocFields();
// The same with the cancellation document's names.
const sheets::FieldTable<TSDDocData, DocField>& EndDocFields();

// The group edit of a stored document: the fields the user set replace the stored ones.
void ApplyGroupDoc(const TSDDocData& values, const std::vector<DocField>& set, TSDDocData& doc);
