// Aspell's reply lines cut from the bytes and read as per-word results, the
// words that may be sent, and the texts of the spelling errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/spelling/aspell_replies.hpp"
#include "export/spelling/aspell_word.hpp"
#include "export/spelling/spell_error.hpp"

namespace vt {
namespace {

using Lines = std::vector<std::string>;
using Suggestions = std::vector<std::string>;

std::string parse_text(const Lines& lines, std::size_t words) {
    auto parsed = parse_aspell_replies(lines, words);
    if (!parsed) return "error: " + parsed.error().message();
    std::string out;
    for (const AspellWordResult& result : *parsed) {
        if (!result) {
            out += "ok;";
            continue;
        }
        out += "[";
        for (std::size_t i = 0; i < result->size(); ++i) out += (i ? "|" : "") + (*result)[i];
        out += "];";
    }
    return out;
}

TEST(ParseAspellReplies, Table) {
    const std::string long_piece(300, 'x');
    const std::string limit_piece(256, 'y');
    struct Case {
        Lines lines;
        std::size_t words;
        std::string expected;
    };
    const Case cases[] = {
        {{"*", "", "& teh 3 0: the, then, ten", ""}, 2, "ok;[the|then|ten];"},
        {{"+ root", "", "- compound", ""}, 2, "ok;ok;"},
        {{"# xyzzy 0", ""}, 1, "[];"},
        {{"? guess 1 0: guessed", ""}, 1, "[guessed];"},
        // A list that is empty after ": ", and pieces dropped for their size
        // or a control character, which do not count towards the eight.
        {{"& w 0 1: ", ""}, 1, "[];"},
        {{"& w 12 1: a, b, " + long_piece + ", c, \t, d\x7f, e\xc2\x85, , d, e, f, g, h, i, j", ""},
         1,
         "[a|b|c|d|e|f|g|h];"},
        {{"& w 1 1: " + limit_piece, ""}, 1, "[" + limit_piece + "];"},
        // Several result lines for one word: a correct line leaves the word
        // open, and the first wrong line wins.
        {{"*", "& w 1 0: x", ""}, 1, "[x];"},
        {{"#", "& w 1 0: x", ""}, 1, "[];"},
        {{"& w 1 0: x", "& w 1 0: y", "*", ""}, 1, "[x];"},
        // A result line that no empty line ended is dropped.
        {{"*", "", "& w 1 0: x"}, 1, "ok;"},
        {{}, 0, ""},
        {{"& w 3 0 the, then", ""}, 1, "error: Malformed Aspell suggestions"},
        {{"%", ""}, 1, "error: Unexpected Aspell response"},
        {{"@(#) greeting", ""}, 1, "error: Unexpected Aspell response"},
        // A word answered by its empty line alone: nothing in it for Aspell
        // to check (another script than the dictionary's), so it passes.
        {{"", ""}, 2, "ok;ok;"},
        {{"*", "", "", "# w 0", ""}, 3, "ok;ok;[];"},
        {{"", ""}, 1, "error: Aspell response count mismatch"},
        {{"*", ""}, 2, "error: Aspell response count mismatch"},
        {{"*", "", "*", ""}, 1, "error: Aspell response count mismatch"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_text(c.lines, c.words), c.expected) << ::testing::PrintToString(c.lines);
    }
}

TEST(TakeReplyLines, CountsAndLeavesTheRestPending) {
    struct Case {
        std::string pending;
        std::size_t expected;
        bool every_line;
        Lines lines;
        bool complete;
        std::string left;
    };
    const Case cases[] = {
        {"*\n\n& w 1 0: x\n\n", 2, false, {"*", "", "& w 1 0: x", ""}, true, ""},
        // Carriage returns at the end of a line go; one inside stays.
        {"*\r\n\r\n", 1, false, {"*", ""}, true, ""},
        {"a\rb\r\r\n", 1, true, {"a\rb"}, true, ""},
        // Bytes after the line that completes the count stay for later.
        {"*\n\n*\n\n", 1, false, {"*", ""}, true, "*\n\n"},
        {"greeting\nnext", 1, true, {"greeting"}, true, "next"},
        // Not complete yet: a line without its line feed waits.
        {"*\n\n*", 2, false, {"*", ""}, false, "*"},
        {"", 1, true, {}, false, ""},
    };
    for (const Case& c : cases) {
        std::string pending = c.pending;
        ReplyLines out;
        auto complete = take_reply_lines(pending, c.expected, c.every_line, out);
        ASSERT_TRUE(complete.has_value()) << c.pending;
        EXPECT_EQ(*complete, c.complete) << c.pending;
        EXPECT_EQ(out.lines, c.lines) << c.pending;
        EXPECT_EQ(pending, c.left) << c.pending;
    }
}

TEST(TakeReplyLines, InvalidUtf8IsRefusedLineByLine) {
    std::string pending = "*\n\n& w 1 0: \xff\n\n";
    ReplyLines out;
    auto complete = take_reply_lines(pending, 2, false, out);
    ASSERT_FALSE(complete.has_value());
    EXPECT_EQ(complete.error().message(), "Aspell returned invalid UTF-8");
    // An invalid byte in a line still waiting for its line feed is no
    // failure yet.
    std::string waiting = "*\n\xff";
    ReplyLines partial;
    EXPECT_EQ(take_reply_lines(waiting, 2, true, partial), false);
}

TEST(AspellGreeting, NeedsTheNameWithItsCase) {
    EXPECT_TRUE(is_aspell_greeting("@(#) International Ispell Version 3.1.20 (but really Aspell 0.60.8)"));
    EXPECT_FALSE(is_aspell_greeting("@(#) International Ispell Version 3.1.20"));
    EXPECT_FALSE(is_aspell_greeting("but really aspell"));
}

TEST(ValidateAspellWord, Table) {
    const std::string at_limit = std::string(254, 'a') + "\u00e9";  // 256 bytes
    struct Case {
        std::string word;
        bool valid;
    };
    const Case cases[] = {
        {"don't", true},
        {"don\u2019t", true},
        {"nai\u0308ve", true},  // a combining diaeresis
        {"\u00e9t\u00e9", true},
        {"\u043c\u0438\u0440", true},  // Cyrillic
        {"\u4e2d\u6587", true},
        {"a\u1ab0\u1dc0\u20d0\ufe20", true},  // a mark of each combining block
        {at_limit, true},
        {at_limit + "a", false},
        {"", false},
        {"x2", false},
        {"re-enter", false},
        {"two words", false},
        {"'tis", false},  // the first character must be a letter
        {"\u0308a", false},
        {"a^b", false},
        {"a*", false},
        {"a#", false},
        {"a\n", false},
        {"a\x1b", false},
        {"caf\xc3", false},  // cut UTF-8
        {"a\u0483", false},  // a combining mark outside the blocks
        {"a\u00b7", false},
    };
    for (const Case& c : cases) {
        auto result = validate_aspell_word(c.word);
        EXPECT_EQ(result.has_value(), c.valid) << c.word;
        if (!result) {
            EXPECT_EQ(result.error().message(), "Invalid word for Aspell");
        }
    }
}

TEST(SanitizeControlChars, MakesControlsVisibleAndCuts) {
    EXPECT_EQ(sanitize_control_chars("a\x1b[1mb", 400), "a\u241b[1mb");
    EXPECT_EQ(sanitize_control_chars("\xc2\x85x\x7f", 400), "\ufffdx\ufffd");
    EXPECT_EQ(sanitize_control_chars(std::string(500, 'w'), 400), std::string(400, 'w'));
    EXPECT_EQ(sanitize_control_chars(std::string(399, 'w') + "\u00e9\u00e9", 400), std::string(399, 'w') + "\u00e9");
}

TEST(SpellErrorTexts, FilledFromTheirFields) {
    EXPECT_EQ(SpellError::system(SpellErrorKind::CannotStart, IoError::from_errno(ENOENT)).message(),
              "Cannot start Aspell: No such file or directory (os error 2). Install aspell and a language "
              "dictionary.");
    EXPECT_EQ(SpellError::system(SpellErrorKind::InputFailed, IoError::from_errno(EPIPE)).message(),
              "Aspell input: Broken pipe (os error 32)");
    EXPECT_EQ(SpellError::system(SpellErrorKind::OutputFailed, IoError::from_errno(EIO)).message(),
              "Aspell output: Input/output error (os error 5)");
    EXPECT_EQ(SpellError::system(SpellErrorKind::PipeSetup, IoError::from_errno(EBADF)).message(),
              "Bad file descriptor (os error 9)");
    EXPECT_EQ(SpellError::of(SpellErrorKind::InputClosed).message(), "Aspell input closed");
    EXPECT_EQ(SpellError::of(SpellErrorKind::InvalidReplacement).message(),
              "Replacement must be 1\u2013"
              "512 UTF-8 bytes without control characters");
    // Aspell's own text: its first 400 characters, controls made visible.
    EXPECT_EQ(SpellError::from_aspell("Error: no\n").message(), "Aspell: Error: no\u240a");
    EXPECT_EQ(SpellError::from_aspell(std::string(450, 'e')).message(), "Aspell: " + std::string(400, 'e'));
}

}  // namespace
}  // namespace vt
