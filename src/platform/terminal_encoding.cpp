/*
 * Picks one of three locale values, cuts it down to its codeset and looks that up in a fixed list
 * of spellings; an unlisted or empty codeset means UTF-8.
 */
#include "terminal_encoding.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "ascii.h"

namespace terminal_encoding {

bool names_cp1251(std::string_view locale_value) {
  // language[_territory][.codeset][@modifier], or a bare codeset
  std::string_view codeset = locale_value;
  // Without a dot the whole value stays, so a bare "windows-1251" still matches;
  // "ru_RU.CP1251@euro" leaves "CP1251@euro" for the next step.
  if (const auto dot = codeset.find('.'); dot != std::string_view::npos) {
    codeset.remove_prefix(dot + 1);
  }
  if (const auto at = codeset.find('@'); at != std::string_view::npos) {
    codeset = codeset.substr(0, at);
  }
  constexpr std::string_view kNames[] = {"cp1251",      "cp-1251", "windows-1251",
                                         "windows1251", "win1251", "win-1251"};
  return std::any_of(std::begin(kNames), std::end(kNames), [codeset](std::string_view name) {
    return ascii::equals_ignoring_case(codeset, name);
  });
}

// The result points into the chosen argument's characters and must not outlive them.
std::string_view effective_ctype(const char* lc_all, const char* lc_ctype, const char* lang) {
  const std::initializer_list<const char*> variables = {lc_all, lc_ctype, lang};
  const auto* const set = std::find_if(variables.begin(), variables.end(), [](const char* value) {
    return value != nullptr && *value != '\0';
  });
  return set != variables.end() ? std::string_view(*set) : std::string_view();
}

// Only the winning variable counts: LC_ALL=C with LANG=ru_RU.CP1251 gives true.
bool console_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  return !names_cp1251(effective_ctype(lc_all, lc_ctype, lang));
}

}  // namespace terminal_encoding
