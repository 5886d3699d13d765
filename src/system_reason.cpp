#include "system_reason.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <string_view>

#include "cp1251.h"

namespace system_reason {
namespace {

struct Reason {
  int error_number;
  // cppcheck-suppress unusedStructMember ; read through find_if
  std::string_view text;  // CP1251
};

constexpr cp1251::Text kNoEntry{"нет такого файла или папки"};
constexpr cp1251::Text kAccess{"нет прав доступа"};
constexpr cp1251::Text kNotPermitted{"операция не разрешена"};
constexpr cp1251::Text kIsDirectory{"это папка"};
constexpr cp1251::Text kNotDirectory{"часть пути не является папкой"};
constexpr cp1251::Text kNoSpace{"на диске не осталось места"};
constexpr cp1251::Text kReadOnly{"файловая система доступна только для чтения"};
constexpr cp1251::Text kTooBig{"файл слишком велик"};
constexpr cp1251::Text kQuota{"превышена дисковая квота"};
constexpr cp1251::Text kTooManyOpen{"открыто слишком много файлов"};
constexpr cp1251::Text kNameTooLong{"слишком длинное имя файла"};
constexpr cp1251::Text kInputOutput{"ошибка ввода-вывода"};
constexpr cp1251::Text kLoop{"слишком много символических ссылок"};

// Not every system has every name; those it lacks are left out.
const Reason kReasons[] = {
    {ENOENT, kNoEntry},     {EACCES, kAccess},        {EPERM, kNotPermitted},
    {EISDIR, kIsDirectory}, {ENOTDIR, kNotDirectory}, {ENOSPC, kNoSpace},
#ifdef EROFS
    {EROFS, kReadOnly},
#endif
    {EFBIG, kTooBig},
#ifdef EDQUOT
    {EDQUOT, kQuota},
#endif
    {EMFILE, kTooManyOpen}, {ENFILE, kTooManyOpen},   {ENAMETOOLONG, kNameTooLong},
    {EIO, kInputOutput},
#ifdef ELOOP
    {ELOOP, kLoop},
#endif
};

}  // namespace

std::string text(int error_number) {
  const auto* const known =
      std::find_if(std::begin(kReasons), std::end(kReasons),
                   [error_number](const Reason& r) { return r.error_number == error_number; });
  if (known != std::end(kReasons)) return std::string(known->text);
  // The system's own words: ASCII in the C locale of POSIX systems, and in
  // the runtime's locale on Windows, which the program set to Russian.
  return std::strerror(error_number);
}

}  // namespace system_reason
