/*
 * Shows a fixed table of key hints and waits for a key. The popup and help_rows read the same
 * constant table, so a changed row shows in both. Keys either close the help, move on to the
 * display colours menu or leave it open; none of them touches the document.
 */
#include "editor/dialogs/help_dialog.hpp"

#include <array>

#include "editor/core/editor_state.hpp"
#include "editor/keymap/key_tests.hpp"
#include "editor/menus/menu_table.hpp"

namespace vt {

namespace {

using namespace std::string_view_literals;

// One entry is one popup line, drawn in this order. The sv suffix gives all entries the type
// string_view, from which the array's element type and length are deduced.
constexpr std::array kHelpRows{
    "WP 5.1 keyboard"sv,
    "F1 Cancel     F2 Search     F3 Help       F4 Indent"sv,
    "F5 List       F6 Bold       F7 Exit       F8 Underline"sv,
    "F9 End Field  F10 Save      Shift-F7 Print (6 PDF preview)"sv,
    "Alt-F3 Reveal Codes         Alt-F4 Block"sv,
    "Shift-F2 Search backward    Alt-F2 Replace"sv,
    "Ctrl-F2 Spelling (local Aspell)"sv,
    "Ctrl-F4 Move/Copy           F1 Undelete (last three)"sv,
    "Shift-F8 Format             Ctrl-F8 Font"sv,
    "Ctrl-F8, 2 Appearance       Ctrl-F8, 1 Size / scripts"sv,
    "Ctrl-F8, 4 Base Font: L local OTF/TTF, G Google Fonts"sv,
    "Ctrl-F7 Notes               Alt-F7 Tables/Columns"sv,
    "Shift-F10 Retrieve          Insert Typeover"sv,
    "Ctrl-Z Undo  Ctrl-Y Redo  Ctrl-S Save  Ctrl-Shift-S Save Copy"sv,
    "Ctrl-Shift-S is Ctrl-S in xterm (modifyOtherKeys 0/1), VTE, tmux"sv,
    "F10 Save: F2 WP 5.1 / F3 WP 6.0, Enter confirms"sv,
    "Alt-F9 Graphics             Ctrl-Insert OSC copy"sv,
    "Shift-Insert Paste          terminal paste: text or image"sv,
    "Alt-F9, 1 Insert image      Kitty: paste/drop PNG or JPEG"sv,
    "Mouse: click moves cursor; drag selects; Del/Backspace deletes"sv,
    "Right-click clipboard; wheel moves; Ctrl-Z undoes deletion"sv,
    "Equation path: Alt-F9, 6 Equation, 1 Create, 9 Edit"sv,
    "Live equation graphic: F9 Refresh, F5 Palette, F7 Done, F1 Cancel"sv,
    "Equation split: F11 top/bottom or left/right; drag divider"sv,
    "Ctrl-arrows resize split; click equation source to move cursor"sv,
    "D Display colors: amber, green, white, blue, epaper (extension)"sv,
    "F11 Layout: Reflow / Literal; U units (in/cm/picas/points)"sv,
    "OSC 66 sizing auto-detected; --text-sizing on/off overrides"sv,
};
// Adding or removing a row stops the build until this count is changed with it.
static_assert(kHelpRows.size() == 28);

}  // namespace

// The span points into a constant with static lifetime, so callers may keep it.
std::span<const std::string_view> help_rows() { return kHelpRows; }

EditorMode mode_key(EditorState&, const KeyEvent& key, mode::Help help) {
    if (key.code == KeyCode::Esc || is_f(key, 1) || is_f(key, 3)) return mode::Normal{};
    // Both cases are accepted, but only with no modifier set: Ctrl-D leaves the help open.
    if (key.code == KeyCode::Char && key.modifiers == 0 && (key.character == U'D' || key.character == U'd')) {
        return menu_mode(MenuKind::DisplayColors);
    }
    return help;
}

// Neither closing the help nor opening the colours menu edits the document, so no key asks for an
// undo step.
bool mode_undo_step(const mode::Help&, const KeyEvent&, const EditorCommand&) { return false; }

// Pasted text is dropped, as there is no field to take it.
void mode_paste(EditorState&, mode::Help&, std::string_view) {}

// The mouse does nothing here: a report only ends a drag begun in the text.
EditorMode mode_mouse(EditorState& state, const MouseEvent&, mode::Help help) {
    state.mouse_drag.reset();
    return help;
}

OverText mode_popup(const EditorState& state, const mode::Help&, TerminalOutput& out) {
    // The rows are copied into owned strings, the form in which the popup lines are passed on.
    const std::vector<std::string> lines(kHelpRows.begin(), kHelpRows.end());
    draw_mode_popup_lines(state, out, "Velloc Tessaron \u2014 Help", lines);
    return std::nullopt;
}

}  // namespace vt
