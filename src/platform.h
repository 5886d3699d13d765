// Everything that differs between the operating systems the program runs on:
// the console (its encoding and the final wait for a key) and the line ends
// of text files.  One implementation file per platform; nothing else in the
// program knows which one it runs on.
#pragma once

#include <string_view>

namespace platform {

enum class Stream { kOut, kErr };

// Prepares the console and the runtime library for the dialogue.  Called once,
// before the first prompt.
void start_console();

// Writes CP1251 text to the console in the console's own encoding, flushed,
// so that prompts, messages and errors appear in the order they are written.
void write_console(Stream stream, std::string_view cp1251_text);

// Shows the invitation and, when the input is an interactive console, waits
// for one key press; then ends the line.
void pause(std::string_view cp1251_invitation);

// How many bytes one "\n" becomes in a file opened in text mode.
int text_line_end_bytes();

}  // namespace platform
