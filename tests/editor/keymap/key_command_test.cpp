/*
 * Checks how key events turn into editor commands, and how keypad keys are first reduced to
 * ordinary ones. Tables pair an event with the expected result, and a loop runs each pair through
 * key_command or keypad_twin. Commands that carry more than an id, such as a direction or a
 * character, are checked apart from the table. The keypad test ends by joining the two functions'
 * ranges: private keys without a twin must give no command either.
 */
#include "editor/keymap/key_command.hpp"

#include <gtest/gtest.h>

#include "editor/keymap/keypad_keys.hpp"

namespace vt {
namespace {

using C = CommandId;

// These three helpers keep a table row to one line; the modifiers are a bit set, combined with |
// and empty by default.
KeyEvent f(std::uint8_t n, KeyModifiers m = 0) { return KeyEvent::function(n, m); }
KeyEvent k(KeyCode code, KeyModifiers m = 0) { return KeyEvent::key(code, m); }
KeyEvent ch(char32_t c, KeyModifiers m = 0) { return KeyEvent::chr(c, m); }

// Many rows expect Unassigned on purpose: a key with an extra modifier must not fall back to its
// plain meaning. F1 cancels, for example, but Ctrl-F1 does nothing.
TEST(KeyCommand, TheMapRowByRow) {
    struct Case {
        KeyEvent key;
        CommandId id;
    };
    // Letter case matters key by key: Ctrl with S or s saves, while Ctrl-z undoes and Ctrl-Z is
    // unassigned. SaveCopy hangs on the Shift bit, not on the capital, so both S and s give it
    // with Ctrl and Shift set. Ctrl with 2, @ or a space all give Compose.
    const Case cases[] = {
        {k(KeyCode::Esc), C::Cancel},
        {f(1), C::Cancel},
        {f(2), C::Search},
        {f(3), C::Help},
        {f(5), C::ListFiles},
        {f(7), C::Exit},
        {f(9), C::EndField},
        {f(10), C::Save},
        {f(11), C::Layout},
        {f(12), C::Unassigned},
        {k(KeyCode::Insert), C::Typeover},
        {k(KeyCode::BackTab, kShift), C::Unassigned},
        {f(6, kShift), C::Center},
        {f(7, kShift), C::Print},
        {f(8, kShift), C::Format},
        {f(10, kShift), C::Retrieve},
        {k(KeyCode::Insert, kShift), C::Paste},
        {f(3, kShift), C::Unassigned},
        {f(5, kShift), C::Unassigned},
        {f(9, kShift), C::Unassigned},
        {k(KeyCode::Left, kShift), C::Unassigned},
        {k(KeyCode::Enter, kShift), C::Unassigned},
        {k(KeyCode::Esc, kShift), C::Unassigned},
        {f(2, kControl), C::Spell},
        {f(4, kControl), C::Move},
        {f(7, kControl), C::Notes},
        {f(8, kControl), C::Font},
        {f(1, kControl), C::Unassigned},
        {f(3, kControl), C::Unassigned},
        {f(5, kControl), C::Unassigned},
        {f(6, kControl), C::Unassigned},
        {k(KeyCode::Backspace, kControl), C::DeleteWord},
        {k(KeyCode::Enter, kControl), C::HardPage},
        {k(KeyCode::Home, kControl), C::Top},
        {k(KeyCode::PageUp, kControl), C::Top},
        {k(KeyCode::PageDown, kControl), C::Unassigned},
        {k(KeyCode::End, kControl), C::DeleteToLineEnd},
        {k(KeyCode::Delete, kControl), C::Cut},
        {k(KeyCode::Insert, kControl), C::Copy},
        {k(KeyCode::Up, kControl), C::Unassigned},
        {k(KeyCode::Esc, kControl), C::Unassigned},
        {ch(U'S', kControl), C::Save},
        {ch(U's', kControl), C::Save},
        {ch(U'z', kControl), C::Undo},
        {ch(U'Z', kControl), C::Unassigned},
        {ch(U'y', kControl), C::Redo},
        {ch(U'Y', kControl), C::Unassigned},
        {ch(U'2', kControl), C::Compose},
        {ch(U'@', kControl), C::Compose},
        {ch(U' ', kControl), C::Compose},
        {f(2, kAlt), C::Replace},
        {f(3, kAlt), C::RevealCodes},
        {f(4, kAlt), C::Block},
        {f(6, kAlt), C::FlushRight},
        {f(7, kAlt), C::ColumnsTable},
        {f(9, kAlt), C::Graphics},
        {f(5, kAlt), C::Unassigned},
        {f(8, kAlt), C::Unassigned},
        {ch(U'S', kAlt), C::Unassigned},
        {ch(U'S', kControl | kShift), C::SaveCopy},
        {ch(U's', kControl | kShift), C::SaveCopy},
        {ch(U'a', kControl | kShift), C::Unassigned},
        {f(2, kAlt | kShift), C::Unassigned},
        {ch(U'a', kControl | kAlt), C::Unassigned},
        {ch(U'a', kSuper), C::Unassigned},
        {f(1, kAlt), C::Unassigned},
    };
    for (const Case& c : cases) {
        // EXPECT lets the loop go on after a mismatch, and the message names the key, since the
        // line number is the same for all rows.
        EXPECT_EQ(key_command(c.key).id, c.id)
            << describe_key(c.key) << " gives " << command_name(key_command(c.key).id);
    }
}

TEST(KeyCommand, Payloads) {
    // F2 and F4 keep their command under Shift and change a flag instead, so comparing ids alone
    // would miss a lost flag.
    EXPECT_TRUE(key_command(f(2, kShift)).backward);
    EXPECT_FALSE(key_command(f(2)).backward);
    EXPECT_TRUE(key_command(f(4, kShift)).both_margins);
    EXPECT_EQ(key_command(f(4, kShift)).id, C::Indent);
    EXPECT_FALSE(key_command(f(4)).both_margins);
    // The character arrives already capitalised, and Shift neither alters it nor blocks typing as
    // Super does.
    EXPECT_EQ(key_command(ch(U'A', kShift)), EditorCommand::insert(U'A'));
    EXPECT_EQ(key_command(ch(U'\u00e9')), EditorCommand::insert(U'\u00e9'));
}

TEST(KeypadKeys, TwinsAndPrivateKeys) {
    struct Case {
        char32_t key;
        KeyEvent twin;
    };
    // The digits run in order from 57399 for 0, so 57408 is 57399 + 9. The rows sample runs at
    // their ends rather than listing each key.
    const Case cases[] = {
        {57399, ch(U'0')},           {57408, ch(U'9')},        {57409, ch(U'.')},           {57410, ch(U'/')},
        {57411, ch(U'*')},           {57412, ch(U'-')},        {57413, ch(U'+')},           {57414, k(KeyCode::Enter)},
        {57415, ch(U'=')},           {57416, ch(U',')},        {57417, k(KeyCode::Left)},   {57420, k(KeyCode::Down)},
        {57421, k(KeyCode::PageUp)}, {57424, k(KeyCode::End)}, {57425, k(KeyCode::Insert)}, {57426, k(KeyCode::Delete)},
    };
    // The cast prints the code as a number; C++20 streams do not accept a char32_t.
    for (const Case& c : cases) EXPECT_EQ(keypad_twin(ch(c.key)), c.twin) << static_cast<std::uint32_t>(c.key);
    // The twin keeps the modifiers, so a keypad key can reach the commands of its ordinary
    // counterpart.
    EXPECT_EQ(keypad_twin(ch(57400, kControl)), ch(U'1', kControl));
    // KP_BEGIN, media, lock and modifier keys stay private and unassigned.
    for (char32_t key :
         {char32_t{57427}, char32_t{57428}, char32_t{57358}, char32_t{57441}, char32_t{0xE000}, char32_t{0xE06E}}) {
        // A key without a twin comes back unchanged, so the result can be used without a check for
        // failure.
        EXPECT_EQ(keypad_twin(ch(key)), ch(key));
        EXPECT_EQ(key_command(ch(key)).id, C::Unassigned);
    }
    // One past 0xE06E, the last private key tried above, a character is typed as text again. This
    // pins the upper bound of the range.
    EXPECT_EQ(key_command(ch(0xE06F)).id, C::InsertChar);
}

}  // namespace
}  // namespace vt
