// Adding the ownerships of IM_OWN.
#include "app/core/semantic/pad/sd_pad_im_owners.h"

#include "app/core/semantic/pad/pad_columns.h"
#include "platform/db/table.h"

// Adds one ownership, linking a person to a property, through the shared AddRow. The final false
// skips reading an ID back, since IM_OWN has none, and the result is dropped.
void CSDPadImOwners::AddOwner(const TSDPadImOwnerData& data) {
  AddRow([&](db::Table& t) { semantic::writeRow(t, semantic::padImOwnerColumns(), data); },
         [&](const char* inner) {
           return semantic::format("Грешка при добавяне на нов собственик с id = %d на имот с id = %d: %s",
                                   data.PERSON_ID, data.IMOT_ID, inner);
         },
         &Raise<ESDPadOwnerKeyViolation>, false);
}
