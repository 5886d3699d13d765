// A piece of what the user typed, shown back in a message: between « and »,
// shortened when long, every byte that could disturb the console shown as
// \xNN.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quoting {

// How many characters of a token a message shows at most.
inline constexpr std::size_t kShownCharacters = 40;

// Where the bytes came from: a UTF-8 console or a CP1251 one.
enum class Source { kUtf8, kCp1251 };

// «token» as UTF-8: control bytes, bytes that are not text in the source's
// encoding escaped; an ellipsis where the token is longer than shown.
std::string quoted(std::string_view token, Source source);

}  // namespace quoting
