// What differs between the operating systems the program runs on: the
// set-up of the console, its encoding, the wait for a key, the line ends
// of text files, how files are opened and why they could not be, and how
// file names pass between the command line, the file system and the texts.
// One implementation file per platform; nothing else in the program knows
// which one it runs on.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Prepares the console and the runtime library for the dialogue.  Called once,
// before the first prompt.
void start_console();

// Whether the console expects UTF-8 rather than the program's own CP1251.
bool console_is_utf8();

// How many processor cores this process may run on (at least 1).
unsigned usable_cores();

// Whether the standard error stream is an interactive console, where a
// line can be redrawn in place.
bool stderr_is_terminal();

// Drops what was typed on an interactive console and not read yet, so that
// only a key pressed from now on answers the pause.
void drop_typed_ahead();

// Waits for one key press when the standard input is an interactive
// console; returns at once otherwise.
void wait_for_key();

// Whether the program has a console window of its own that closes when it
// ends, as when it was started by a double click, with a keyboard to answer
// a pause.  False in a shell, a pipe or a file.
bool owns_console_window();

// Whether options may also be written the system's own way ("/?").
bool slash_options();

// The current folder, when it is one the system keeps for temporary files
// (a program run from inside a zip file writes there); none otherwise.
std::optional<std::filesystem::path> temporary_current_folder();

// How many bytes one "\n" becomes in a file opened in text mode.
int text_line_end_bytes();

// The command line's arguments, the program's name first, as UTF-8: on
// Windows the wide ones the system keeps, on POSIX systems the bytes given,
// from CP1251 where the console is.
std::vector<std::string> arguments(int argc, char** argv);

// A name that came as UTF-8 (an argument) as the system's path, and back.
// Bytes that are no UTF-8 pass through unchanged on POSIX systems.
std::filesystem::path path_from_utf8(const std::string& utf8_name);

// Opens the file as std::fopen would, its name as the system spells it.
// On a failure errno says why as users can act on it: EISDIR for a folder
// in the way, EBUSY for a file another program holds open (Windows says
// "access denied" for both).
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// The path as UTF-8, for messages, pictures and spreadsheets.
std::string path_text(const std::filesystem::path& path);

}  // namespace platform
