#include "terminal_encoding.h"

#include <gtest/gtest.h>

namespace {

// The console is CP1251 only where the first non-empty of LC_ALL, LC_CTYPE
// and LANG names that code page; UTF-8 in every other case.
TEST(TerminalEncoding, Cp1251OnlyWhereTheLocaleNamesIt) {
  struct Case {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true},  // no locale at all
      {"", "", "", true},
      {"C", nullptr, nullptr, true},
      {"POSIX", nullptr, nullptr, true},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "ru_RU.UTF-8", true},
      {nullptr, nullptr, "ru_RU", true},
      {nullptr, nullptr, "ru_RU.KOI8-R", true},
      {nullptr, nullptr, "ru_RU.CP1251", false},
      {nullptr, nullptr, "ru_RU.cp1251", false},
      {nullptr, nullptr, "ru_RU.windows-1251", false},
      {nullptr, nullptr, "windows-1251", false},
      {nullptr, nullptr, "ru_RU.CP1251@euro", false},
      {nullptr, nullptr, "CP1251", false},
      {nullptr, nullptr, "ru_RU.CP12510", true},
      // The first one set decides.
      {"C", nullptr, "ru_RU.CP1251", true},
      {"", "ru_RU.CP1251", "C.UTF-8", false},
      {"ru_RU.UTF-8", "ru_RU.CP1251", "ru_RU.CP1251", true},
      {nullptr, "", "ru_RU.cp1251", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_encoding::console_is_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
        << (c.lc_all ? c.lc_all : "(unset)") << " " << (c.lc_ctype ? c.lc_ctype : "(unset)") << " "
        << (c.lang ? c.lang : "(unset)");
  }
}

}  // namespace
