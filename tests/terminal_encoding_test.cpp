#include "terminal_encoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalEncoding, RecognisesUtf8Codesets) {
  struct Case {
    const char* value;
    bool utf8;
  };
  const Case cases[] = {
      {"ru_RU.UTF-8", true},      {"C.utf8", true},
      {"en_US.UTF-8@euro", true}, {"UTF-8", true},
      {"ru_RU.Utf8", true},       {"ru_RU.CP1251", false},
      {"ru_RU", false},           {"C", false},
      {"POSIX", false},           {"", false},
      {"ru_RU.UTF-16", false},    {"utf8x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_encoding::names_utf8(c.value), c.utf8) << c.value;
  }
}

TEST(TerminalEncoding, FirstNonEmptyVariableDecides) {
  EXPECT_EQ(terminal_encoding::effective_ctype("C", "ru_RU.UTF-8", "ru_RU.UTF-8"), "C");
  EXPECT_EQ(terminal_encoding::effective_ctype("", "ru_RU.UTF-8", "C"), "ru_RU.UTF-8");
  EXPECT_EQ(terminal_encoding::effective_ctype(nullptr, "", "C.UTF-8"), "C.UTF-8");
  EXPECT_EQ(terminal_encoding::effective_ctype(nullptr, nullptr, nullptr), "");
}

}  // namespace
