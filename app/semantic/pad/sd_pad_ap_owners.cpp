// Adding the ownerships of AP_OWN.
#include "app/semantic/pad/sd_pad_ap_owners.h"

#include "platform/db/table.h"

// Adds an ownership row linking a person to an apartment, with up to two document references. The
// required ids are set directly and the documents through SetOptional; a key violation has its own
// exception type, ESDPadOwnerKeyViolation.
void CSDPadApOwners::AddOwner(const TSDPadApOwnerData& data) {
  AddRow(
      [&](db::Table& t) {
        t.fieldByName("APART_ID").setInt(data.APART_ID);
        t.fieldByName("PERSON_ID").setInt(data.PERSON_ID);
        SetOptional(t, "DOCID1", data.DOCID1);
        SetOptional(t, "DOCID2", data.DOCID2);
      },
      [&](const char* inner) {
        return semantic::format("Грешка при добавяне на нов собственик с id = %d на апартамент с id = %d: %s",
                                data.PERSON_ID, data.APART_ID, inner);
      },
      &Raise<ESDPadOwnerKeyViolation>, false);
}
