// A field of a CSV file for spreadsheets with Russian settings (";"
// between fields): as it is, or in quotes, doubled inside, where it holds
// what would split it.
#pragma once

#include <string>
#include <string_view>

namespace spreadsheet {

inline std::string field(std::string_view text) {
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace spreadsheet
