#include <gtest/gtest.h>

#include "base/text_display.hpp"

namespace vt {
namespace {

TEST(DisplaySafe, LinesKeepTheirLineFeeds) {
    EXPECT_EQ(display_safe("a\nb\x1b"), "a\u240Ab\u241B");
    EXPECT_EQ(display_safe_lines("a\nb\x1b\r\n\nc\n"), "a\nb\u241B\u240D\n\nc\n");
    EXPECT_EQ(display_safe_lines(""), "");
    EXPECT_EQ(display_safe_lines("\xff\n"), "\uFFFD\n");
}

TEST(DisplaySafe, ALimitKeepsTheFirstCharacters) {
    // Characters, not bytes: a cut never splits one, and a mapped control
    // counts as one.
    EXPECT_EQ(display_safe("\u00E9\x1b\u00E9", 2), "\u00E9\u241B");
    EXPECT_EQ(display_safe("ab", 0), "");
    EXPECT_EQ(display_safe("ab", 5), "ab");
    // Invalid bytes count as the one U+FFFD each becomes.
    EXPECT_EQ(display_safe("\xff\xffz", 2), "\uFFFD\uFFFD");
}

TEST(DisplaySafe, ScalarsAtTheControlRangesEdges) {
    const std::pair<char32_t, char32_t> cases[] = {
        {U'\0', U'\u2400'}, {0x1F, U'\u241F'}, {U' ', U' '},      {U'~', U'~'},
        {0x7F, U'\uFFFD'},  {0x9F, U'\uFFFD'}, {0xA0, U'\u00A0'}, {U'\U0001F600', U'\U0001F600'},
    };
    for (const auto& [c, shown] : cases) EXPECT_EQ(display_safe_scalar(c), shown) << static_cast<unsigned>(c);
}

TEST(DebugQuote, EscapesLikeValuesInMessages) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "\"\""},
        {"plain text", "\"plain text\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"'single'", "\"'single'\""},
        {std::string("\0\t\r\n", 4), "\"\\0\\t\\r\\n\""},
        {"\x01\x1b\x7f", "\"\\u{1}\\u{1b}\\u{7f}\""},
        {"\xc2\x80\xc2\x9f", "\"\\u{80}\\u{9f}\""},
        // Printable non-ASCII stays as it is.
        {"caf\xc3\xa9 \xe2\x80\x94 \xe6\x97\xa5\xf0\x9f\x98\x80",
         "\"caf\xc3\xa9 \xe2\x80\x94 \xe6\x97\xa5\xf0\x9f\x98\x80\""},
        // Spaces other than the blank, format characters, separators.
        {"\xc2\xa0\xe2\x80\x8b\xe2\x80\xa8\xe2\x80\xa9\xef\xbb\xbf", "\"\\u{a0}\\u{200b}\\u{2028}\\u{2029}\\u{feff}\""},
        // Private use and unassigned.
        {"\xee\x80\x80\xf4\x8f\xbf\xbf", "\"\\u{e000}\\u{10ffff}\""},
        // Combining marks, wherever they stand.
        {"\xcc\x81"
         "e",
         "\"\\u{301}e\""},
        {"e\xcc\x81", "\"e\\u{301}\""},
        {"\xe2\x80\x8c", "\"\\u{200c}\""},
        // A skin-tone modifier is a printable symbol.
        {"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", "\"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd\""},
        // Bytes that are not UTF-8 show as the replacement character.
        {"a\xff", "\"a\xef\xbf\xbd\""},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(debug_quote(text), quoted) << quoted;
}

}  // namespace
}  // namespace vt
