// Adding the ownerships of AP_OWN.
#include "app/core/semantic/pad/sd_pad_ap_owners.h"

#include "app/core/semantic/pad/pad_columns.h"
#include "platform/db/table.h"

void CSDPadApOwners::AddOwner(const TSDPadApOwnerData& data) {
  AddRow([&](db::Table& t) { semantic::writeRow(t, semantic::padApOwnerColumns(), data); },
         [&](const char* inner) {
           return semantic::format("Грешка при добавяне на нов собственик с id = %d на апартамент с id = %d: %s",
                                   data.PERSON_ID, data.APART_ID, inner);
         },
         &Raise<ESDPadOwnerKeyViolation>, false);
}
