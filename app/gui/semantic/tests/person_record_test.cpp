// The person sheet's save rules as a table over its fields: which field stops it, and what is
// written.
#include <gtest/gtest.h>

#include <optional>

#include "app/gui/semantic/cadastre/person_record.h"
#include "app/gui/semantic/tests/sheet_fields_fixture.h"

namespace person_record_test {

using sheet_fields_test::PersonFieldsPage;
using F = PersonField;

TSDPersonData Filled() {
  TSDPersonData d;
  d.subtype = 1;
  d.name = "Мария О'Нийл";
  d.person = "8001010000";
  d.country = "BG";
  d.eknm = "68134";
  return d;
}

TEST(PersonRecord, TheFieldThatStopsASave) {
  struct Case {
    const char* what;
    void (*change)(const PersonFieldsPage&);
    std::optional<PersonField> refused;
  };
  const Case cases[] = {
      {"filled", [](const PersonFieldsPage&) {}, std::nullopt},
      {"no name", [](const PersonFieldsPage& p) { p.Type(F::kName, ""); }, F::kName},
      {"no number", [](const PersonFieldsPage& p) { p.Type(F::kNumber, ""); }, F::kNumber},
      {"both missing: the name first", [](const PersonFieldsPage& p) { p.Type(F::kName, ""), p.Type(F::kNumber, ""); },
       F::kName},
      {"floor with a letter", [](const PersonFieldsPage& p) { p.Type(F::kAddrEt, "3а"); }, F::kAddrEt},
      {"floor a fraction", [](const PersonFieldsPage& p) { p.Type(F::kAddrEt, "2.5"); }, F::kAddrEt},
      {"postcode with letters", [](const PersonFieldsPage& p) { p.Type(F::kZip, "BG-1000"); }, F::kZip},
      {"negative floor", [](const PersonFieldsPage& p) { p.Type(F::kAddrEt, "-1"); }, std::nullopt},
  };
  const PersonFieldsPage page;
  for (const Case& c : cases) {
    page.fields.Show(Filled());
    c.change(page);
    TSDPersonData read;
    EXPECT_EQ(page.fields.Read(read), c.refused) << c.what;
  }
}

TEST(PersonRecord, NumbersAndTheKindsGroupsAreWrittenFromTheFields) {
  TSDPersonData stored;
  stored.fulladdr = "гр. София ул. Витоша 1";
  stored.vnum = "A-17";
  stored.proizhod = 3;
  stored.dead = true;
  stored.sperson = 9;
  stored.firmreg = "рег. 5";
  const PersonFieldsPage page;
  // The fields of `shown` with those texts typed over, read into the stored row and kept to the kind.
  const auto saved = [&](TSDPersonData shown, std::initializer_list<std::pair<PersonField, const char*>> typed) {
    page.fields.Show(shown);
    for (const auto& [field, text] : typed) page.Type(field, text);
    TSDPersonData d = stored;
    EXPECT_EQ(page.fields.Read(d), std::nullopt);
    KeepKindGroups(d);
    return d;
  };

  TSDPersonData person = Filled();
  person.dead = false;
  person.sperson = 4;  // left in the hidden firm group
  person.firmreg = "стара";
  const TSDPersonData p = saved(person, {{F::kZip, "1000"}, {F::kAddrEt, ""}});
  EXPECT_EQ(p.zip, 1000);
  EXPECT_EQ(p.addret, 0) << "an empty floor is 0";
  EXPECT_FALSE(p.dead);
  EXPECT_EQ(p.sperson, 0) << "the firm's fields are not a person's";
  EXPECT_EQ(p.firmreg, "");
  EXPECT_EQ(p.name, "Мария О'Нийл");
  EXPECT_EQ(p.fulladdr, "") << "the address text is the sheet's";
  EXPECT_EQ(p.vnum, stored.vnum);
  EXPECT_EQ(p.proizhod, stored.proizhod);

  TSDPersonData firm = Filled();
  firm.subtype = 2;
  firm.dead = true;  // left in the hidden person group
  firm.sperson = 4;
  firm.firmreg = "ф.д. 12/2004";
  const TSDPersonData c = saved(firm, {{F::kAddrEt, "7"}});
  EXPECT_FALSE(c.dead) << "a firm does not die";
  EXPECT_EQ(c.sperson, 4);
  EXPECT_EQ(c.firmreg, "ф.д. 12/2004");
  EXPECT_EQ(c.addret, 7);

  TSDPersonData none = Filled();
  none.subtype = 0;
  none.dead = true;
  none.sperson = 4;
  const TSDPersonData n = saved(none, {});
  EXPECT_EQ(n.subtype, 0);
  EXPECT_FALSE(n.dead);
  EXPECT_EQ(n.sperson, 0);
}

}  // namespace person_record_test
