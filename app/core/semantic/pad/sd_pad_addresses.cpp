// Adding and rewriting the rows of ADDRESS.
#include "app/core/semantic/pad/sd_pad_addresses.h"

#include "app/core/semantic/pad/pad_columns.h"
#include "platform/db/table.h"

std::int32_t CSDPadAddresses::AddAddress(const TSDPadAddressData& data) {
  return AddRow([&](db::Table& t) { semantic::writeRow(t, semantic::padAddressColumns(), data); },
                [&](const char* inner) {
                  return semantic::format("Грешка при добавяне на нов адрес с код %d: %s", data.CODE, inner);
                },
                nullptr);
}

void CSDPadAddresses::EditAddress(std::int32_t id, const TSDPadAddressData& data) {
  EditRow(
      id, [&](db::Table& t) { semantic::writeRow(t, semantic::padAddressColumns(), data); },
      semantic::format("Не е намерен адрес с ID = %d", id),
      [&](const char* inner) { return semantic::format("Грешка при редактиране на адрес с id = %d: %s", id, inner); },
      nullptr);
}
