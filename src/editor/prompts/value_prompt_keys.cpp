/*
 * Handles the keys of an open value prompt. The prompt is passed by value and the mode returned
 * replaces it: giving it back keeps it open with its edited field, while Normal closes it and
 * drops the text. Only Enter leads on to commit_value_prompt, which may change the document.
 */
#include <algorithm>

#include "editor/model/line_editing.hpp"
#include "editor/prompts/value_prompt.hpp"

namespace vt {

namespace {

// Backspace, Delete and the cursor keys edit the field as it stands: a
// prefilled text stays marked for replacement by the first character typed.
void edit_field(LineEditor& line, KeyCode code) {
    // erase throws when its position lies beyond the text, and the steps below rely on a cursor no
    // greater than the size.
    line.cursor = std::min(line.cursor, line.text.size());
    switch (code) {
        case KeyCode::Backspace:
            // The cursor moves first: from 3 it goes to 2, and the character at 2 is erased.
            if (line.cursor > 0) line.text.erase(--line.cursor, 1);
            break;
        case KeyCode::Delete:
            if (line.cursor < line.text.size()) line.text.erase(line.cursor, 1);
            break;
        case KeyCode::Left:
            if (line.cursor > 0) --line.cursor;
            break;
        case KeyCode::Right:
            if (line.cursor < line.text.size()) ++line.cursor;
            break;
        case KeyCode::Home: line.cursor = 0; break;
        case KeyCode::End: line.cursor = line.text.size(); break;
        default: break;
    }
}

}  // namespace

EditorMode open_value_prompt(PromptKind kind, std::uint32_t parameter) {
    return mode::ValuePrompt{LineEditor{}, prompt_kind_byte(kind), parameter};
}

EditorMode value_prompt_key(EditorState& state, const KeyEvent& key, mode::ValuePrompt prompt) {
    switch (key.code) {
        case KeyCode::Esc: return mode::Normal{};
        case KeyCode::F:
            if (key.function_key == 1) return mode::Normal{};
            return prompt;
        case KeyCode::Enter: return commit_value_prompt(state, std::move(prompt));
        case KeyCode::Backspace:
        case KeyCode::Delete:
        case KeyCode::Left:
        case KeyCode::Right:
        case KeyCode::Home:
        case KeyCode::End: edit_field(prompt.input, key.code); return prompt;
        case KeyCode::Char:
            // Other modifiers are not tested, so shifted characters get through; a Ctrl or Alt
            // combination leaves the field as it was.
            if ((key.modifiers & (kControl | kAlt)) == 0) {
                insert_line_text(prompt.input, std::u32string_view(&key.character, 1));
            }
            return prompt;
        case KeyCode::Up:
        case KeyCode::Down:
        case KeyCode::PageUp:
        case KeyCode::PageDown:
        case KeyCode::Tab:
        case KeyCode::BackTab:
        case KeyCode::Insert: return prompt;
    }
    // Reached only for a code that the switch does not name.
    return prompt;
}

}  // namespace vt
