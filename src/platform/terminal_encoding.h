// Which encoding a POSIX terminal expects, as the locale variables name it.
//
// Linux terminals are UTF-8 unless a locale says otherwise, and containers
// and ssh sessions often run with LANG=C or no locale at all: so the console
// gets the program's own CP1251 only where the locale names that code page,
// and UTF-8 everywhere else.
#pragma once

#include <string_view>

namespace terminal_encoding {

// True when the value of a locale variable (LC_ALL, LC_CTYPE or LANG) names
// the Windows-1251 code page: "ru_RU.CP1251", "ru_RU.cp1251",
// "ru_RU.windows-1251", "windows-1251", "CP1251@euro".
bool names_cp1251(std::string_view locale_value);

// The first non-empty of LC_ALL, LC_CTYPE and LANG, in that order, as the C
// library picks the character type locale; empty when none is set.
std::string_view effective_ctype(const char* lc_all, const char* lc_ctype, const char* lang);

// Whether the console of these locale variables expects UTF-8.
bool console_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace terminal_encoding
