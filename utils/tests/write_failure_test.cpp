// The one wording of a file that could not be written, by the errno of the failed call: the
// causes a user can act on lead the sentence, any other reason closes it as the system words it.
#include "utils/write_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace write_failure_test {

TEST(WriteFailure, EachErrnoGivesTheSentenceOfItsCauseNamingTheFile) {
  const std::string file = "/карти/a.cad";
  const std::string tail = "файлът " + file + " не може да се запише.";
  const struct {
    int error;
    std::string text;
  } cases[] = {
      {ENOSPC, "Няма свободно място на диска: " + tail},
      {EDQUOT, "Няма свободно място на диска: " + tail},
      {EIO, "Грешка при запис на диска: " + tail},
      {0, "Грешка при запис на диска: " + tail},
      {EACCES, "Достъпът е отказан: " + tail},
      {EROFS, "Файловата система е само за четене: " + tail},
      {ENOMEM, "Няма достатъчно памет: " + tail},
      {ENOENT, "Папката не съществува: " + tail},
      {EISDIR, "Файлът " + file + " не може да се запише: Пътят е директория"},
      {EPIPE, "Файлът " + file + " не може да се запише: " + strerrordesc_np(EPIPE)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_failure::TextOfErrno(c.error, file), c.text) << c.error;
    try {
      write_failure::Throw(c.error, file);
    } catch (const write_failure::Error& e) {
      EXPECT_EQ(e.Message(), c.text) << c.error;
      EXPECT_EQ(e.error(), c.error);
    }
  }
}

}  // namespace write_failure_test
