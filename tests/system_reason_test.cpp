// The system's reasons, in Russian, whatever the code.
#include "system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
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
}

// A name that is no regular file, and every other reason the programs may
// meet, in Russian too; a code with no words of its own by its number,
// never in the system's English.
TEST(SystemReason, EveryOtherReasonIsInRussianToo) {
  struct Case {
    int error_number;
    const char* text;
  };
  const Case cases[] = {
      {ESPIPE, "это канал (FIFO), а не обычный файл"},
      {ENXIO,
       "нет такого устройства или адреса: это сокет или канал, который никто не читает, а не "
       "обычный файл"},
      {ENODEV, "это устройство, а не обычный файл"},
      {EBADF, "неверный дескриптор файла"},
      {EPIPE, "канал закрыт с читающей стороны"},
      {EINVAL, "недопустимый аргумент"},
      {ENOMEM, "не хватило памяти"},
      {EAGAIN, "ресурс временно недоступен"},
      {99999, "ошибка системы с кодом 99999"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(system_reason::text(c.error_number), c.text) << c.error_number;
  }
  // No code below 200 is left to the system's words.
  for (int code = 1; code < 200; ++code) {
    const std::string text = system_reason::text(code);
    EXPECT_TRUE(text.find_first_of("\xD0\xD1") != std::string::npos) << code << ": " << text;
  }
}

}  // namespace
