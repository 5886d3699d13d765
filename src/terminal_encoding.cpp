/*
 * Tests locale values as plain strings, without calling the locale library: effective_ctype picks
 * the deciding value, and names_utf8 can then judge its codeset.
 */
#include "terminal_encoding.h"
#include "ascii.h"

#include <algorithm>
#include <initializer_list>

namespace terminal_encoding {
namespace {}  // namespace

bool names_utf8(std::string_view locale_value) {
  // language[_territory][.codeset][@modifier]
  std::string_view codeset = locale_value;
  // With no dot the whole value is compared, so a bare "UTF-8" passes and "ru_RU" does not.
  if (const auto dot = codeset.find('.'); dot != std::string_view::npos) {
    codeset.remove_prefix(dot + 1);
  }
  if (const auto at = codeset.find('@'); at != std::string_view::npos) {
    codeset = codeset.substr(0, at);
  }
  return ascii::equals_ignoring_case(codeset, "utf-8") ||
         ascii::equals_ignoring_case(codeset, "utf8");
}

std::string_view effective_ctype(const char* lc_all, const char* lc_ctype, const char* lang) {
  const std::initializer_list<const char*> variables = {lc_all, lc_ctype, lang};
  const auto* const set = std::find_if(variables.begin(), variables.end(), [](const char* value) {
    return value != nullptr && *value != '\0';
  });
  // The view points into the caller's string, so it must not outlive it.
  return set != variables.end() ? std::string_view(*set) : std::string_view();
}

}  // namespace terminal_encoding
