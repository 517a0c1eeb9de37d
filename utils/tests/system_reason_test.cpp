// The system's reasons in the program's messages: the common ones in Bulgarian, any other as the
// system words it, for errno values and for error codes alike.
#include "utils/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ios>
#include <string>
#include <system_error>

namespace system_reason_test {

struct Case {
  int code;
  const char* text;
};

const Case kBulgarian[] = {
    {ENOENT, "Няма такъв файл или директория"},
    {EACCES, "Достъпът е отказан"},
    {EPERM, "Достъпът е отказан"},
    {ENOSPC, "Няма свободно място на диска"},
    {EROFS, "Файловата система е само за четене"},
    {EIO, "Грешка при четене или запис на диска"},
    {EDQUOT, "Квотата на диска е изчерпана"},
    {ENOMEM, "Няма достатъчно памет"},
    {EMFILE, "Твърде много отворени файлове"},
    {EISDIR, "Пътят е директория"},
    {ENOTEMPTY, "Директорията не е празна"},
    {EEXIST, "Файлът вече съществува"},
};

TEST(SystemReason, CommonReasonsAreBulgarianForErrnoAndBothErrorCategories) {
  for (const Case& c : kBulgarian) {
    EXPECT_EQ(system_reason::Text(c.code), c.text) << c.code;
    EXPECT_EQ(system_reason::Text(std::error_code(c.code, std::generic_category())), c.text) << c.code;
    EXPECT_EQ(system_reason::Text(std::error_code(c.code, std::system_category())), c.text) << c.code;
  }
}

TEST(SystemReason, OtherReasonsAsTheSystemWordsThem) {
  for (const int code : {EPIPE, ECONNREFUSED, EHOSTUNREACH}) {
    EXPECT_EQ(system_reason::Text(code), strerrordesc_np(code)) << code;
    EXPECT_EQ(system_reason::Text(std::make_error_code(static_cast<std::errc>(code))), strerrordesc_np(code)) << code;
  }
  // A code the system has no text for has none here either; another category keeps its own words.
  EXPECT_EQ(system_reason::Text(99999), "");
  const std::error_code stream = std::make_error_code(std::io_errc::stream);
  EXPECT_EQ(system_reason::Text(stream), stream.message());
}

}  // namespace system_reason_test
