/*
 * Changes a one-line field in place, for typed keys and for longer text. A typed character goes
 * through the same insertion as any other text, so both drop control characters and both replace a
 * prefilled field. The prefilled state ends with the first insertion, deletion or cursor move.
 */
#include "editor/model/line_editing.hpp"

#include <algorithm>

#include "base/utf8.hpp"

namespace vt {

LineEditor prefilled_line(std::u32string text) {
    LineEditor line;
    // The size is read before the move, which leaves `text` with unspecified content.
    line.cursor = text.size();
    line.text = std::move(text);
    line.replace_on_typing = true;
    return line;
}

std::u32string pasted_scalars(std::string_view text) { return utf8_to_scalars(utf8_lossy(text)).value_or(U""); }

// The cursor must already lie within the text, since it is used as an insert position unchecked;
// apply_line_key clamps it first. A prefilled field is cleared even if every character given is
// then dropped.
void insert_line_text(LineEditor& line, std::u32string_view text) {
    if (line.replace_on_typing) {
        line.text.clear();
        line.cursor = 0;
        line.replace_on_typing = false;
    }
    for (char32_t c : text) {
        if (is_control_char(c)) continue;
        line.text.insert(line.text.begin() + static_cast<std::ptrdiff_t>(line.cursor), c);
        ++line.cursor;
    }
}

bool apply_line_key(LineEditor& line, const KeyEvent& key) {
    line.cursor = std::min(line.cursor, line.text.size());
    switch (key.code) {
        case KeyCode::Backspace:
        case KeyCode::Delete:
            // On a prefilled field either key empties it whole, wherever the cursor stands.
            if (line.replace_on_typing) {
                line.text.clear();
                line.cursor = 0;
                line.replace_on_typing = false;
            } else if (key.code == KeyCode::Backspace && line.cursor > 0) {
                --line.cursor;
                line.text.erase(line.cursor, 1);
            } else if (key.code == KeyCode::Delete && line.cursor < line.text.size()) {
                line.text.erase(line.cursor, 1);
            }
            // Also true when there was nothing to delete, as with Backspace at position 0: the key
            // still counts as handled.
            return true;
        case KeyCode::Left:
            // Moving the cursor keeps the prefilled text, so typing afterwards inserts into it.
            line.replace_on_typing = false;
            if (line.cursor > 0) --line.cursor;
            return true;
        case KeyCode::Right:
            line.replace_on_typing = false;
            if (line.cursor < line.text.size()) ++line.cursor;
            return true;
        case KeyCode::Home:
            line.replace_on_typing = false;
            line.cursor = 0;
            return true;
        case KeyCode::End:
            line.replace_on_typing = false;
            line.cursor = line.text.size();
            return true;
        case KeyCode::Char:
            if ((key.modifiers & (kControl | kAlt)) != 0 || is_control_char(key.character)) return false;
            insert_line_text(line, std::u32string_view(&key.character, 1));
            return true;
        default: return false;
    }
}

}  // namespace vt
