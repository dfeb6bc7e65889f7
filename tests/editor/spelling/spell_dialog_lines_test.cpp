// The spell-check popup's lines, stage by stage, and its message.
#include <gtest/gtest.h>

#include "editor/spelling/spell_dialog_lines.hpp"

namespace vt {
namespace {

using Lines = std::vector<std::string>;

// Sets the stage and the language and leaves the rest at its defaults, so a test sees extra lines
// only for the fields it fills itself.
SpellCheckSession session_at(SpellStage stage) {
    SpellCheckSession session;
    session.stage = stage;
    session.language = "en_GB";
    return session;
}

// The dictionary line comes first in every stage, the stage decides what follows, and a message
// that isn't empty comes last. Checking and Adding look the same to the user.
TEST(SpellDialogLines, ByStage) {
    EXPECT_EQ(spell_dialog_lines(session_at(SpellStage::Range)),
              (Lines{"Dictionary: en_GB", "1 Word   2 Page   3 Document", "B Selected block   T To end (extensions)",
                     "L Language (Aspell dictionary name)", "F1 / F7 Cancel"}));
    EXPECT_EQ(spell_dialog_lines(session_at(SpellStage::Checking)),
              (Lines{"Dictionary: en_GB", "Working locally\u2026 F1 / F7 Cancel"}));
    EXPECT_EQ(spell_dialog_lines(session_at(SpellStage::Adding)),
              (Lines{"Dictionary: en_GB", "Working locally\u2026 F1 / F7 Cancel"}));
    EXPECT_EQ(spell_dialog_lines(session_at(SpellStage::Stopped)),
              (Lines{"Dictionary: en_GB", "F1 / F7 Return to document"}));

    SpellCheckSession choosing = session_at(SpellStage::Choosing);
    choosing.current = CheckWord{"teh", {0, 1, 2}};
    choosing.suggestions = {"the", "then", "ten"};
    // The choice counts from 0, so 1 puts the mark on the line labelled b.
    choosing.choice = 1;
    choosing.message = "3 words checked";
    EXPECT_EQ(spell_dialog_lines(choosing), (Lines{"Dictionary: en_GB", "Not in dictionary: teh", "  a  the",
                                                   "> b  then", "  c  ten", "Enter / a\u2013h Replace   Up/Down Choose",
                                                   "1 Skip once   2 Skip all   3 Add to dictionary   4 Edit",
                                                   "F1 / F7 Finish (corrections are undoable)", "3 words checked"}));

    // A word without suggestions has no suggestion lines.
    choosing.suggestions.clear();
    EXPECT_EQ(spell_dialog_lines(choosing)[2], "Enter / a\u2013h Replace   Up/Down Choose");

    SpellCheckSession editing = choosing;
    editing.stage = SpellStage::Editing;
    // The second value is the cursor: at 2 the mark is drawn between h and x.
    editing.field = LineEditor{U"thx", 2, false};
    editing.message.clear();
    EXPECT_EQ(spell_dialog_lines(editing), (Lines{"Dictionary: en_GB", "Not in dictionary: teh",
                                                  "Replacement: th\u258Fx", "F7 / Enter Replace   F1 Back"}));

    SpellCheckSession language = session_at(SpellStage::Language);
    // The cursor is 1, yet the mark is expected after "fr": the language line draws it at the end
    // of the text, unlike the replacement line above.
    language.field = LineEditor{U"fr", 1, false};
    EXPECT_EQ(spell_dialog_lines(language), (Lines{"Dictionary: en_GB", "Language: fr\u258F",
                                                   "Examples: en_US, en_GB, fr, de   Enter Apply   F1 Back"}));
}

TEST(SpellDialogLines, LabelsAreTakenInEightBits) {
    SpellCheckSession session = session_at(SpellStage::Choosing);
    session.suggestions.assign(257, "s");
    const Lines lines = spell_dialog_lines(session);
    EXPECT_EQ(lines[1], "> a  s");
    EXPECT_EQ(lines[1 + 8], "  i  s");
    EXPECT_EQ(lines[1 + 256], "  a  s");
}

// Control characters are shown by their visible symbols, so the tab and the escape can't act on
// the terminal.
TEST(SpellDialogLines, TheMessageIsSafeCutAndWrapped) {
    SpellCheckSession session = session_at(SpellStage::Stopped);
    session.message = "Aspell:\tbad\x1b[31m";
    EXPECT_EQ(spell_dialog_lines(session).back(), "Aspell:\u2409bad\u241B[31m");

    session.message = std::string(500, 'x');
    const Lines lines = spell_dialog_lines(session);
    // The message is cut to 400 characters and wrapped at 54: seven full lines make 378, and the
    // eighth holds the last 22. The other two lines are the dictionary and the hint.
    ASSERT_EQ(lines.size(), 2u + 8u);
    for (std::size_t i = 2; i < 9; ++i) EXPECT_EQ(lines[i], std::string(54, 'x'));
    EXPECT_EQ(lines[9], std::string(400 - 7 * 54, 'x'));

    session.message = std::string(54, '\xC3');  // invalid UTF-8 counts by its replacements
    // The 54 bad bytes become 54 replacement characters, which just fill one line after the two
    // fixed ones. Counted by their UTF-8 bytes, three each, they would have needed three lines.
    EXPECT_EQ(spell_dialog_lines(session).size(), 3u);
}

}  // namespace
}  // namespace vt
