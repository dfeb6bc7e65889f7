/*
 * Turns one key event into one editor command through nested switches, keeping nothing between
 * calls. The entry point at the end refuses protocol keys, then picks a helper by the whole
 * modifier set; the helper switches on the key code and, where needed, on the function key number
 * or the character. What no case names ends as Unassigned, so a new binding is one more case in
 * the helper of its set. Keypad keys are not translated here: they give commands only if the
 * caller has already run them through keypad_twin.
 */
#include "editor/keymap/key_command.hpp"

#include "editor/keymap/keypad_keys.hpp"

namespace vt {

namespace {

using C = CommandId;

constexpr EditorCommand cmd(CommandId id) { return EditorCommand::of(id); }
constexpr EditorCommand kUnassigned = EditorCommand::of(CommandId::Unassigned);

EditorCommand plain_function_key(std::uint8_t n) {
    switch (n) {
        case 1: return cmd(C::Cancel);
        case 2: return cmd(C::Search);
        case 3: return cmd(C::Help);
        case 4: return cmd(C::Indent);
        case 5: return cmd(C::ListFiles);
        case 6: return cmd(C::Bold);
        case 7: return cmd(C::Exit);
        case 8: return cmd(C::Underline);
        case 9: return cmd(C::EndField);
        case 10: return cmd(C::Save);
        case 11: return cmd(C::Layout);
        default: return kUnassigned;
    }
}

// The switch has no default, so a compiler that warns of unhandled enumerators can point out a key
// code added later; the return after it covers any value the cases do not match.
EditorCommand no_modifier(const KeyEvent& key) {
    switch (key.code) {
        case KeyCode::Esc: return cmd(C::Cancel);
        case KeyCode::F: return plain_function_key(key.function_key);
        case KeyCode::Backspace: return cmd(C::Backspace);
        case KeyCode::Delete: return cmd(C::Delete);
        case KeyCode::Enter: return cmd(C::Enter);
        case KeyCode::Tab: return cmd(C::Tab);
        case KeyCode::Insert: return cmd(C::Typeover);
        case KeyCode::Left: return cmd(C::Left);
        case KeyCode::Right: return cmd(C::Right);
        case KeyCode::Up: return cmd(C::Up);
        case KeyCode::Down: return cmd(C::Down);
        case KeyCode::PageUp: return cmd(C::PageUp);
        case KeyCode::PageDown: return cmd(C::PageDown);
        case KeyCode::Home: return cmd(C::Home);
        case KeyCode::End: return cmd(C::End);
        // BackTab has no command under any modifier set: the other helpers do not name it either.
        case KeyCode::BackTab: return kUnassigned;
        case KeyCode::Char: return EditorCommand::insert(key.character);
    }
    return kUnassigned;
}

// Shift with a character is still typing, and the character goes in as the event carries it, with
// no change of case here. Shift with an arrow gives Unassigned, not the plain move.
EditorCommand shift(const KeyEvent& key) {
    if (key.code == KeyCode::Char) return EditorCommand::insert(key.character);
    if (key.code == KeyCode::Insert) return cmd(C::Paste);
    if (key.code != KeyCode::F) return kUnassigned;
    switch (key.function_key) {
        // The braces fill id, backward, both_margins and character in that order. Equality
        // compares all four, so this is not equal to EditorCommand::of(C::Search); compare the id
        // to catch both directions.
        case 2: return {C::Search, true, false, 0};
        case 4: return {C::Indent, false, true, 0};
        case 6: return cmd(C::Center);
        case 7: return cmd(C::Print);
        case 8: return cmd(C::Format);
        case 10: return cmd(C::Retrieve);
        default: return kUnassigned;
    }
}

EditorCommand control(const KeyEvent& key) {
    switch (key.code) {
        case KeyCode::F:
            switch (key.function_key) {
                case 2: return cmd(C::Spell);
                case 4: return cmd(C::Move);
                case 7: return cmd(C::Notes);
                case 8: return cmd(C::Font);
                default: return kUnassigned;
            }
        case KeyCode::Backspace: return cmd(C::DeleteWord);
        case KeyCode::Enter: return cmd(C::HardPage);
        case KeyCode::Left: return cmd(C::WordLeft);
        case KeyCode::Right: return cmd(C::WordRight);
        case KeyCode::Home:
        case KeyCode::PageUp: return cmd(C::Top);
        // End does not mirror Home here: Ctrl-Home moves to the top, while Ctrl-End changes the
        // text.
        case KeyCode::End: return cmd(C::DeleteToLineEnd);
        case KeyCode::Delete: return cmd(C::Cut);
        case KeyCode::Insert: return cmd(C::Copy);
        case KeyCode::Char:
            switch (key.character) {
                case U'S':
                case U's': return cmd(C::Save);
                case U'z': return cmd(C::Undo);
                case U'y': return cmd(C::Redo);
                // Ctrl-2 as terminals send it: the character, "@", or the
                // NUL byte that arrives as Ctrl+Space.
                case U'2':
                case U'@':
                case U' ': return cmd(C::Compose);
                default: return kUnassigned;
            }
        default: return kUnassigned;
    }
}

// A character with Alt held is dropped as Unassigned, never inserted as text.
EditorCommand alt(const KeyEvent& key) {
    if (key.code != KeyCode::F) return kUnassigned;
    switch (key.function_key) {
        case 2: return cmd(C::Replace);
        case 3: return cmd(C::RevealCodes);
        case 4: return cmd(C::Block);
        case 6: return cmd(C::FlushRight);
        case 7: return cmd(C::ColumnsTable);
        case 9: return cmd(C::Graphics);
        default: return kUnassigned;
    }
}

// Takes the letter in either case, so it does not matter whether the event carries the shifted or
// the base letter.
EditorCommand control_shift(const KeyEvent& key) {
    if (key.code == KeyCode::Char && (key.character == U'S' || key.character == U's')) return cmd(C::SaveCopy);
    return kUnassigned;
}

}  // namespace

EditorCommand key_command(const KeyEvent& key) {
    // Private-use keys of the keyboard protocol are never typed text.
    if (is_protocol_private_key(key)) return kUnassigned;
    // The check above has to come first: protocol keys have the code Char, so no_modifier and
    // shift would insert them as text. Sets are matched exactly, not bit by bit: Ctrl+Alt with F2
    // reaches neither control nor alt and gives Unassigned.
    switch (key.modifiers) {
        case 0: return no_modifier(key);
        case kShift: return shift(key);
        case kControl: return control(key);
        case kAlt: return alt(key);
        case kControl | kShift: return control_shift(key);
        default: return kUnassigned;
    }
}

}  // namespace vt
