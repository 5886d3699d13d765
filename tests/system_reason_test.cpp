// The reasons users meet, in Russian; the system's own words for the rest.
#include "system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

TEST(SystemReason, TheErrorsUsersMeetAreInRussian) {
  struct Case {
    int error_number;
    const char* text;
  };
  const Case cases[] = {
      {ENOENT, "нет такого файла или папки"},
      {EACCES, "нет прав доступа"},
      {EPERM, "операция не разрешена"},
      {EISDIR, "это папка"},
      {ENOTDIR, "часть пути не является папкой"},
      {ENOSPC, "на диске не осталось места"},
      {EROFS, "файловая система доступна только для чтения"},
      {EFBIG, "файл слишком велик"},
#ifdef EDQUOT  // not on Windows
      {EDQUOT, "превышена дисковая квота"},
#endif
      {EMFILE, "открыто слишком много файлов"},
      {ENFILE, "открыто слишком много файлов"},
      {ENAMETOOLONG, "слишком длинное имя файла"},
      {EIO, "ошибка ввода-вывода"},
      {ELOOP, "слишком много символических ссылок"},
      {EBUSY, "файл открыт в другой программе; закройте её и запустите снова"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(system_reason::text(c.error_number), c.text) << c.error_number;
  }
  // Anything else in the system's own words.
  EXPECT_EQ(system_reason::text(EBADF), std::strerror(EBADF));
  EXPECT_EQ(system_reason::text(EPIPE), std::strerror(EPIPE));
}

}  // namespace
