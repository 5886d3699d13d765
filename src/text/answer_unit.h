// An answer's unit: "20 м/с" or "20м/с" is the number 20 where the question
// asks for metres per second.  A unit is given in UTF-8 and recognised in
// each encoding a Russian user's input comes in: UTF-8 (a Linux terminal, a
// file saved as UTF-8), Windows-1251 (the program's own console) and CP866
// (a file made by cmd's echo, whose console speaks the OEM code page).
#pragma once

#include <span>
#include <string_view>

namespace answer_unit {

// Whether the token is wholly one of the units, in any of the encodings.
bool is_unit(std::string_view token, std::span<const std::string_view> units);

// The token without one of the units at its end, where the token is longer
// than the unit; the token itself otherwise.
std::string_view without_unit(std::string_view token, std::span<const std::string_view> units);

}  // namespace answer_unit
