/*
 * Pins down byte by byte how the base text helpers treat UTF-8: validation, lossy repair, trimming
 * of white space, and rendering for display or inside quotes. Each test feeds literal byte strings
 * to these pure string functions and compares the result. The tables use non-fatal checks, so one
 * bad row does not hide the rows after it.
 */
#include <gtest/gtest.h>

#include "base/text_display.hpp"
#include "base/utf8.hpp"

namespace vt {
namespace {

TEST(Utf8, ValidatesAndRejects) {
    struct Case {
        std::string text;
        bool valid;
    };
    // The rejected rows are an overlong slash, the surrogate U+D800, a value above U+10FFFF, a
    // sequence cut short, and a lone continuation byte.
    const Case cases[] = {
        {"plain", true},     {"\xC3\xA9", true},      {"\xE2\x82\xAC", true},      {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xE2\x82", false},
        {"\x80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(std::string_view(c.text)), c.valid) << c.text;
}

TEST(Utf8, LossyReplacesMaximalSubparts) {
    // E2 82 is a proper start of a three-byte sequence, so both bytes together give one U+FFFD; FF
    // and FE can start nothing and give one each.
    EXPECT_EQ(utf8_lossy("a\xE2\x82z"), "a\xEF\xBF\xBDz");
    EXPECT_EQ(utf8_lossy("\xFF\xFE"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(utf8_lossy("ok"), "ok");
}

TEST(Utf8, TrimsUnicodeWhiteSpace) {
    struct Case {
        std::string text;
        std::string leading;  // trim_leading_white_space
        std::string both;     // trim_white_space
    };
    const Case cases[] = {
        {"", "", ""},
        {" \t\r\n", "", ""},
        {"\xC2\xA0\xE3\x80\x80x y\xE2\x80\xA8 ", "x y\xE2\x80\xA8 ", "x y"},
        // A zero-width space is not White_Space; an invalid byte is content.
        {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},
        {" \xFF ", "\xFF ", "\xFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trim_leading_white_space(c.text), c.leading) << c.text;
        EXPECT_EQ(trim_white_space(std::string_view(c.text)), c.both) << c.text;
    }
}

TEST(TextDisplay, ControlsBecomePicturesOrReplacement) {
    // ESC maps to its control picture, U+2400 + 0x1B = U+241B; DEL and the C1 control U+0085 give
    // U+FFFD.
    EXPECT_EQ(display_safe("a\x1b[2Jb"), "a\xE2\x90\x9B[2Jb");
    EXPECT_EQ(display_safe("x\x7F"), "x\xEF\xBF\xBD");
    EXPECT_EQ(display_safe("\xC2\x85"), "\xEF\xBF\xBD");
}

TEST(TextDisplay, DebugQuoteEscapes) {
    struct Case {
        std::string in, out;
    };
    // A precomposed accented letter stays as it is, but a combining accent at the start, with no
    // base letter before it, is escaped.
    const Case cases[] = {
        {"foo", "\"foo\""},      {"a\"b\\c", "\"a\\\"b\\\\c\""},     {"t\tn\n", "\"t\\tn\\n\""},
        {"\x1b", "\"\\u{1b}\""}, {"caf\xC3\xA9", "\"caf\xC3\xA9\""}, {"\xCC\x81x", "\"\\u{301}x\""},
    };
    for (const auto& c : cases) EXPECT_EQ(debug_quote(c.in), c.out);
}

}  // namespace
}  // namespace vt
