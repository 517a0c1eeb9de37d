// User-object classes: codes with group parts, lookups by index and by code without regard to case,
// and the refusals of the class table.
#include <gtest/gtest.h>

#include "layer_fixture.h"
#include "layerstore/layer_errors.h"
#include "platform/db/db_error.h"

using namespace layer_test;

// The part before the semicolon is the proper code and the part after it the group. A group that
// is not a number gives 0, so "12;x" reads as "12" without a group. The default class is the
// proper code as a number, or 2 where it is not one, as for "ab" and the empty code.
TEST(UserObjectCode, SplitsCodeAndGroup) {
  struct Case {
    const char* code;
    const char* proper;
    int group;
    int defaultClass;
  };
  for (const Case c : {Case{"12;3", "12", 3, 12}, Case{"12", "12", 0, 12},
                       Case{"12;x", "12", 0, 12}, Case{"ab", "ab", 0, 2}, Case{"", "", 0, 2}}) {
    EXPECT_EQ(c.proper, CodeProper(c.code)) << c.code;
    EXPECT_EQ(c.group, CodeGroupNum(c.code)) << c.code;
    EXPECT_EQ(c.defaultClass, DefaultClassOfCode(c.code)) << c.code;
  }
}

// Each case runs with the classes read from the table and with them kept in memory for a run:
// what is found, and what a write through the object changes, is the same.
class UserObjectsTest : public LayerFixture, public testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    LayerFixture::SetUp();
    layer_->SetRunCache(GetParam());
    // The tests rely on this layout: type 1 has classes 0 and 2, type 2 has no rows, and only
    // "ab;3" carries a group. The third column is the view index read back by the last test.
    const TUserObjectPrms classes[] = {{1, 0, 3, "12", 0, 0, 0, "Граница"},
                                       {1, 2, 4, "ab;3", 0, 3, 1, "Път"},
                                       {3, 1, 5, "7", 0, 0, 0, "Имот"}};
    TUserObjects::CreateTable(path_.c_str(), 3, classes);
    uo_ = layer_->Get_UO();
  }
  TUserObjects* uo_ = nullptr;
};

TEST_P(UserObjectsTest, FindsByIndexAndByCodeWithoutCase) {
  EXPECT_EQ(3, uo_->Get_UserObjectPrmsCount());
  ASSERT_TRUE(uo_->FindRecord(1, 2));
  EXPECT_EQ("Път", uo_->Get_Name());
  EXPECT_EQ("ab", uo_->Get_Code());
  EXPECT_EQ(3, uo_->Get_GroupNum());
  // Looks up by the whole code, group included, although Get_Code returns only "ab".
  ASSERT_TRUE(uo_->FindRecord(1, std::string("AB;3")));
  EXPECT_EQ(2, uo_->Get_UserIndex());
  // Code "12" exists, but under type 1: a lookup by code stays within the given type.
  EXPECT_FALSE(uo_->FindRecord(3, std::string("12")));
}

TEST_P(UserObjectsTest, WalksTheClassesOfOneType) {
  std::vector<int> indexes;
  // The type check ends the loop before the row of type 3, should Next run on into it.
  for (bool row = uo_->FindFirst(1); row && uo_->Get_PrimitiveType() == 1; row = uo_->Next())
    indexes.push_back(uo_->Get_UserIndex());
  EXPECT_EQ((std::vector<int>{0, 2}), indexes);
  EXPECT_FALSE(uo_->FindFirst(2));
}

TEST_P(UserObjectsTest, EditsCodeAndGroupParts) {
  struct Case {
    int userIndex;
    bool setGroup;
    const char* value;
    const char* stored;
  };
  // Class 0 holds "12", class 2 holds "ab;3".
  for (const Case c :
       {Case{0, true, "5", "12;5"}, Case{2, true, "5", "ab;5"}, Case{2, false, "7", "7;5"}}) {
    // The cases build on each other: class 2 goes from "ab;3" to "ab;5", and replacing its code by
    // "7" then keeps group 5. Finding the record again after Post makes the comparison read the
    // stored row.
    ASSERT_TRUE(uo_->FindRecord(1, c.userIndex));
    uo_->Edit();
    if (c.setGroup)
      uo_->Set_GroupNum(std::stoi(c.value));
    else
      uo_->Set_Code(c.value);
    uo_->Post(false);
    ASSERT_TRUE(uo_->FindRecord(1, c.userIndex));
    EXPECT_EQ(c.stored, uo_->Get_Code() +
                            (uo_->Get_GroupNum() ? ";" + std::to_string(uo_->Get_GroupNum()) : ""));
  }
}

