/*
 * Tests the ASCII helpers mainly at the edges of their ranges: the bytes beside letters and
 * digits, and characters outside ASCII that a looser test would accept.
 */
#include <gtest/gtest.h>

#include "base/ascii.hpp"

namespace vt {
namespace {

TEST(Ascii, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(ascii_lowercase("MiXeD 09-_ \xC3\x89t\xC3\xA9"), "mixed 09-_ \xC3\x89t\xC3\xA9");
    // "`" and "{" lie 0x20 above "@" and "[", the same distance as between the letter cases, so a
    // fold with too wide a range would change them.
    EXPECT_EQ(ascii_uppercase("MiXeD @[`{ \xC3\xA9"), "MIXED @[`{ \xC3\xA9");
    const std::pair<std::string_view, std::string_view> equal[] = {{"md", "MD"}, {"Markdown", "markDOWN"}, {"", ""}};
    for (const auto& [a, b] : equal) EXPECT_TRUE(equals_ignoring_ascii_case(a, b)) << a << " " << b;
    // The bytes next to the letters ("@" before A, "[" after Z, "`" before a)
    // and non-ASCII letters are not folded.
    const std::pair<std::string_view, std::string_view> different[] = {
        {"md", "m"}, {"@", "`"}, {"[", "{"}, {"\xC3\x89", "\xC3\xA9"}};
    // Both strings of a pair are printed, so a failure in the loop shows which one it was.
    for (const auto& [a, b] : different) EXPECT_FALSE(equals_ignoring_ascii_case(a, b)) << a << " " << b;
}

TEST(Ascii, ClassesForNarrowAndWideCharacters) {
    EXPECT_TRUE(is_ascii_letter('z') && is_ascii_letter(U'A') && is_ascii_digit(U'7'));
    // 0xC3 is negative where char is signed. U+FF21 is a fullwidth A, a letter but not an ASCII
    // one.
    EXPECT_FALSE(is_ascii_letter(static_cast<char>(0xC3)) || is_ascii_letter(U'\u00E9') || is_ascii_letter(U'\uFF21'));
    // U+0661 is an Arabic-Indic digit, which must not count as alphanumeric here.
    EXPECT_TRUE(is_ascii_alphanumeric('0') && !is_ascii_alphanumeric('_') && !is_ascii_alphanumeric(U'\u0661'));
}

TEST(Ascii, HexDigitValues) {
    const std::pair<char, int> cases[] = {{'0', 0},
                                          {'9', 9},
                                          {'a', 10},
                                          {'F', 15},
                                          {'f', 15},
                                          // the bytes beside the digit ranges, and a UTF-8 lead byte
                                          {'/', -1},
                                          {':', -1},
                                          {'@', -1},
                                          {'G', -1},
                                          {'`', -1},
                                          {'g', -1},
                                          {static_cast<char>(0xC3), -1}};
    for (const auto& [c, value] : cases) EXPECT_EQ(ascii_hex_value(c), value) << c;
}

}  // namespace
}  // namespace vt
