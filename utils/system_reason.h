// The reason the operating system gives for a failed call, as it goes into the program's Bulgarian
// messages: the common reasons in Bulgarian, any other as the system words it. Header-only, so that
// every library, the exchange library too, words a system reason the same way.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace system_reason {

namespace detail {

struct Wording {
  int code;
  const char* text;
};

// The reasons a user meets with files and folders.
inline constexpr Wording kBulgarian[] = {
    {ENOENT, "Няма такъв файл или директория"},
    {EACCES, "Достъпът е отказан"},
    {EPERM, "Достъпът е отказан"},
    {ENOSPC, "Няма свободно място на диска"},
    {EDQUOT, "Квотата на диска е изчерпана"},
    {EFBIG, "Файлът е твърде голям"},
    {EROFS, "Файловата система е само за четене"},
    {EIO, "Грешка при четене или запис на диска"},
    {ENOMEM, "Няма достатъчно памет"},
    {EMFILE, "Твърде много отворени файлове"},
    {ENFILE, "Твърде много отворени файлове"},
    {ENOTDIR, "Част от пътя не е директория"},
    {EISDIR, "Пътят е директория"},
    {EEXIST, "Файлът вече съществува"},
    {ENOTEMPTY, "Директорията не е празна"},
    {EBUSY, "Файлът е зает"},
    {ETXTBSY, "Файлът е зает"},
    {EXDEV, "Файлът е на друг диск"},
    {ENAMETOOLONG, "Името на файла е твърде дълго"},
    {ELOOP, "Твърде много символни връзки в пътя"},
    {ESTALE, "Мрежовият файл вече не е достъпен"},
    {ETIMEDOUT, "Времето за изчакване изтече"},
    {EAGAIN, "Ресурсът е временно недостъпен"},
    {EINVAL, "Невалиден аргумент"},
};

}  // namespace detail

// The text of an errno value; empty when the system has none for it.
inline std::string Text(int code) {
  for (const detail::Wording& w : detail::kBulgarian)
    if (w.code == code) return w.text;
  const char* text = strerrordesc_np(code);
  return text ? text : std::string();
}

// The text of an error code: errno values of the generic and the system category as above, the
// codes of other categories as their category words them.
inline std::string Text(const std::error_code& error) {
  if (error.category() == std::generic_category() || error.category() == std::system_category())
    return Text(error.value());
  return error.message();
}

}  // namespace system_reason