TEST_P(UserObjectsTest, RefusesDuplicateCodesAndIndexesBeyondTheClassTables) {
  uo_->Insert();
  uo_->Set_PrimitiveType(1);
  uo_->Set_UserIndex(9);
  uo_->Set_Code("AB;3");
  try {
    uo_->Post(false);
    ADD_FAILURE() << "a code that differs only in case was stored";
  } catch (const db::DbEngineError& e) {
    EXPECT_EQ(9729, e.firstCode());
  }
  // Post(true) abandons the refused insert, so the next Insert starts from a closed edit.
  uo_->Post(true);
  uo_->Insert();
  uo_->Set_PrimitiveType(3);
  uo_->Set_UserIndex(2);
  uo_->Set_Code("ab;3");  // the same code in another type is allowed
  uo_->Post(false);
  uo_->Insert();
  uo_->Set_PrimitiveType(1);
  uo_->Set_UserIndex(1024);
  EXPECT_EQ(layer_error::kUserIndexRange, ErrorCode([&] { uo_->Post(false); }));
  uo_->Post(true);
  // A code that the table would cut is refused; six Cyrillic letters fit.
  ASSERT_TRUE(uo_->FindRecord(1, 0));
  uo_->Edit();
  uo_->Set_Code("12345");
  // The whole code would be "12345;12", eight characters. The edit stays open after the refusal,
  // so the following Set_Code and Post need no new Edit.
  EXPECT_EQ(layer_error::kCodeTooLong, ErrorCode([&] { uo_->Set_GroupNum(12); }));
  uo_->Set_Code("абвгде");
  uo_->Post(false);
  ASSERT_TRUE(uo_->FindRecord(1, 0));
  EXPECT_EQ("абвгде", uo_->Get_Code());
  EXPECT_EQ(layer_error::kUndocumented,
            ErrorCode([&] { TUserObjects::CreateTable(path_.c_str(), 1, nullptr); }));
}

TEST_P(UserObjectsTest, StoresGroupRowsBesideTheClassesAndKeepsThemOutOfTheClassTables) {
  struct Case {
    int type;
    int userIndex;
    bool stored;
  };
  // Types 201 and 206 are accepted while their neighbours 200 and 207 are not. Index 1500 passes
  // for a group row although 1024 is refused for a class, and index 0 is refused for type 203.
  for (const Case c : {Case{201, 1, true}, Case{206, 1500, true}, Case{203, 0, false},
                       Case{207, 1, false}, Case{200, 1, false}}) {
    uo_->Insert();
    uo_->Set_PrimitiveType(c.type);
    uo_->Set_UserIndex(c.userIndex);
    uo_->Set_Code(std::to_string(c.userIndex));
    uo_->Set_Name("Група");
    if (c.stored) {
      uo_->Post(false);
      EXPECT_TRUE(uo_->FindRecord(c.type, c.userIndex)) << c.type;
    } else {
      EXPECT_EQ(layer_error::kUserIndexRange, ErrorCode([&] { uo_->Post(false); }))
          << c.type << " " << c.userIndex;
      uo_->Post(true);
    }
  }
  // The layer reads its class tables past the group rows.
  layer_->ReadUserObjects();
  // Rows of types 201 and 206 are in the table by now; the view indexes from SetUp must come
  // through unchanged.
  EXPECT_EQ(4, layer_->Get_ViewIndex(1, 2));
  EXPECT_EQ(5, layer_->Get_ViewIndex(3, 1));
}

// Both reading modes run, and the suffix Kept or Read in the test name tells which one failed.
INSTANTIATE_TEST_SUITE_P(RunCache, UserObjectsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Kept" : "Read";
                         });
