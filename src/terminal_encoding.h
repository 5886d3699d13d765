// Which encoding a POSIX terminal expects, as the locale variables name it.
#pragma once

#include <string_view>

namespace terminal_encoding {

// True when the value of a locale variable (LC_ALL, LC_CTYPE or LANG) names
// the UTF-8 codeset: "ru_RU.UTF-8", "C.utf8", "en_US.UTF-8@euro", "UTF-8".
bool names_utf8(std::string_view locale_value);

// The first non-empty of LC_ALL, LC_CTYPE and LANG, in that order, as the C
// library picks the character type locale; empty when none is set.
std::string_view effective_ctype(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace terminal_encoding
