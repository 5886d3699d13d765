// Console output of the program's CP1251 texts, in the console's encoding.
#pragma once

#include <string_view>

namespace console {

enum class Stream { kOut, kErr };

// Writes CP1251 text to the console, flushed, after whatever is pending on
// the other stream, so that prompts, messages and errors appear in order.
// A console that refuses the text has nowhere to be told; the tables and the
// exit status carry the outcome.
void write(Stream stream, std::string_view cp1251_text);

// Shows the invitation, waits for a key when the input is interactive, and
// ends the line.
void pause(std::string_view cp1251_invitation);

}  // namespace console
