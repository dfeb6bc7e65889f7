/*
 * Walks the Graphics menu's pages, whose number travels in the menu value rather than in the
 * editor state. A key that matches nothing returns the same value, so the page stays open.
 */
#include "editor/commands/graphics_menu.hpp"

#include "editor/equation_editor/equation_editor_keys.hpp"
#include "editor/prompts/value_prompt.hpp"

namespace vt {

namespace {

bool is_char(const KeyEvent& key, char32_t c) { return key.code == KeyCode::Char && key.character == c; }
// Matches both cases of an ASCII letter, so `lower` must be within a to z: for 'e', 101 - 97 + 65
// gives 69, 'E'.
bool is_letter(const KeyEvent& key, char lower) {
    return is_char(key, static_cast<char32_t>(lower)) || is_char(key, static_cast<char32_t>(lower - 'a' + 'A'));
}

}  // namespace

EditorMode handle_graphics_menu_key(EditorState& state, const KeyEvent& key, mode::GraphicsMenu menu) {
    if (key.code == KeyCode::Esc || (key.code == KeyCode::F && key.function_key == 1)) return mode::Normal{};
    if (key.code != KeyCode::Char) return menu;
    switch (menu.page) {
        case 0:
            if (is_char(key, U'1')) return open_value_prompt(PromptKind::ImagePath);
            if (is_char(key, U'6') || is_letter(key, 'e')) return mode::GraphicsMenu{1};
            break;
        case 1:
            if (is_char(key, U'1') || is_letter(key, 'c')) return mode::GraphicsMenu{2};
            if (is_char(key, U'9')) return edit_equation_at_cursor(state);
            break;
        // Page 2 lands here, as would any number above it.
        default:
            if (is_char(key, U'9') || is_letter(key, 'e')) return new_equation_editor(state);
            break;
    }
    return menu;
}

}  // namespace vt
