// What differs between the operating systems the program runs on: the
// set-up of the console, its encoding, the wait for a key, the line ends
// of text files, and how file names pass between the command line, the
// file system and the texts.  One implementation file per platform; nothing else in the
// program knows which one it runs on.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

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

// Waits for one key press when the standard input is an interactive console;
// returns at once otherwise.
void wait_for_key();

// How many bytes one "\n" becomes in a file opened in text mode.
int text_line_end_bytes();

// The errno that says why `path` could not be opened for writing, given the
// one the runtime set: Windows says "access denied" for a directory in the
// way, which is reported as the directory it is.
int open_error(const char* path, int error_number);

// A command-line argument as a path, in the encoding the system gives it.
std::filesystem::path argument_path(const char* argument);

// Opens the file as std::fopen would, its name as the system spells it.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// The path as UTF-8, for messages and pictures; bytes that are no text
// stay as they are (the texts' writers deal with them).
std::string path_text(const std::filesystem::path& path);

}  // namespace platform
