/*
 * Runs the pages of the Graphics menu from the shared menu table. A key is looked up among the
 * items of the current page, and the item's action opens a prompt, turns to another page or starts
 * the equation editor. The popup draws from the same page, so the keys and the lines shown agree.
 */
#include "editor/dialogs/graphics_menu.hpp"

#include <algorithm>

#include "editor/core/editor_state.hpp"
#include "editor/equation_editor/equation_editor_keys.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/menus/menu_table.hpp"
#include "editor/prompts/value_prompt.hpp"

namespace vt {

namespace {

// The menu table's row of the page.
MenuKind page_kind(const mode::GraphicsMenu& menu) {
    // The pages must stay consecutive in MenuKind, starting at Graphics: page 1 is Graphics + 1,
    // and a page above 2 is treated as 2.
    return static_cast<MenuKind>(static_cast<std::uint8_t>(MenuKind::Graphics) + std::min<std::uint8_t>(menu.page, 2));
}

}  // namespace

EditorMode mode_key(EditorState& state, const KeyEvent& key, mode::GraphicsMenu menu) {
    if (closes(key, Closers::EscF1)) return mode::Normal{};
    const MenuItem* item = menu_item_for_key(page_kind(menu), key, Held::Accepted);
    if (item == nullptr) return menu;
    switch (item->action) {
        // The meaning of value depends on the action: here a prompt kind, below a page number.
        case MenuAction::OpenPrompt: return open_value_prompt(static_cast<PromptKind>(item->value));
        case MenuAction::GraphicsPage: return mode::GraphicsMenu{item->value};
        case MenuAction::EditEquation: return edit_equation_at_cursor(state);
        case MenuAction::NewEquation: return new_equation_editor(state);
        default: return menu;
    }
}

// No key needs an undo step, as the actions above only open something else.
bool mode_undo_step(const mode::GraphicsMenu&, const KeyEvent&, const EditorCommand&) { return false; }

void mode_paste(EditorState&, mode::GraphicsMenu&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::GraphicsMenu menu) {
    state.mouse_drag.reset();
    return menu;
}

OverText mode_popup(const EditorState& state, const mode::GraphicsMenu& menu, TerminalOutput& out) {
    // Wrapped as a table menu, so the common title and line functions serve this mode too.
    const mode::Menu page = menu_mode(page_kind(menu));
    draw_mode_popup_lines(state, out, menu_title(page), menu_lines(state, page));
    return std::nullopt;
}

}  // namespace vt
