// Spell checking as a new user meets it: the program under a
// pseudo-terminal with the real Aspell and its English dictionary (Debian
// aspell and aspell-en; a missing one fails the test).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "editor/harness/pty_session.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

// The label of the suggestion on screen (a row holding "[ >] x  word"
// where the row's text ends), or none.
std::optional<char> label_of(const ScreenModel& screen, const std::string& suggestion) {
    const std::string tail = "  " + suggestion;
    for (const std::string& row : screen.rows()) {
        const std::string text = row.substr(0, row.find_last_not_of(' ') + 1);
        if (!text.ends_with(tail) || text.size() < tail.size() + 3) continue;
        const std::size_t at = text.size() - tail.size() - 3;
        const char marker = text[at];
        const char label = text[at + 2];
        if ((marker == ' ' || marker == '>') && text[at + 1] == ' ' && label >= 'a' && label <= 'h') return label;
    }
    return std::nullopt;
}

TEST(PtySpelling, AMisspelledWordIsCorrectedWithTheRealAspell) {
    require_programs({"aspell"});
    TempDir dir;
    PtyOptions options;
    options.working_directory = dir.path();
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX",
                   "LC_ALL=C.UTF-8",        "RU51_ASPELL",
                   "RU51_SPELL_LANG",       "RU51_ASPELL_PERSONAL=" + dir.file("personal.pws")};
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_start()) << session.screen_text();
    session.keys("I wrote teh letter<Ctrl-F2>");
    ASSERT_TRUE(session.wait_for_text("1 Word   2 Page   3 Document")) << session.screen_text();
    EXPECT_TRUE(session.wait_for_text("Dictionary: en_US"));
    session.keys("<Enter>");
    ASSERT_TRUE(session.wait_for_text("Not in dictionary: teh")) << session.screen_text();
    std::optional<char> label;
    ASSERT_TRUE(session.wait_for([&](const ScreenModel& screen) {
        return (label = label_of(screen, "the")).has_value();
    })) << session.screen_text();
    session.keys(std::string(1, *label));
    ASSERT_TRUE(session.wait_for_text("Spell check complete: 4 words checked")) << session.screen_text();
    EXPECT_TRUE(session.wait_for([](const ScreenModel& screen) {
        return screen.row(0).starts_with("I wrote the letter");
    })) << session.screen_text();
    EXPECT_EQ(session.standard_error(), "");
}

}  // namespace
}  // namespace vt::test
