// The code page against the C library's own converter.
#include "cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// iconv's CP1251 to UTF-8; empty when iconv cannot convert the byte.
std::string iconv_to_utf8(const std::string& input) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv's own error value
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  std::string in = input;
  std::string out(input.size() * 4 + 16, '\0');
  char* in_ptr = in.data();
  size_t in_left = in.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  const size_t result = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - out_left);
  return out;
}

TEST(Cp1251, EveryByteDecodesAsIconvDecodesIt) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string expected = iconv_to_utf8(one);
    ASSERT_NE(expected, "<no iconv>");
    if (expected.empty()) {
      EXPECT_EQ(byte, 0x98) << "only 0x98 is unassigned";
      EXPECT_EQ(cp1251::to_utf8(one), "\xEF\xBF\xBD");
    } else {
      EXPECT_EQ(cp1251::to_utf8(one), expected) << "byte " << byte;
    }
  }
}

// The compile-time encoder is the inverse of the decoder for every text the
// program holds: Cyrillic in both cases, Ё and ё, punctuation, ASCII.
TEST(Cp1251, CompileTimeTextRoundTrips) {
  constexpr char kUtf8[] =
      "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
      " «»—№ dt=(0,1).\n";
  constexpr cp1251::Text kText{kUtf8};
  EXPECT_EQ(kText.size, 66u + 16u);
  EXPECT_EQ(static_cast<unsigned char>(kText.bytes[0]), 0xC0);   // А
  EXPECT_EQ(static_cast<unsigned char>(kText.bytes[6]), 0xA8);   // Ё
  EXPECT_EQ(static_cast<unsigned char>(kText.bytes[65]), 0xFF);  // я
  EXPECT_EQ(cp1251::to_utf8(kText), std::string(kUtf8));
  EXPECT_EQ(iconv_to_utf8(std::string(kText.view())), std::string(kUtf8));
}

// from_utf8 undoes to_utf8 for every assigned byte, and turns what is not
// UTF-8, or not in the code page, into '?'.
TEST(Cp1251, FromUtf8UndoesToUtf8) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) {
    if (byte != 0x98) all.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(cp1251::from_utf8(cp1251::to_utf8(all)), all);
  EXPECT_EQ(cp1251::from_utf8("a\xFF\xC3x\xE2\x82"), "a??x??");
  EXPECT_EQ(cp1251::from_utf8("\xF0\x9F\x98\x80\xC0\x80"), "???");  // emoji; overlong NUL
}

}  // namespace
