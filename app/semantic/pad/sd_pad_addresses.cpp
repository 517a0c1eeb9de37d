// Adding and rewriting the rows of ADDRESS.
#include "app/semantic/pad/sd_pad_addresses.h"

#include "platform/db/table.h"

// Copies an address record into the fields of an ADDRESS row. Adding and editing both pass this
// same step as a callback to AddRow or EditRow, so a new column needs to be set only here. Neither
// passes a key violation handler.
void CSDPadAddresses::write(db::Table& t, const TSDPadAddressData& data) {
  t.fieldByName("CODE").setInt(data.CODE);
  t.fieldByName("ULIC_ID").setInt(data.ULIC_ID);
  SetText(t, "ADDRNUM", data.ADDRNUM);
  SetText(t, "ADDRWH", data.ADDRWH);
  SetText(t, "MAHALA", data.MAHALA);
}

std::int32_t CSDPadAddresses::AddAddress(const TSDPadAddressData& data) {
  return AddRow([&](db::Table& t) { write(t, data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нов адрес с код %d: %s", data.CODE, inner);
                },
                nullptr);
}

// CODE and ULIC_ID are overwritten with whatever data holds, so the caller must supply the
// complete record, not just the changed fields.
void CSDPadAddresses::EditAddress(std::int32_t id, const TSDPadAddressData& data) {
  EditRow(
      id, [&](db::Table& t) { write(t, data); }, semantic::format("Не е намерен адрес с ID = %d", id),
      [&](const char* inner) { return semantic::format("Грешка при редактиране на адрес с id = %d: %s", id, inner); },
      nullptr);
}
