// The person sheet's save rules as a table: which field stops it, and what is written.
#include <gtest/gtest.h>

#include "app/semantic/windows/cadastre/person_record.h"

namespace person_record_test {

// Checks how PersonRecordFromFields turns the sheet's text fields and a stored record into a fault
// or a record to write. Each case starts from this filled set, which passes with no fault, and
// changes only what it is about. The first test compares the fault alone, over an empty stored
// record; the second compares the written data, over a stored record with values of its own.
PersonFields Filled() {
  PersonFields f;
  f.subtype = 1;
  f.name = "Мария О'Нийл";
  f.number = "8001010000";
  f.country = "BG";
  f.eknm = "68134";
  return f;
}

TEST(PersonRecord, TheFieldThatStopsASave) {
  struct Case {
    const char* what;
    void (*change)(PersonFields&);
    PersonFieldFault fault;
  };
  const Case cases[] = {
      {"filled", [](PersonFields&) {}, PersonFieldFault::kNone},
      {"no name", [](PersonFields& f) { f.name.clear(); }, PersonFieldFault::kName},
      {"no number", [](PersonFields& f) { f.number.clear(); }, PersonFieldFault::kNumber},
      {"both missing: the name first", [](PersonFields& f) { f.name.clear(), f.number.clear(); },
       PersonFieldFault::kName},
      {"floor with a letter", [](PersonFields& f) { f.addret = "3а"; }, PersonFieldFault::kFloor},
      {"floor a fraction", [](PersonFields& f) { f.addret = "2.5"; }, PersonFieldFault::kFloor},
      {"postcode with letters", [](PersonFields& f) { f.zip = "BG-1000"; }, PersonFieldFault::kZip},
      {"negative floor", [](PersonFields& f) { f.addret = "-1"; }, PersonFieldFault::kNone},
  };
  // Each row changes a fresh Filled(), so a name cleared by one row cannot stop the next.
  // EXPECT_EQ lets the later rows run after a mismatch.
  for (const Case& c : cases) {
    PersonFields f = Filled();
    c.change(f);
    EXPECT_EQ(PersonRecordFromFields(f, {}).fault, c.fault) << c.what;
  }
}

TEST(PersonRecord, NumbersAndTheKindsGroupsAreWrittenFromTheFields) {
  // Non-empty stored values tell a cleared field from a kept one: sperson 9 must come out as 0 for
  // a person, while vnum "A-17" must survive.
  TSDPersonData stored;
  stored.fulladdr = "гр. София ул. Витоша 1";
  stored.vnum = "A-17";
  stored.proizhod = 3;
  stored.dead = true;
  stored.sperson = 9;
  stored.firmreg = "рег. 5";

  PersonFields person = Filled();
  person.zip = "1000";
  person.addret = "";
  person.dead = false;
  person.sperson = 4;  // left in the hidden firm group
  person.firmreg = "стара";
  const TSDPersonData p = PersonRecordFromFields(person, stored).data;
  EXPECT_EQ(p.zip, 1000);
  EXPECT_EQ(p.addret, 0) << "an empty floor is 0";
  EXPECT_FALSE(p.dead);
  EXPECT_EQ(p.sperson, 0) << "the firm's fields are not a person's";
  EXPECT_EQ(p.firmreg, "");
  EXPECT_EQ(p.name, "Мария О'Нийл");
  EXPECT_EQ(p.fulladdr, stored.fulladdr) << "what the sheet does not show stays";
  EXPECT_EQ(p.vnum, stored.vnum);
  EXPECT_EQ(p.proizhod, stored.proizhod);

  PersonFields firm = Filled();
  firm.subtype = 2;
  firm.dead = true;  // left in the hidden person group
  firm.sperson = 4;
  firm.firmreg = "ф.д. 12/2004";
  firm.addret = "7";
  const TSDPersonData c = PersonRecordFromFields(firm, stored).data;
  EXPECT_FALSE(c.dead) << "a firm does not die";
  EXPECT_EQ(c.sperson, 4);
  EXPECT_EQ(c.firmreg, "ф.д. 12/2004");
  EXPECT_EQ(c.addret, 7);

  // Subtype 0 gets neither group: dead and sperson are set both in the fields and in the stored
  // record, and neither source may reach the result.
  PersonFields none = Filled();
  none.subtype = 0;
  none.dead = true;
  none.sperson = 4;
  const TSDPersonData n = PersonRecordFromFields(none, stored).data;
  EXPECT_EQ(n.subtype, 0);
  EXPECT_FALSE(n.dead);
  EXPECT_EQ(n.sperson, 0);
}

}  // namespace person_record_test
