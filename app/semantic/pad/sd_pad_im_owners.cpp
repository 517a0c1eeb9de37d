// Adding the ownerships of IM_OWN.
#include "app/semantic/pad/sd_pad_im_owners.h"

#include "platform/db/table.h"

// Adds an ownership row linking a person to a property, with optional documents and start date.
// Both ids are set directly, and the error text names both; a key violation is given
// ESDPadOwnerKeyViolation, the type that apartment ownerships use too.
void CSDPadImOwners::AddOwner(const TSDPadImOwnerData& data) {
  AddRow(
      [&](db::Table& t) {
        t.fieldByName("IMOT_ID").setInt(data.IMOT_ID);
        t.fieldByName("PERSON_ID").setInt(data.PERSON_ID);
        SetOptional(t, "DOCID1", data.DOCID1);
        SetOptional(t, "DOCID2", data.DOCID2);
        SetOptional(t, "BEG_DATE", data.BEG_DATE);
      },
      [&](const char* inner) {
        return semantic::format("Грешка при добавяне на нов собственик с id = %d на имот с id = %d: %s", data.PERSON_ID,
                                data.IMOT_ID, inner);
      },
      &Raise<ESDPadOwnerKeyViolation>, false);
}
